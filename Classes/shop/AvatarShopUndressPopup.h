/*
 * Declares a popup that stands between a table of removable items and the shop that does the
 * undressing. It plays two roles for the list, as the table's delegate and as the delegate of the
 * remove rows, and passes the resulting requests to its own delegate. What it remembers is small:
 * whether something was removed and whether it is closing.
 */
#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"
#include "shop/TableViewCellRemoveItemDelegate.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
class AvatarShopUndressPopupDelegate;

/// The avatar shop's undress popup ("AvatarShopUndressPopup.ccbi"): a row that takes everything
/// off, then one row per worn item that may be taken off. It claims every touch and hands those on
/// the list to the list; once closing it takes no more. Closing after any removal asks the shop
/// model for a new preview.
class AvatarShopUndressPopup : public ZelvaroPopup,
                               public engine::SelectorResolver,
                               public engine::MemberVariableAssigner,
                               public QelCCControlDynamicTableViewDelegate,
                               public TableViewCellRemoveItemDelegate {
  public:
    static constexpr int kTouchPriority = -20001;
    static constexpr const char* kSceneFile = "AvatarShopUndressPopup.ccbi";

    AvatarShopUndressPopup() : ZelvaroPopup(popupType::ListPopup) {}

    // The popup does not own the delegate, whose protected destructor rules out deleting it from
    // here. It must outlive the popup or be reset to null, which the popup checks before each use.
    void setUndressPopupDelegate(AvatarShopUndressPopupDelegate* delegate) { m_delegate = delegate; }
    AvatarShopUndressPopupDelegate* getUndressPopupDelegate() const { return m_delegate; }
    QelTableView* getTableView() const { return m_table; }
    bool getChanged() const { return m_changed; }

    bool init() override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    void handleButtonTapped(engine::Ref* sender, unsigned event);

    void handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                engine::Touch* touch) override;
    using ZelvaroScreen::handleTapOnCellAndButton;
    void handleTapOnCellAndButton(ZelvaroTableCell* cell, engine::Ref* button) override;
    void handleRemoveItemRequest(TableViewCellRemoveItem* cell) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void backButtonTapped(engine::Ref* sender, unsigned event) override;

  protected:
    // Protected, so outside code can neither delete the popup directly nor place it on the stack;
    // its lifetime is left to reference counting.
    ~AvatarShopUndressPopup() override = default;

  private:
    void close();

    AvatarShopUndressPopupDelegate* m_delegate = nullptr;
    // Null until onNodeLoaded has built the list, and still null afterwards if the row template or
    // the background was not available.
    QelTableView* m_table = nullptr;
    // Set by a removal and cleared in onExit, where it decides whether a new avatar preview is
    // requested.
    bool m_changed = false;
    // Goes from false to true once and is not reset, so a popup that has begun to close cannot be
    // used again.
    bool m_closing = false;
    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
};

class AvatarShopUndressPopupLoader
    : public ZelvaroPopupLoader<AvatarShopUndressPopupLoader, AvatarShopUndressPopup> {};
