/*
 * Shows the tourney settings kept in the shared table model and sends the request to unregister.
 * The labels are filled once the scene is loaded; while the popup is on stage, an information
 * packet updates the model first and the description label from it. The button and the back key
 * share one delayed path to the server connection.
 */
#include "account/TourneyInfoPopup.h"

#include <string>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "game/Table.h"
#include "net/PacketMembers.h"
#include "net/TCPCommunication.h"
#include "net/TCPNotificationCenter.h"
#include "screens/SceneMemberBinding.h"

namespace {

constexpr float kBumpSeconds = 0.15f;
constexpr float kBumpFactor = 1.1f;

// Returns a reference, so a description written through it changes the shared table itself and
// outlasts the popup.
Table::STournamentSettings& tourney() {
    return Table::sharedTable()->tourneySettings;
}

}  // namespace

bool TourneyInfoPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void TourneyInfoPopup::unregisterTourney(float /*dt*/) {
    // Only sends the request; the popup stays open and its labels keep their text.
    TCPCommunication::sharedTCPCommunication()->sendTourneyUnregister();
}

void TourneyInfoPopup::tapUnregister() {
    bumpNode(m_buttonUnregister, kBumpSeconds, kBumpFactor);
    // The request goes out 0.2 s after the tap, 0.05 s after the 0.15 s bump has run.
    scheduleOnce([this](float dt) { unregisterTourney(dt); }, "unregisterTourney", kUnregisterDelay);
}

void TourneyInfoPopup::backButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    tapUnregister();
}

void TourneyInfoPopup::receivedTourneyInfo(TCPBasePacket* packet) {
    // The cast gives null for a null packet or one of another kind. The model then keeps its
    // description, and the label is simply written again from it.
    if (auto* info = dynamic_cast<PacketOf<packetType::TourneyInfo>*>(packet))
        tourney().description = info->get<packetMember::TourneyInfo::kDescription>().second;
    if (m_labelDescription) m_labelDescription->setString(tourney().description);
}

bool TourneyInfoPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                 engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("ccb_label_tourney_name", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_label_tourney_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_label_tourney_players_quota", engine::LabelTTF, m_labelPlayersQuota);
    ZELVARO_BIND_MEMBER("button_unregister", engine::ControlButton, m_buttonUnregister);
    return false;
}

bool TourneyInfoPopup::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler TourneyInfoPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

// No selectors are offered because the unregister button is hit-tested in `ccTouchBegan`.
engine::SEL_CCControlHandler TourneyInfoPopup::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

void TourneyInfoPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    const Table::STournamentSettings& settings = tourney();
    if (m_labelPlayersQuota) m_labelPlayersQuota->setString(std::to_string(settings.playersQuota));
    if (m_labelName) m_labelName->setString(settings.name);
    if (m_labelDescription) m_labelDescription->setString(settings.description);
}

void TourneyInfoPopup::onEnter() {
    ZelvaroPopup::onEnter();
    // The callback captures a bare `this`, so the registration must not outlive the popup;
    // `onExit` removes it under the same observer and packet type.
    TCPNotificationCenter::sharedNotificationCenter()->observe<packetType::TourneyInfo>(
        this, [this](PacketOf<packetType::TourneyInfo>* packet) { receivedTourneyInfo(packet); });
}

void TourneyInfoPopup::onExit() {
    TCPNotificationCenter::sharedNotificationCenter()->removeObserverForPacket(this, packetType::TourneyInfo);
    ZelvaroPopup::onExit();  // the touch delegate goes with the layer's exit
}

bool TourneyInfoPopup::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (isNodeTapped(touch, m_buttonUnregister)) tapUnregister();
    // Claimed whether or not the button was hit, which keeps touches from the screen beneath.
    return true;
}
