#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

/// A layer of menu items. It takes touches one by one at kDefaultTouchPriority and swallows the
/// touches it claims: a touch that begins on an enabled, visible item selects it; moving selects
/// the item under the finger; lifting it activates the item still selected.
class Menu : public Layer {
  public:
    static constexpr int kDefaultTouchPriority = -128;

    Menu() = default;
    ENGINE_CREATE_FUNC(Menu)
    [[nodiscard]] static Menu* createWithArray(const std::vector<MenuItem*>& items);
    [[nodiscard]] static Menu* createWithItem(MenuItem* item);
    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void alignItemsVertically(float padding = 5.f);
    void alignItemsHorizontally(float padding = 5.f);
    /// The item under the finger now, or null.
    MenuItem* getSelectedItem() const { return m_selectedItem; }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;
    using Node::removeChild;

  protected:
    ~Menu() override = default;

  private:
    MenuItem* itemForTouch(Touch* touch) const;

    MenuItem* m_selectedItem = nullptr;
    bool m_tracking = false;
    bool m_enabled = true;
};

}  // namespace engine
