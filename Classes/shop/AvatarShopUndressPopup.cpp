/*
 * Runs the popup list from which worn items are taken off. Loading the scene builds the table,
 * using a row read from its own scene file as the measure. A touch is claimed here and forwarded
 * to the table, which reports the touched row back; a hit on the row's remove button leads to
 * handleRemoveItemRequest, and that passes the work to the delegate. Two flags are shared by these
 * steps: m_changed makes onExit ask for a new preview, and m_closing shuts off input once closing
 * has begun.
 */
#include "shop/AvatarShopUndressPopup.h"

#include <string>

#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "shop/AvatarShopUndressPopupDelegate.h"
#include "shop/DynamicTableDataSourceUndressPopup.h"
#include "shop/ShopItemManager.h"
#include "shop/TableViewCellRemoveItem.h"

bool AvatarShopUndressPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void AvatarShopUndressPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    // This row serves only to give the table its cell size proxy, and the local reference drops it
    // when the method ends. If it or the background sprite is absent, the popup goes on without a
    // list, which is why later code checks m_table for null.
    engine::RefPtr<engine::Node> template_ = readNodeFromCCBI(DynamicTableDataSourceUndressPopup::kRowFile);
    auto* row = dynamic_cast<TableViewCellRemoveItem*>(template_.get());
    if (!row || !row->getSpriteBg() || !m_spriteBg) return;
    auto* source = new DynamicTableDataSourceUndressPopup();
    source->setRemoveItemCellDelegate(this);
    m_table = addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        m_spriteBg, row->getSpriteBg(), source, this, true);
    // Without a table nobody has taken over the data source, so it is freed here; after success
    // this class does not delete it.
    if (!m_table) {
        delete source;
        return;
    }
    m_table->reloadData();
}

void AvatarShopUndressPopup::onEnter() {
    ZelvaroPopup::onEnter();
}

void AvatarShopUndressPopup::onExit() {
    ZelvaroPopup::onExit();
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    if (m_changed) {
        // Cleared before the query, so leaving the scene again without another removal asks for no
        // second preview. Several removals in one showing also lead to a single query.
        m_changed = false;
        ShopItemManager::sharedShopItemManager()->queryAvatarImageUpdate();
    }
}

bool AvatarShopUndressPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                       engine::Node* node) {
    // Names meant for another target are reported as handled without binding anything, and so are
    // unknown names at the end.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    return true;
}

engine::SEL_MenuHandler AvatarShopUndressPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler AvatarShopUndressPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                                   const char* name) {
    if (target == this && std::string(name) == "handleButtonTapped")
        return cccontrol_selector(AvatarShopUndressPopup::handleButtonTapped);
    return nullptr;
}

void AvatarShopUndressPopup::handleButtonTapped(engine::Ref*, unsigned) {}

void AvatarShopUndressPopup::handleTableCellTouched(QelTableView*, engine::TableViewCell* row,
                                                    engine::Touch* touch) {
    // The table hands over its own row, and the content sits inside it under a fixed tag. A tap on
    // the row beside the remove button does nothing.
    if (m_closing || !row) return;
    auto* cell = dynamic_cast<TableViewCellRemoveItem*>(row->getChildByTag(CELL_CONTENT_NODE_TAG));
    if (!cell || !cell->getRemoveButton() || !isNodeTapped(touch, cell->getRemoveButton())) return;
    // The bump comes before remove(), since a removal can delete the row and the button with it.
    bumpNode(cell->getRemoveButton(), 0.25f, 1.05f);
    cell->remove();
}

void AvatarShopUndressPopup::handleTapOnCellAndButton(ZelvaroTableCell*, engine::Ref* button) {
    bumpNode(dynamic_cast<engine::Node*>(button), 0.25f, 1.05f);
}

// The take-everything row has no item of its own; any row with an item takes off only that item.
void AvatarShopUndressPopup::handleRemoveItemRequest(TableViewCellRemoveItem* cell) {
    if (m_closing || !cell) return;
    // The delegate is called while the row still exists, because the item is read from the cell;
    // only then is the row deleted and the table reloaded to match the source. With three worn
    // items the list has four rows, and taking one off leaves three.
    if (cell->getShopItem()) {
        if (m_delegate) {
            m_delegate->handleDressedStatusUpdate();
            m_delegate->handleUndressItem(cell->getShopItem());
        }
        auto* source =
            m_table ? dynamic_cast<DynamicTableDataSourceUndressPopup*>(m_table->getDataSource()) : nullptr;
        if (source) source->deleteCell(cell->getTableViewCell());
        m_changed = true;
        if (m_table) m_table->reloadData();
        return;
    }
    if (m_delegate) {
        m_delegate->handleUndressAvatarRequest();
        m_changed = true;
    }
    close();
}

void AvatarShopUndressPopup::close() {
    if (m_closing) return;
    // Set before the parent is called, so a repeated tap or a call back into close() during that
    // request ends at the guard above.
    m_closing = true;
    if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
}

void AvatarShopUndressPopup::backButtonTapped(engine::Ref*, unsigned) {
    close();
}

bool AvatarShopUndressPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Touches are still claimed while closing, so that they do not fall through to the screen
    // underneath.
    if (m_closing) return true;
    if (m_closeSprite && isNodeTapped(touch, m_closeSprite)) {
        close();
        return true;
    }
    if (m_table && m_table->isTapped(touch)) m_table->ccTouchBegan(touch, event);
    return true;
}

void AvatarShopUndressPopup::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    // No hit test here, unlike in ccTouchBegan: a drag that started on the list must still reach
    // it after the finger leaves its area.
    if (!m_closing && m_table) m_table->ccTouchMoved(touch, event);
}

void AvatarShopUndressPopup::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!m_closing && m_table) m_table->ccTouchEnded(touch, event);
}
