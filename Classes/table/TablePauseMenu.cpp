/*
 * Runs the menu opened over the table, from which the player stands up, leaves, looks at the hand
 * rankings or closes it. A touch is matched to a button by position, the button is bumped, and the
 * matching action runs after a short delay. The lobby button has three meanings, chosen by the
 * shared table's tourney state: leave a cash table, quit a running tourney, or unregister from one
 * not yet started. The actions talk to the server link and the shared table, and change scenes
 * through the parent screen.
 */
#include "table/TablePauseMenu.h"

#include "engine/ControlButton.h"
#include "engine/Sprite.h"
#include "frame/SessionValues.h"
#include "game/Table.h"
#include "net/TCPCommunication.h"
#include "qelkit/Loca.h"
#include "screens/SceneMemberBinding.h"

namespace {
const char* const kLobbyScreen = "LobbyScreen.ccbi";
const char* const kHandRankingsScreen = "HandRankingsScreen.ccbi";
}  // namespace

bool TablePauseMenu::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    // Together with ccTouchBegan claiming every touch, this keeps taps from reaching the table
    // underneath.
    setSwallowsTouches(true);
    return true;
}

bool TablePauseMenu::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                               engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_button_closeMenu", engine::ControlButton, m_buttonCloseMenu);
    ZELVARO_BIND_MEMBER("ccb_button_standUp", engine::ControlButton, m_buttonStandUp);
    ZELVARO_BIND_MEMBER("ccb_button_toLobby", engine::ControlButton, m_buttonToLobby);
    ZELVARO_BIND_MEMBER("ccb_button_handRanking", engine::ControlButton, m_buttonHandRanking);
    return true;
}

// No selectors are offered, because ccTouchBegan finds the tapped button itself.
engine::SEL_MenuHandler TablePauseMenu::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TablePauseMenu::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

void TablePauseMenu::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    const engine::Color3B dimmed{64, 64, 64};
    for (engine::ControlButton* button : {m_buttonStandUp, m_buttonToLobby})
        if (button != nullptr) button->setTitleColorForState(dimmed, engine::controlState::Disabled);
    // Standing up needs a seat index below 128: 5 enables the button, 128 disables it.
    if (m_buttonStandUp != nullptr)
        m_buttonStandUp->setEnabled(SessionValues::sharedSessionValues()->seatIndex < 128);
    const auto& tourney = Table::sharedTable()->tourneySettings;
    if (!tourney.isTourney) return;
    // Overrides the seat check above, since standing up is not offered in a tourney.
    if (m_buttonStandUp != nullptr) m_buttonStandUp->setEnabled(false);
    if (m_buttonToLobby == nullptr) return;
    const std::string title =
        qelkit::Loca::getLocalizedString(tourney.started ? "_leavetourney_" : "_unregistertourney_");
    // Titles are kept per state, so setting only the normal one could leave the old text showing
    // while the button is pressed or disabled.
    for (auto state : {engine::controlState::Normal, engine::controlState::Disabled,
                       engine::controlState::Highlighted, engine::controlState::Selected})
        m_buttonToLobby->setTitleForState(title, state);
}

// The delay lets the bump be seen before the menu goes. The tourney state can change meanwhile, so
// gotoLobby and tourneyQuit check it again when they run.
void TablePauseMenu::after(void (TablePauseMenu::*action)(), const char* key) {
    scheduleOnce([this, action](float) { (this->*action)(); }, key, kActionDelay);
}

bool TablePauseMenu::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    const auto& tourney = Table::sharedTable()->tourneySettings;
    if (isNodeTapped(touch, m_buttonToLobby)) {
        bumpNode(m_buttonToLobby, 0.15f, 1.1f);
        if (!tourney.isTourney)
            after(&TablePauseMenu::gotoLobby, "gotoLobby");
        else if (tourney.started)
            after(&TablePauseMenu::tourneyQuit, "tourneyQuit");
        else
            after(&TablePauseMenu::unregisterTourney, "unregisterTourney");
    } else if (isNodeTapped(touch, m_buttonHandRanking)) {
        bumpNode(m_buttonHandRanking, 0.15f, 1.1f);
        after(&TablePauseMenu::showHandRanking, "showHandRanking");
    } else if (isNodeTapped(touch, m_buttonStandUp)) {
        // The bump plays even on a disabled button; standUp itself checks whether it is enabled.
        bumpNode(m_buttonStandUp, 0.15f, 1.1f);
        if (!tourney.isTourney) after(&TablePauseMenu::standUp, "standUp");
    } else {
        // A touch anywhere outside the three buttons closes the menu, not just one on the close
        // button.
        bumpNode(m_buttonCloseMenu, 0.15f, 1.1f);
        after(&TablePauseMenu::remove, "remove");
    }
    return true;
}

void TablePauseMenu::standUp() {
    ZelvaroScreen* parent = parentScreen();
    // The hit test goes by position and does not ask for the enabled state, so a player without a
    // seat is stopped here.
    if (parent == nullptr || m_buttonStandUp == nullptr || !m_buttonStandUp->isEnabled()) return;
    (void)parent->handleClosePopupRequest(this);
    Table::sharedTable()->standUp();
}

void TablePauseMenu::gotoLobby() {
    Table* table = Table::sharedTable();
    if (table->tourneySettings.isTourney) return;
    auto* link = TCPCommunication::sharedTCPCommunication();
    // The server is told of the leave and then the quit before the local table is left.
    link->sendPlayerLeave();
    link->sendTableQuit();
    table->leave();
    // Taken before remove(), after which the menu has no parent to ask. The reference keeps the
    // screen alive while it replaces its own scene.
    engine::RefPtr<ZelvaroScreen> parent(parentScreen());
    if (!parent) return;
    remove();
    parent->replaceWithSceneFromCCBI(kLobbyScreen);
}

void TablePauseMenu::unregisterTourney() {
    // Only sends the request; the menu stays open and the scene does not change here.
    TCPCommunication::sharedTCPCommunication()->sendTourneyUnregister();
}

void TablePauseMenu::tourneyQuit() {
    // Does nothing if the tourney is no longer running when the delay ends.
    if (!Table::sharedTable()->tourneyStarted()) return;
    TCPCommunication::sharedTCPCommunication()->sendTableQuit();
    engine::RefPtr<ZelvaroScreen> parent(parentScreen());
    if (!parent) return;
    (void)parent->handleClosePopupRequest(this);
    parent->replaceWithSceneFromCCBI(kLobbyScreen);
}

void TablePauseMenu::showHandRanking() {
    ZelvaroScreen* parent = parentScreen();
    if (parent == nullptr) return;
    // The rankings are added to the parent, not to this menu, so they remain when the menu closes.
    // If the scene cannot be read, the menu still closes.
    if (engine::Node* rankings = parent->readNodeFromCCBI(kHandRankingsScreen)) parent->addChild(rankings);
    (void)parent->handleClosePopupRequest(this);
}

void TablePauseMenu::backButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    remove();
}
