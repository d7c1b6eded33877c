/*
 * Shows the address and date of an e-mail invitation and lets the player remove it or send it
 * again. A tap registers an observer, sends the request, stores its serial and locks the screen
 * with a spinner. The matching reply removes the observer, shows a success or failure box, unlocks
 * the screen and, on success, tells the delegate. A failed request is not repeated by the row; the
 * player has to tap again, which registers a new observer and stores a new serial.
 */
#include "social/PlayerCellRequestMailDate.h"

#include <cstring>
#include <ctime>

#include "engine/ControlButton.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "frame/GameConfiguration.h"
#include "qelkit/Loca.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "screens/ZelvaroScreen.h"
#include "social/PlayerCellRequestMailDateDelegate.h"
#include "social/SocialUi.h"

namespace {

// Gives null when the current screen is missing or of another type, and lockCurrentScreen then
// does nothing.
ZelvaroScreen* currentScreen() {
    return dynamic_cast<ZelvaroScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
}

void lockCurrentScreen(bool locked) {
    if (ZelvaroScreen* screen = currentScreen()) screen->setScreenLockedWithSpinner(locked, engine::Point());
}

}  // namespace

// Turns seconds since 1970 into text in the device's local time zone. An empty string means the
// value could not be converted.
std::string PlayerCellRequestMailDate::formatDate(std::int64_t modified) {
    const auto seconds = static_cast<std::time_t>(modified);
    // Catches values that time_t can't hold. With a 32-bit time_t, 4294967296 would wrap to 0 and
    // show a date around the start of 1970; the comparison fails and the result is empty instead.
    if (static_cast<std::int64_t>(seconds) != modified) return {};
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return {};
    char text[80];
    // strftime returns 0 when the text and its terminator don't fit into 80 bytes, and the buffer
    // contents are then unspecified, so they must not be used.
    const std::size_t length = std::strftime(text, sizeof text, kDateFormat, &local);
    return length > 0 ? std::string(text, length) : std::string();
}

// The queued action reads the members when it runs, not when it is created. Two calls before the
// row is shown therefore both write the values of the second one.
void PlayerCellRequestMailDate::setInviteEmailDate(const std::string& email, std::int64_t modified) {
    m_email = email;
    m_modified = modified;
    // An action waits for the stage, so the labels are written once the row is shown.
    runAction(engine::CallFunc::create([this] { writeLabels(); }));
}

void PlayerCellRequestMailDate::writeLabels() {
    if (m_labelDate != nullptr) {
        const std::string date = formatDate(m_modified);
        // A date that can't be formatted leaves the label's present text in place, while the
        // address below is written even when empty.
        if (!date.empty()) m_labelDate->setString(date);
    }
    if (m_labelMail != nullptr) m_labelMail->setString(m_email);
}

void PlayerCellRequestMailDate::cleanup() {
    // A row that leaves its list answers no more replies.
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    ZelvaroTableCell::cleanup();
}

// Both buttons follow the same order: observe, send and keep the serial, then lock. Registering
// first makes sure the reply has a handler, and the lock keeps the player from tapping on while it
// is pending.
void PlayerCellRequestMailDate::handleButtonTapped(engine::Ref* sender, unsigned /*event*/) {
    if (!SocialUi::ownerAllows(this, FriendsAndGiftsTab::Requests)) return;
    auto* centre = RestNotificationCenter::sharedNotificationCenter();
    auto* client = RestCommunication::sharedRestCommunication();
    // An unbound button is null, so without the null test a missing sender would trigger a
    // removal.
    if (sender != nullptr && sender == m_buttonRemove) {
        centre->observe<postType::RemoveInvite>(this, &PlayerCellRequestMailDate::handleRemoveInvitation);
        m_removeSerial = client->sendRemoveInvite(m_inviteId);
        lockCurrentScreen(true);
    } else if (sender != nullptr && sender == m_buttonReminder) {
        centre->observe<postType::ResendInvite>(this, &PlayerCellRequestMailDate::handleResendInvitation);
        m_resendSerial = client->sendResendInvite(m_inviteId);
        lockCurrentScreen(true);
    }
}

// Reads the result without a check, so callers must have ruled out null.
void PlayerCellRequestMailDate::showReply(RestStatusObject* result, const char* successKey) {
    if (result->success)
        SocialUi::showBox("_information_", qelkit::Loca::getLocalizedString(successKey));
    else
        SocialUi::showFailureBox("_error_", result);
    // Runs after either box, so a failed request releases the screen as well.
    lockCurrentScreen(false);
}

void PlayerCellRequestMailDate::handleRemoveInvitation(RestStatusObject* result) {
    // Drops replies to other rows' requests. If this row sent serial 12, a reply with 11 returns
    // here and leaves the observer and the screen lock alone.
    if (result == nullptr || result->requestSerial != m_removeSerial) return;
    // Taken off whether the request succeeded or not, since the next tap registers it again.
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::RemoveInvite);
    showReply(result, "_invite remove successful_");
    // Comes after the box and the unlock, because the delegate may drop the row and nothing here
    // may need it afterwards.
    if (result->success && m_delegate != nullptr) m_delegate->handleRemoveMailInvitationSuccess(this);
}

void PlayerCellRequestMailDate::handleResendInvitation(RestStatusObject* result) {
    // The resend serial is separate from the remove serial, so the two replies can't be mixed up.
    if (result == nullptr || result->requestSerial != m_resendSerial) return;
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::ResendInvite);
    showReply(result, "_invite resend successful_");
    if (result->success && m_delegate != nullptr) m_delegate->handleResendMailInvitationSuccess(this);
}

engine::SEL_MenuHandler PlayerCellRequestMailDate::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellRequestMailDate::onResolveCCBCCControlSelector(
    engine::Ref* target, const char* selectorName) {
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(PlayerCellRequestMailDate::handleButtonTapped);
    return nullptr;
}

bool PlayerCellRequestMailDate::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                          engine::Node* node) {
    // Members that belong to another target are left alone and reported as handled.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_mail", engine::LabelTTF, m_labelMail);
    ZELVARO_BIND_MEMBER("ccb_label_date", engine::LabelTTF, m_labelDate);
    ZELVARO_BIND_MEMBER("ccb_button_remove", engine::ControlButton, m_buttonRemove);
    ZELVARO_BIND_MEMBER("ccb_button_reminder", engine::ControlButton, m_buttonReminder);
    return true;
}

bool PlayerCellRequestMailDate::onAssignCCBCustomProperty(engine::Ref*, const char*,
                                                          const engine::SceneValue&) {
    return false;
}

void PlayerCellRequestMailDate::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    // Localises the labels in the row's tree. The address and date are not filled in here; they
    // wait for setInviteEmailDate.
    crawlCCObjectsChildrenAndLocalizeLabels(this);
}
