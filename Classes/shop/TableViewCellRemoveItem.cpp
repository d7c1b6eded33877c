/*
 * Runs a list row that offers an item for removal and hands the request to a delegate. Scene
 * loading binds the nodes, then `onNodeLoaded` swaps the avatar placeholder for a REST image. A
 * tap on the button travels through the selector resolved here to `handleButtonTapped`, on to
 * `remove` and from there to the delegate. The row does not delete itself or change any item.
 */
#include "shop/TableViewCellRemoveItem.h"

#include <string>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"
#include "shop/TableViewCellRemoveItemDelegate.h"

bool TableViewCellRemoveItem::init() {
    if (!ZelvaroTableCell::init()) return false;
    setTouchPriority(kTouchPriority);
    // A touch claimed by `ccTouchBegan` goes no further to receivers behind this row.
    setSwallowsTouches(true);
    return true;
}

void TableViewCellRemoveItem::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    if (!m_proxyAvatar || !m_proxyAvatar->getParent()) return;
    m_proxyAvatar->getParent()->reorderChild(m_proxyAvatar, 99);
    RestImage* image = RestImage::createWithImageProxyAndCallbackTarget(m_proxyAvatar, this);
    // Without an image the placeholder stays bound and visible, so the row keeps something in the
    // picture's place.
    if (!image) return;
    m_proxyAvatar->getParent()->addChild(image);
    image->setPosition(m_proxyAvatar->getPosition());
    m_proxyAvatar->removeFromParentAndCleanup(true);
    m_proxyAvatar = nullptr;
    m_image = image;
}

void TableViewCellRemoveItem::setShopItem(const RestStructDefinition::ShopItem* item) {
    // Copies the item and frees the previous copy, so pointers from an earlier `getShopItem` are
    // invalid afterwards. Null clears it.
    m_item = item ? std::make_unique<RestStructDefinition::ShopItem>(*item) : nullptr;
}

void TableViewCellRemoveItem::remove() {
    // Passes the row itself, from which the delegate can read the id or the item. Without a
    // delegate the request is dropped.
    if (m_delegate) m_delegate->handleRemoveItemRequest(this);
}

void TableViewCellRemoveItem::handleButtonTapped(engine::Ref* sender, unsigned) {
    // The null check matters while no button is bound: a null sender would otherwise equal the
    // null member and trigger a removal.
    if (sender && sender == m_buttonRemove) remove();
}

bool TableViewCellRemoveItem::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                        engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_proxyAvatar);
    ZELVARO_BIND_MEMBER("ccb_label_name", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_sprite_remove_cell", engine::Sprite, m_spriteRemove);
    ZELVARO_BIND_MEMBER("ccb_button_remove_cell", engine::ControlButton, m_buttonRemove);
    return true;
}

engine::SEL_MenuHandler TableViewCellRemoveItem::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableViewCellRemoveItem::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                                    const char* name) {
    // The target is compared first, so `name` is turned into a string only for this row's own
    // selectors.
    if (target == this && std::string(name) == "handleButtonTapped")
        return cccontrol_selector(TableViewCellRemoveItem::handleButtonTapped);
    return nullptr;
}

bool TableViewCellRemoveItem::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Claims only touches on the remove sprite; those elsewhere in the row are left to others,
    // such as the list.
    if (!m_spriteRemove || !isNodeTapped(touch, m_spriteRemove)) return false;
    // Feedback for the touch only; the removal itself is requested through `remove`.
    bumpNode(m_spriteRemove, 0.2f, 1.05f);
    return true;
}
