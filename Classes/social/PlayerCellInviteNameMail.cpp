/*
 * Builds two edit boxes on host sprites and turns taps on the row into opening a field, clearing
 * it or removing the row. Scene loading must bind the sprites and buttons before the loaded
 * callback runs, because the fields take their size from the sprites. Clearing and removing can be
 * reached in two ways, through the row's own hit test on sprites and through the control buttons'
 * selector. Both ways share removeThisRow, which hands the table cell to the current screen.
 */
#include "social/PlayerCellInviteNameMail.h"

#include <cstring>

#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "screens/SceneMemberBinding.h"
#include "screens/ZelvaroScreen.h"
#include "social/SocialUi.h"

namespace {

constexpr float kBumpDuration = 0.2f;
constexpr float kBumpFactor = 1.05f;
constexpr unsigned kTouchUpInside = 32;
// The edit box setters receive these as plain integers, so the values must agree with the edit
// box's own numbering.
constexpr int kInputModeSingleLine = 6;
constexpr int kInputModeEmail = 1;
constexpr int kInputFlagWordCaps = 2;
constexpr int kInputFlagMail = 5;
constexpr int kReturnDone = 1;

}  // namespace

// Returns null when the host is missing or the edit box can't be created. The callers store that
// null, and the touch and button code checks for it before using a field.
engine::EditBox* PlayerCellInviteNameMail::createField(engine::Sprite* host, const char* placeholder,
                                                       int inputMode, int inputFlag) {
    if (host == nullptr) return nullptr;
    const engine::Size box = host->boundingBox().size;
    // Leaves 1/32 of the width free on the left and 1/8 on the right. A host 256 wide gives 256 -
    // 8 - 32 = 216, so the field runs from x = 8 to x = 224 and the last 32 stay clear.
    const engine::Size size(box.width - box.width / 32.f - box.width / 8.f, box.height);
    engine::EditBox* field =
        engine::EditBox::create(size, engine::Scale9Sprite::create("general_transparent.png"));
    if (field == nullptr) return nullptr;
    field->setPosition(engine::Point(box.width / 32.f, 0.f));
    field->setAnchorPoint(engine::Point(0.f, 0.f));
    field->setColor(engine::Color3B(0, 0, 0));
    field->setReturnType(kReturnDone);
    field->setFont("Open Sans Regular.ttf", 16);
    field->setFontColor(engine::Color3B(0, 0, 0));
    field->setPlaceholderFont("Open Sans Regular.ttf", 16);
    field->setPlaceholderFontColor(engine::Color3B(166, 166, 166));
    field->setPlaceHolder(placeholder);
    field->setInputMode(inputMode);
    field->setInputFlag(inputFlag);
    // The row opens the field itself.
    field->setTouchEnabled(false);
    host->addChild(field);
    return field;
}

void PlayerCellInviteNameMail::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    // The two fields differ in keyboard mode and input flag: names get word capitals, addresses
    // the e-mail keyboard.
    m_textFieldName = createField(m_spriteName, "Name:", kInputModeSingleLine, kInputFlagWordCaps);
    m_textFieldMail = createField(m_spriteMail, "e-Mail:", kInputModeEmail, kInputFlagMail);
}

void PlayerCellInviteNameMail::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

// Tests the fields first, then the clear sprites, then the remove sprite, and stops at the first
// hit. The free margin on the right of each field matters here, since a field reaching under its
// clear sprite would take that tap.
bool PlayerCellInviteNameMail::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!SocialUi::ownerAllows(this, FriendsAndGiftsTab::Invites)) return false;
    for (engine::EditBox* field : {m_textFieldName, m_textFieldMail}) {
        if (field == nullptr || !isNodeTapped(touch, field)) continue;
        bumpNode(field, kBumpDuration, kBumpFactor);
        // Sends the event the field would otherwise raise on its own; with its touch handling
        // switched off in createField, this is what opens it.
        field->sendActionsForControlEvents(kTouchUpInside);
        return true;
    }
    if (isNodeTapped(touch, m_spriteNameClear)) {
        bumpNode(m_spriteNameClear, kBumpDuration, kBumpFactor);
        if (m_textFieldName != nullptr) m_textFieldName->setText("");
        return true;
    }
    if (isNodeTapped(touch, m_spriteMailClear)) {
        bumpNode(m_spriteMailClear, kBumpDuration, kBumpFactor);
        if (m_textFieldMail != nullptr) m_textFieldMail->setText("");
        return true;
    }
    if (isNodeTapped(touch, m_spriteRemove)) {
        bumpNode(m_spriteRemove, kBumpDuration, kBumpFactor);
        // Touch no member after this call, because the row may already have been released when it
        // returns.
        removeThisRow();
        return true;
    }
    return false;
}

void PlayerCellInviteNameMail::removeThisRow() {
    ZelvaroScreen* screen = SocialUi::currentScreen();
    if (screen == nullptr) return;
    // Removing the cell can drop the list's reference to this row while its method is still
    // running. The extra reference keeps the object alive until the call has returned.
    engine::RefPtr<PlayerCellInviteNameMail> keep(this);
    screen->handleRemoveCell(SocialUi::listViewOf(this, FriendsAndGiftsTab::Invites), getTableViewCell());
}

void PlayerCellInviteNameMail::handleButtonTapped(engine::Ref* sender, unsigned) {
    // A button that was not bound is null too, so a null sender would match it and could remove
    // the row by accident.
    if (sender == nullptr) return;
    if (sender == m_buttonNameClear && m_textFieldName != nullptr) m_textFieldName->setText("");
    if (sender == m_buttonMailClear && m_textFieldMail != nullptr) m_textFieldMail->setText("");
    // Removal comes last, since the row may be gone afterwards.
    if (sender == m_buttonRemove) removeThisRow();
}

engine::SEL_MenuHandler PlayerCellInviteNameMail::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellInviteNameMail::onResolveCCBCCControlSelector(
    engine::Ref* target, const char* selectorName) {
    // The selector is resolved for this row and this one name; other requests get null.
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(PlayerCellInviteNameMail::handleButtonTapped);
    return nullptr;
}

bool PlayerCellInviteNameMail::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                         engine::Node* node) {
    // Members of other targets are skipped but still reported as handled, so they can't overwrite
    // this row's pointers.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_textfield_name", engine::Sprite, m_spriteName);
    ZELVARO_BIND_MEMBER("ccb_sprite_textfield_mail", engine::Sprite, m_spriteMail);
    ZELVARO_BIND_MEMBER("ccb_sprite_textfield_name_clear", engine::Sprite, m_spriteNameClear);
    ZELVARO_BIND_MEMBER("ccb_sprite_textfield_mail_clear", engine::Sprite, m_spriteMailClear);
    ZELVARO_BIND_MEMBER("ccb_sprite_remove_cell", engine::Sprite, m_spriteRemove);
    ZELVARO_BIND_MEMBER("ccb_button_textfield_name_clear", engine::ControlButton, m_buttonNameClear);
    ZELVARO_BIND_MEMBER("ccb_button_textfield_mail_clear", engine::ControlButton, m_buttonMailClear);
    ZELVARO_BIND_MEMBER("ccb_button_remove_cell", engine::ControlButton, m_buttonRemove);
    return true;
}

bool PlayerCellInviteNameMail::onAssignCCBCustomProperty(engine::Ref*, const char*,
                                                         const engine::SceneValue&) {
    return false;
}
