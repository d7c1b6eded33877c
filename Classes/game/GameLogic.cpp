/*
 * Passes table events to a list of listeners and turns the local player's actions into messages to
 * the game server. initWithTableScreen comes first: it fills the list, starts the frame update and
 * registers the packet handler. After that, the event methods hand a small callable to notify,
 * which walks the list in order. The first frame update performs one entry action chosen by the
 * local player's state. removeEventHandler undoes the set-up.
 */
#include "game/GameLogic.h"

#include "game/GameEventHandler.h"
#include "game/GameLogicPacketHandler.h"
#include "game/SoundEventHandler.h"
#include "game/TCPEventHandler.h"
#include "game/Table.h"
#include "game/TableEventHandler.h"
#include "game/TableScreenAnimationManagerInterface.h"
#include "game/TableScreenInterface.h"
#include "game/UIEventHandler.h"
#include "game/VibrationEventHandler.h"
#include "net/TCPCommunication.h"

// The packet handler gets a plain pointer back to this object, while this object holds the one
// reference that new gave.
GameLogic::GameLogic() : m_packetHandler(new GameLogicPacketHandler(this)) {}

GameLogic::~GameLogic() {
    // Must precede the release below, because it still calls the packet handler. If the table was
    // ended earlier, the list is already empty and no listener is released twice.
    removeEventHandler();
    m_packetHandler->release();
}

bool GameLogic::initWithTableScreen(TableScreenInterface* screen) {
    // Written directly instead of through setGameState, so no gameStateChanged event goes out
    // during set-up.
    m_gameState = gameState::Idle;
    scheduleUpdate();
    // Arms the entry action, which then runs in the next update.
    m_entryActionDone = false;
    addEventHandlers(screen);
    m_packetHandler->registerWatchingPackets();
    m_tableScreen = screen;
    return true;
}

// In the order they hear every event: the table model is brought up to date after the action buttons
// have seen the old values and before the screen listener reads the new ones.
void GameLogic::addEventHandlers(TableScreenInterface* screen) {
    // The list owns one reference to each listener added here, including the one the screen
    // creates, and removeEventHandler releases it.
    m_handlers.push_back(new SoundEventHandler());
    m_handlers.push_back(new TCPEventHandler());
    m_handlers.push_back(new VibrationEventHandler());
    if (screen)
        if (GameEventHandler* buttons = screen->createTableButtonsStateEventHandler())
            m_handlers.push_back(buttons);
    m_handlers.push_back(new TableEventHandler());
    // Without a screen the manager is null, yet the screen listener is still requested, so the
    // list keeps its usual order.
    TableScreenAnimationManagerInterface* manager = screen ? screen->createAnimationManager() : nullptr;
    m_handlers.push_back(UIEventHandler::createWithAnimationManager(manager));
    if (manager) manager->release();  // the screen listener keeps its own reference
}

// Searches by actual type, so it does not depend on the listener's position. The result is null
// before set-up and from the moment removeEventHandler empties the list; callers must allow for
// that.
UIEventHandler* GameLogic::getUIEventHandler() const {
    for (GameEventHandler* handler : m_handlers)
        if (auto* screenListener = dynamic_cast<UIEventHandler*>(handler)) return screenListener;
    return nullptr;
}

void GameLogic::removeEventHandler() {
    // Emptied first, so that a listener released here cannot be told of anything any more.
    std::vector<GameEventHandler*> handlers;
    handlers.swap(m_handlers);
    for (GameEventHandler* handler : handlers) {
        // The scheduler's own reference would otherwise keep the screen listener and its manager
        // alive and playing after the screen has gone.
        if (auto* screenListener = dynamic_cast<UIEventHandler*>(handler))
            screenListener->stopScheduledUpdate();
        handler->release();
    }
    unscheduleUpdate();
    m_packetHandler->unregisterWatchingPackets();
    m_tableScreen = nullptr;
}

// Runs the callable to completion for one listener after another and keeps nothing of it. That is
// why callers may capture their own parameters by reference.
template <class Event>
void GameLogic::notify(const Event& event) {
    // By index: a listener that ends the table empties the list, and the event goes no further.
    for (std::size_t i = 0; i < m_handlers.size(); ++i) event(*m_handlers[i]);
}

// The state is stored before anyone is told, so a listener that reads it back gets the new value.
// There is no comparison with the old state: setting the same one again notifies again.
void GameLogic::setGameState(gameState::GameState state) {
    m_gameState = state;
    notify([state](GameEventHandler& h) { h.gameStateChanged(state); });
}

void GameLogic::setGameStateInformation(gameStateInformation::GameStateInformation information) {
    m_gameStateInformation = information;
    notify([information](GameEventHandler& h) { h.gameStateInforamtionReceived(information); });
}

// Changing the state here does not run an entry action; update reads the state once, in the first
// frame after set-up.
void GameLogic::setLocalPlayerState(playerState::PlayerState state) {
    m_localPlayerState = state;
    notify([state](GameEventHandler& h) { h.localPlayerStateChanged(state); });
}

void GameLogic::update(float) {
    // Waiting for a frame leaves the caller time to set the local player's state after
    // initWithTableScreen.
    if (m_entryActionDone) return;
    runEntryAction();
    m_entryActionDone = true;
}

void GameLogic::runEntryAction() {
    switch (m_localPlayerState) {
        case playerState::Joining:
            // Registered before the join is sent, so that the handlers are in place when the
            // server answers.
            m_packetHandler->registerForJoiningState();
            TCPCommunication::sharedTCPCommunication()->sendTableJoin(Table::sharedTable()->tableId);
            break;
        case playerState::BuyIn:
            m_packetHandler->registerForBuyInState();
            break;
        case playerState::Seated:
            TCPCommunication::sharedTCPCommunication()->sendSit();
            break;
        // Any other state needs nothing on entry, and update still marks the entry action as done.
        default:
            break;
    }
}

