#pragma once

#include <vector>

#include "engine/MenuItem.h"

namespace engine {

/// A menu item that cycles through sub-items; activating it shows the next one, then runs the
/// callback, which reads getSelectedIndex.
class MenuItemToggle : public MenuItem {
  public:
    MenuItemToggle() = default;
    [[nodiscard]] static MenuItemToggle* create(Ref* target, SEL_MenuHandler selector,
                                                const std::vector<MenuItem*>& items);
    [[nodiscard]] bool initWithItems(Ref* target, SEL_MenuHandler selector,
                                     const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return m_items; }
    /// Out-of-range indices are ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_selectedIndex; }
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    ~MenuItemToggle() override = default;

  private:
    std::vector<RefPtr<MenuItem>> m_items;
    unsigned m_selectedIndex = 0;
    MenuItem* m_shown = nullptr;
};

}  // namespace engine
