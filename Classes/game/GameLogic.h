#pragma once

#include "engine/Node.h"
#include "game/Card.h"
#include "game/GameState.h"
#include "game/GameStateInformation.h"
#include "game/PlayerAction.h"
#include "game/PlayerState.h"
#include "records/RestStructDefinition.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BasePlayer;
class GameEventHandler;
class GameLogicPacketHandler;
class TableScreenInterface;
class UIEventHandler;

/// The controller of the table in play: the hand's stage, the last table notice and the local
/// player's state, whose entry action runs on the frame after it is set; the local player's actions
/// as game-server packets; and the fan-out of every table event to the listeners, in list order.
/// An engine node so that it gets a per-frame update. Main thread only.
class GameLogic : public engine::Node {
  public:
    ENGINE_CREATE_FUNC(GameLogic);
    ~GameLogic() override;

    /// Resets the game state silently, starts the per-frame update and makes the listeners: sound,
    /// server, vibration, the screen's action buttons (left out when the screen makes none), table
    /// model, and the screen listener around the screen's animation manager (which may be none).
    bool initWithTableScreen(TableScreenInterface* screen);
    /// Gives up every listener (the screen listener's per-frame update ends first), stops the
    /// per-frame update and forgets the screen.
    void removeEventHandler();

    std::uint32_t getGameState() const { return m_gameState; }
    std::uint32_t getGameStateInformation() const { return m_gameStateInformation; }
    std::uint32_t getLocalPlayerState() const { return m_localPlayerState; }
    void setGameState(gameState::GameState state);
    void setGameStateInformation(gameStateInformation::GameStateInformation information);
    void setLocalPlayerState(playerState::PlayerState state);
    /// The current local-player state's entry action runs again on the next frame.
    void rearmEntryAction() { m_entryActionDone = false; }

    void update(float dt) override;

    /// Sends the fold, check, call or raise (2, 3, 5, 6, 7); any other action sends nothing.
    void localPlayerPerformedAction(std::uint32_t action, std::uint32_t amount);

    void playerPerformedActionSatDown(BasePlayer* player, std::uint32_t seat);
    void playerPerformedActionLeavesSeat(BasePlayer* player, std::uint32_t seat);
    void playerPerformedActionCalled(BasePlayer* player);
    void playerPerformedActionChecked(BasePlayer* player);
    void playerPerformedActionRaised(BasePlayer* player, std::uint32_t amount);
    void playerPerformedActionIsUnableToRaise(BasePlayer* player);
    void playerPerformedActionWentAllIn(BasePlayer* player);
    void playerPerformedActionFolded(BasePlayer* player);
    void playerPerformedActionEndedShowdownWithCards(BasePlayer* player,
                                                     const std::vector<cards::Card>& shown, bool value);
    void performedActionWins(std::vector<BasePlayer*>& winners);
    void playerPerformedActionWinsPot(BasePlayer* player, std::uint32_t amount);
    void playersPerformedActionSplitPot(const std::map<BasePlayer*, std::uint8_t>& split);
    void playerPerformedActionPayedBlind(BasePlayer* player, std::uint32_t amount, std::uint32_t dead);
    void playerPerformedActionPlacedBet(BasePlayer* player, std::uint32_t amount);
    void playerPerformedActionDidRebuy(BasePlayer* player);
    void playerPerformedActionGaveGift(BasePlayer* giver, BasePlayer* receiver,
                                       const RestStructDefinition::ShopItem& item);
    void playerPerformedActionGaveGiftToAll(BasePlayer* giver, const RestStructDefinition::ShopItem& item);
    void playerPerformedActionShowsCards(BasePlayer* player);
    void playerPerformedActionBecomesDealer(BasePlayer* player);
    void playerPerformedActionTurnStarted(BasePlayer* player);
    void playerPerformedActionTurnCancelled(BasePlayer* player);
    void playerPerformedActionHeadsUpStarted(BasePlayer* first, BasePlayer* second);
    void handOutCard();
    void gameEnded();
    void localPlayerSitsOutDueToidle();
    void localPlayersCountdownGoesRed();

    TableScreenInterface* getReferencedTableScreen() const { return m_tableScreen; }
    GameLogicPacketHandler* getPacketHandler() const { return m_packetHandler; }
    const std::vector<GameEventHandler*>& getEventHandlers() const { return m_handlers; }
    /// The first listener that is the screen listener; null without listeners.
    UIEventHandler* getUIEventHandler() const;

    GameLogic();

  private:
    template <class Event>
    void notify(const Event& event);
    void runEntryAction();
    void addEventHandlers(TableScreenInterface* screen);

    GameLogicPacketHandler* m_packetHandler;  // owned, for the life of the game logic
    std::uint32_t m_gameState = gameState::Idle;
    std::uint32_t m_gameStateInformation = 0;
    std::uint32_t m_localPlayerState = 0;
    bool m_entryActionDone = true;
    TableScreenInterface* m_tableScreen = nullptr;
    std::vector<GameEventHandler*> m_handlers;  // one reference each
};
