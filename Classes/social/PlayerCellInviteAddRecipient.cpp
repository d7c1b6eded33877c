/*
 * Lets the add row of the invitation list insert recipient rows by way of the current screen. A
 * tap on the add sprite and a press of the add button both end in addRecipientRow, which looks up
 * the row's index and passes the insertion on. A claimed touch is remembered until it ends or is
 * cancelled, so a second report of it does not insert again.
 */
#include "social/PlayerCellInviteAddRecipient.h"

#include <cstring>

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "screens/SceneMemberBinding.h"
#include "screens/ZelvaroScreen.h"
#include "social/SocialUi.h"

void PlayerCellInviteAddRecipient::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
}

void PlayerCellInviteAddRecipient::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool PlayerCellInviteAddRecipient::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!SocialUi::ownerAllows(this, FriendsAndGiftsTab::Invites)) return false;
    if (touch == nullptr || !isNodeTapped(touch, m_spriteAdd)) return false;
    // A repeated report is still claimed, but it returns before the bump and the insertion.
    if (touch == m_handledTouch) return true;
    // Stored before the insertion, so a repeat that arrives while the list is changing is already
    // recognised.
    m_handledTouch = touch;
    bumpNode(m_spriteAdd, 0.2f, 1.05f);
    addRecipientRow();
    return true;
}

void PlayerCellInviteAddRecipient::ccTouchEnded(engine::Touch*, engine::Event*) {
    // The engine can reuse a touch object. If the old pointer stayed here, a later tap at the same
    // address would be claimed without adding a row.
    m_handledTouch = nullptr;
}

void PlayerCellInviteAddRecipient::ccTouchCancelled(engine::Touch*, engine::Event*) {
    m_handledTouch = nullptr;
}

void PlayerCellInviteAddRecipient::addRecipientRow() {
    ZelvaroScreen* screen = SocialUi::currentScreen();
    QelTableView* view = SocialUi::listViewOf(this, FriendsAndGiftsTab::Invites);
    if (screen == nullptr || view == nullptr) return;
    auto* source = dynamic_cast<QelCCControlDynamicTableViewDataSource*>(view->getDataSource());
    // Looked up anew for each insertion because this row moves: at index 3, a row inserted at 3
    // pushes it to 4, and the next one goes in at 4. A source of another type yields -1, which
    // ends the method like a row that is not found.
    const int index = source != nullptr ? source->getIndex(getTableViewCell()) : -1;
    if (index < 0) return;
    // Holds a reference for the length of the call, since changing the list could release this row
    // while its own method is still running.
    engine::RefPtr<PlayerCellInviteAddRecipient> keep(this);
    screen->handleAddCellAtIdxAndCCBIFilename(view, getTableViewCell(), static_cast<unsigned>(index),
                                              kNewRowFile);
}

void PlayerCellInviteAddRecipient::handleButtonTapped(engine::Ref* sender, unsigned) {
    // The null test matters because m_buttonAdd may itself be null, and two null pointers would
    // compare equal.
    if (sender != nullptr && sender == m_buttonAdd) addRecipientRow();
}

engine::SEL_MenuHandler PlayerCellInviteAddRecipient::onResolveCCBCCMenuItemSelector(engine::Ref*,
                                                                                     const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellInviteAddRecipient::onResolveCCBCCControlSelector(
    engine::Ref* target, const char* selectorName) {
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(PlayerCellInviteAddRecipient::handleButtonTapped);
    return nullptr;
}

bool PlayerCellInviteAddRecipient::onAssignCCBMemberVariable(engine::Ref* target,
                                                             const char* memberVariableName,
                                                             engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_sprite_add", engine::Sprite, m_spriteAdd);
    ZELVARO_BIND_MEMBER("ccb_button_add", engine::ControlButton, m_buttonAdd);
    ZELVARO_BIND_MEMBER("ccb_label_add_recipient", engine::LabelTTF, m_labelAddRecipient);
    return true;
}

bool PlayerCellInviteAddRecipient::onAssignCCBCustomProperty(engine::Ref*, const char*,
                                                             const engine::SceneValue&) {
    return false;
}
