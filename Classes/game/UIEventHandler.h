#pragma once

#include "game/GameEventHandler.h"

#include <deque>

class PlayerVisualWrapperInterface;
class TableScreenAnimationManagerInterface;

/// The last listener: turns the table's events into what the table screen shows, through the seat
/// visuals and the screen's animation manager. Player events play at once; game-state changes are
/// queued and played on the next frame, after every listener has seen them. Without a manager it
/// plays nothing. Main thread only.
class UIEventHandler : public GameEventHandler {
  public:
    struct SGameState {
        gameState::GameState state;
        /// The table's batch mode when the state was set: the state is then replayed, not animated.
        bool batch;
    };

    /// A new handler (its one reference passes to the caller) that keeps a reference on the
    /// manager, which may be null. It is updated every frame until `stopScheduledUpdate`.
    static UIEventHandler* createWithAnimationManager(TableScreenAnimationManagerInterface* manager);
    ~UIEventHandler() override;

    bool getGameStateLock() const { return m_gameStateLock; }
    void setGameStateLock(bool locked) { m_gameStateLock = locked; }
    TableScreenAnimationManagerInterface* getAnimationManager() const { return m_animationManager; }

    /// Plays the queued states in order while a table screen is shown; drops them otherwise.
    void scheduledUpdate(float dt);
    /// Ends the per-frame update, and with it the scheduler's reference on the handler.
    void stopScheduledUpdate();

    void gameStateChanged(gameState::GameState state) override;
    void playerSatDown(BasePlayer* player, std::uint32_t seat) override;
    void playerLeavesSeat(BasePlayer* player, std::uint32_t seat) override;
    void playerCalled(BasePlayer* player) override;
    void playerChecked(BasePlayer* player) override;
    void playerRaised(BasePlayer* player, std::uint32_t amount) override;
    void playerFolded(BasePlayer* player) override;
    void playersWins(std::vector<BasePlayer*>& winners) override;
    void playerWinsPot(BasePlayer* player, std::uint32_t amount) override;
    void playerPayedBlind(BasePlayer* player, std::uint32_t amount, std::uint32_t second) override;
    void playerPlacedBet(BasePlayer* player, std::uint32_t amount) override;
    void playerGaveGift(BasePlayer* giver, BasePlayer* receiver,
                        RestStructDefinition::ShopItem item) override;
    void playerGaveGiftToAll(BasePlayer* giver, RestStructDefinition::ShopItem item) override;
    void playersTurnStarted(BasePlayer* player) override;

  private:
    explicit UIEventHandler(TableScreenAnimationManagerInterface* manager);

    void processGameState(gameState::GameState state);
    void processBatchModeGameState(gameState::GameState state);
    void startHand();
    void dealHand();
    void showBoard(gameState::GameState state, bool live);
    void endHand();
    void replayHandStart();
    void replayBoard(gameState::GameState state);
    void showLocalPlayerHand();
    /// Moves chips from the player's stack onto the table, as the screen shows it.
    void betChips(BasePlayer* player, PlayerVisualWrapperInterface* visual, std::uint64_t amount);

    bool m_gameStateLock = false;
    TableScreenAnimationManagerInterface* m_animationManager;  // one reference, may be null
    std::deque<SGameState> m_gameStates;
    bool m_scheduled = false;
};
