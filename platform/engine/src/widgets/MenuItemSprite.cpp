/*
 * Shows one of up to three child images according to the item's state. The image setters go
 * through replaceImage, which swaps the child, and each state change ends in
 * updateImagesVisibility, which shows the choice of getVisibleImage and hides the others. Only the
 * normal image sets the item's size.
 */
#include "engine/MenuItemSprite.h"

namespace engine {

namespace {
constexpr int kNormalTag = 0x1;
constexpr int kSelectedTag = 0x2;
constexpr int kDisabledTag = 0x3;
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    MenuItemSprite* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (m_normal) setContentSize(m_normal->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Takes the member pointer by reference, so one routine serves all three slots. A null image just
// empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    // Without this check the same node would be added a second time and then removed.
    if (image == slot) return;
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Point());
    }
    if (slot) removeChild(slot, true);
    slot = image;
    // Runs after the slot is updated, so a new image for a state that is not current is hidden at
    // once.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image, kNormalTag);
    // The touch area follows the normal image even while a larger or smaller one is shown.
    if (m_normal) setContentSize(m_normal->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, kSelectedTag);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image, kDisabledTag);
}

// Disabled comes before selected, and a state without an image falls through. A disabled item with
// no disabled image shows the selected one if it is highlighted, otherwise the normal one.
Node* MenuItemSprite::getVisibleImage() const {
    if (!isEnabled() && m_disabled) return m_disabled;
    if (isSelected() && m_selectedImage) return m_selectedImage;
    return m_normal;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getVisibleImage();
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The base class must change the flag first, because getVisibleImage reads it.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // Here too the flag has to change before the image is chosen.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // Hidden images get the value too, so the opacity does not jump when the state changes.
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setOpacity(opacity);
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setColor(color);
}

}  // namespace engine
