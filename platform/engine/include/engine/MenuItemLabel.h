#pragma once

#include "engine/MenuItem.h"

namespace engine {

/// A menu item shown by a label; while disabled the label takes the disabled colour.
class MenuItemLabel : public MenuItem {
  public:
    MenuItemLabel() = default;
    [[nodiscard]] static MenuItemLabel* create(Node* label, Ref* target = nullptr,
                                               SEL_MenuHandler selector = nullptr);
    [[nodiscard]] bool initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector);

    void setLabel(Node* label);
    Node* getLabel() const { return m_label; }
    /// The label's text when it is a LabelTTF.
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color) { m_disabledColor = color; }
    const Color3B& getDisabledColor() const { return m_disabledColor; }
    void setEnabled(bool enabled) override;

  protected:
    ~MenuItemLabel() override = default;

  private:
    Node* m_label = nullptr;  // child
    Color3B m_colorBackup;
    Color3B m_disabledColor{126, 126, 126};
};

}  // namespace engine
