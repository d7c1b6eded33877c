/*
 * Builds a sprite-based menu item from image files or sprite frames. The files become sprites that
 * go to initWithNormalSprite, and the frame setters wrap a frame in a new sprite and pass it to
 * the matching image setter.
 */
#include "engine/MenuItemImage.h"

#include "engine/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Ref* target, SEL_MenuHandler selector) {
    Sprite* normal = Sprite::create(normalFile);
    // The normal image is required, and checking it first means no item is built when it is
    // missing.
    if (!normal) return nullptr;
    // An empty name leaves the state without its own image, and the item then falls back to
    // another one when drawn.
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    MenuItemImage* item = new MenuItemImage();
    if (!item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Ref* target, SEL_MenuHandler selector) {
    // The empty name means that there is no disabled image.
    return create(normalFile, selectedFile, "", target, selector);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

}  // namespace engine
