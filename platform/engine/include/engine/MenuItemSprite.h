#pragma once

#include "engine/MenuItem.h"

namespace engine {

/// A menu item shown by up to three nodes: the normal image, the selected image (while pressed or
/// selected) and the disabled image (while disabled; the normal one when there is none).
class MenuItemSprite : public MenuItem {
  public:
    MenuItemSprite() = default;
    [[nodiscard]] static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                                Ref* target = nullptr, SEL_MenuHandler selector = nullptr);
    [[nodiscard]] static MenuItemSprite* create(Node* normal, Node* selected, Ref* target,
                                                SEL_MenuHandler selector);
    [[nodiscard]] bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                            SEL_MenuHandler selector);

    void setNormalImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    void setSelectedImage(Node* image);
    Node* getSelectedImage() const { return m_selectedImage; }
    void setDisabledImage(Node* image);
    Node* getDisabledImage() const { return m_disabled; }
    /// The image showing now.
    Node* getVisibleImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const Color3B& color) override;

  protected:
    ~MenuItemSprite() override = default;

  private:
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();

    Node* m_normal = nullptr;  // children
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

}  // namespace engine
