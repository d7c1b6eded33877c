/*
 * Runs a list cell that shows two gifts, one above the other. While the scene loads,
 * `onAssignCCBMemberVariable` ties named scene nodes to members; `onNodeLoaded` then relies on
 * them to replace both picture placeholders with REST images. Later the setup methods write a
 * price and store the item, and the select methods show or hide the marks. A node that was not
 * bound stays null, and the methods skip it instead of failing.
 */
#include "shop/TableGiftsPopupCell.h"

#include <string>

#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"

namespace {

// Writes the bare number, so a price of 500 shows as "500" with no separator or currency. Without
// a label the item is still stored by the caller.
void showPrice(engine::LabelTTF* label, const RestStructDefinition::ShopItem& item) {
    if (label != nullptr) label->setString(std::to_string(item.price));
}

}  // namespace

bool TableGiftsPopupCell::init() {
    if (!ZelvaroTableCell::init()) return false;
    setTouchPriority(kTouchPriority);
    return true;
}

void TableGiftsPopupCell::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    setupRestImages();
}

void TableGiftsPopupCell::setupUpperGift(RestStructDefinition::ShopItem item) {
    showPrice(m_labelChipsTop, item);
    m_upperPicturePath = item.picture;
    // Has to come last: the price and the picture path are read from `item` before the move
    // empties it.
    m_upperGift = std::move(item);
}

void TableGiftsPopupCell::setupLowerGift(RestStructDefinition::ShopItem item) {
    showPrice(m_labelChipsBottom, item);
    m_lowerPicturePath = item.picture;
    m_lowerGift = std::move(item);
}

void TableGiftsPopupCell::select(engine::Sprite* mark) {
    if (mark == nullptr) return;
    // Ends a fade still running from an earlier selection, so that two actions never change the
    // opacity of one mark together.
    mark->stopAllActions();
    mark->setVisible(true);
    // The fade-in raises the opacity from here, so without this reset a mark that was already
    // opaque would show no fade.
    mark->setOpacity(0);
    mark->runAction(engine::FadeIn::create(kSelectFadeSeconds));
}

void TableGiftsPopupCell::selectUpper() {
    select(m_markTop);
}

void TableGiftsPopupCell::selectBottom() {
    select(m_markBottom);
}

void TableGiftsPopupCell::deselectAll() {
    // Hides both marks without stopping a running fade; the next `select` stops it and starts
    // again from transparent.
    for (engine::Sprite* mark : {m_markTop, m_markBottom})
        if (mark != nullptr) mark->setVisible(false);
}

void TableGiftsPopupCell::setupRestImages() {
    // Assigns only on success, so a second call, which finds the placeholder already null, keeps
    // the image made by the first.
    if (RestImage* image = replacePlaceholder(m_proxyTop)) m_imageTop = image;
    if (RestImage* image = replacePlaceholder(m_proxyBottom)) m_imageBottom = image;
}

// Takes the pointer by reference in order to null the member itself once the node is gone. It
// returns null and leaves the placeholder in place when there is no parent to add to or no image
// could be made.
RestImage* TableGiftsPopupCell::replacePlaceholder(engine::Sprite*& placeholder) {
    if (placeholder == nullptr || placeholder->getParent() == nullptr) return nullptr;
    RestImage* image = RestImage::createWithImageProxyAndCallbackTarget(placeholder, this);
    if (image == nullptr) return nullptr;
    // Parent and position are both read from the placeholder, so the image is added and placed
    // before the placeholder is removed, which may free it.
    placeholder->getParent()->addChild(image);
    image->setPosition(placeholder->getPosition());
    placeholder->removeFromParentAndCleanup(true);
    placeholder = nullptr;
    return image;
}

bool TableGiftsPopupCell::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                    engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("spriteGiftTop", engine::Sprite, m_spriteGiftTop);
    ZELVARO_BIND_MEMBER("spriteGiftBottom", engine::Sprite, m_spriteGiftBottom);
    ZELVARO_BIND_MEMBER("labelChipsTop", engine::LabelTTF, m_labelChipsTop);
    ZELVARO_BIND_MEMBER("labelChipsBottom", engine::LabelTTF, m_labelChipsBottom);
    ZELVARO_BIND_MEMBER("spriteProxyRestImageTop", engine::Sprite, m_proxyTop);
    ZELVARO_BIND_MEMBER("spriteProxyRestImageBottom", engine::Sprite, m_proxyBottom);
    ZELVARO_BIND_MEMBER("spriteProxyRestImageTopActive", engine::Sprite, m_markTop);
    ZELVARO_BIND_MEMBER("spriteProxyRestImageBottomActive", engine::Sprite, m_markBottom);
    return true;
}

engine::SEL_MenuHandler TableGiftsPopupCell::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableGiftsPopupCell::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

bool TableGiftsPopupCell::ccTouchBegan(engine::Touch*, engine::Event*) {
    return false;
}