// Sends the wish to the server and does nothing else: no listener is told here and no player
// record changes. The amount counts only for a raise; an unknown action sends nothing.
void GameLogic::localPlayerPerformedAction(std::uint32_t action, std::uint32_t amount) {
    TCPCommunication* link = TCPCommunication::sharedTCPCommunication();
    switch (action) {
        case playerAction::Fold:
            link->sendFold();
            break;
        case playerAction::Check:
            link->sendCheck();
            break;
        case playerAction::Call:
            link->sendCall();
            break;
        case playerAction::Raise:
        // The value 5 shares the raise branch, so it also sends the amount.
        case 5:
            link->sendRaise(amount);
            break;
        default:
            break;
    }
}

// Like the event methods after it, this stores nothing and passes the player pointer on as given.
// What a listener finds in the table model depends on its place in the list.
void GameLogic::playerPerformedActionSatDown(BasePlayer* p, std::uint32_t seat) {
    notify([=](GameEventHandler& h) { h.playerSatDown(p, seat); });
}
void GameLogic::playerPerformedActionLeavesSeat(BasePlayer* p, std::uint32_t seat) {
    notify([=](GameEventHandler& h) { h.playerLeavesSeat(p, seat); });
}
void GameLogic::playerPerformedActionCalled(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playerCalled(p); });
}
void GameLogic::playerPerformedActionChecked(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playerChecked(p); });
}
void GameLogic::playerPerformedActionRaised(BasePlayer* p, std::uint32_t amount) {
    notify([=](GameEventHandler& h) { h.playerRaised(p, amount); });
}
void GameLogic::playerPerformedActionIsUnableToRaise(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playerIsUnableToRaise(p); });
}
void GameLogic::playerPerformedActionWentAllIn(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playerWentAllIn(p); });
}
void GameLogic::playerPerformedActionFolded(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playerFolded(p); });
}
void GameLogic::playerPerformedActionEndedShowdownWithCards(BasePlayer* p,
                                                            const std::vector<cards::Card>& shown,
                                                            bool value) {
    // Capturing by reference avoids a copy for the callable, but each listener still receives its
    // own, because the event takes the vector by value.
    notify([&](GameEventHandler& h) { h.playerEndedShowdownWithCards(p, shown, value); });
}
// Every listener works on the caller's own vector, so one that reorders or trims it changes what
// the next one sees.
void GameLogic::performedActionWins(std::vector<BasePlayer*>& winners) {
    notify([&](GameEventHandler& h) { h.playersWins(winners); });
}
void GameLogic::playerPerformedActionWinsPot(BasePlayer* p, std::uint32_t amount) {
    notify([=](GameEventHandler& h) { h.playerWinsPot(p, amount); });
}
void GameLogic::playersPerformedActionSplitPot(const std::map<BasePlayer*, std::uint8_t>& split) {
    // The map is copied for each listener, as the event takes it by value.
    notify([&](GameEventHandler& h) { h.playersSplitPot(split); });
}
void GameLogic::playerPerformedActionPayedBlind(BasePlayer* p, std::uint32_t amount, std::uint32_t dead) {
    notify([=](GameEventHandler& h) { h.playerPayedBlind(p, amount, dead); });
}
void GameLogic::playerPerformedActionPlacedBet(BasePlayer* p, std::uint32_t amount) {
    notify([=](GameEventHandler& h) { h.playerPlacedBet(p, amount); });
}
void GameLogic::playerPerformedActionDidRebuy(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playerDidRebuy(p); });
}
// Giver and receiver have the same type, so the compiler would not notice them swapped; the giver
// comes first here and in the event.
void GameLogic::playerPerformedActionGaveGift(BasePlayer* giver, BasePlayer* receiver,
                                              const RestStructDefinition::ShopItem& item) {
    notify([&](GameEventHandler& h) { h.playerGaveGift(giver, receiver, item); });
}
void GameLogic::playerPerformedActionGaveGiftToAll(BasePlayer* giver,
                                                   const RestStructDefinition::ShopItem& item) {
    notify([&](GameEventHandler& h) { h.playerGaveGiftToAll(giver, item); });
}
void GameLogic::playerPerformedActionShowsCards(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playerShowsCards(p); });
}
void GameLogic::playerPerformedActionBecomesDealer(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playerBecomesDealer(p); });
}
void GameLogic::playerPerformedActionTurnStarted(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playersTurnStarted(p); });
}
void GameLogic::playerPerformedActionTurnCancelled(BasePlayer* p) {
    notify([=](GameEventHandler& h) { h.playersTurnCancelled(p); });
}
void GameLogic::playerPerformedActionHeadsUpStarted(BasePlayer* first, BasePlayer* second) {
    notify([=](GameEventHandler& h) { h.playerHeadsUpStarted(first, second); });
}
// Carries neither player nor card; a listener that needs them must look elsewhere.
void GameLogic::handOutCard() {
    notify([](GameEventHandler& h) { h.handOutCard(); });
}
// Tells the listeners only and leaves m_gameState as it is; a state change needs its own
// setGameState call.
void GameLogic::gameEnded() {
    notify([](GameEventHandler& h) { h.gameEnded(); });
}
void GameLogic::localPlayerSitsOutDueToidle() {
    notify([](GameEventHandler& h) { h.localPlayerSitsOutDueToidle(); });
}
// Listeners hear this as localPlayersTimerGoesRed, the event's name in GameEventHandler.
void GameLogic::localPlayersCountdownGoesRed() {
    notify([](GameEventHandler& h) { h.localPlayersTimerGoesRed(); });
}
