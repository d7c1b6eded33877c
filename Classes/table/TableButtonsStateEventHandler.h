#pragma once

#include <array>
#include <cstdint>

#include "game/GameEventHandler.h"
#include "table/PlayerButtonType.h"
#include "table/PlayerButtonVisualState.h"

class TableScreenInterface;

/// The action-buttons listener: sets the five buttons' looks and captions for each table event and,
/// when the user's turn starts, takes the pre-selected auto-action at once. Looks and captions go
/// through the table screen shown, so they take effect on the next frame. Main thread.
class TableButtonsStateEventHandler : public GameEventHandler {
  public:
    using Looks = std::array<playerButtonVisualState::PlayerButtonVisualState, playerButtonType::kCount>;

    /// A new listener whose one reference the caller owns.
    static TableButtonsStateEventHandler* createRetained();

    void gameStateChanged(gameState::GameState oldState, gameState::GameState newState) override;
    void gameStateChanged(gameState::GameState state) override;
    void localPlayerStateChanged(playerState::PlayerState state) override;
    void playerSatDown(BasePlayer* player, std::uint32_t seat) override;
    void playerCalled(BasePlayer* player) override;
    void playerRaised(BasePlayer* player, std::uint32_t amount) override;
    void playerIsUnableToRaise(BasePlayer* player) override;
    void playerWentAllIn(BasePlayer* player) override;
    void playerFolded(BasePlayer* player) override;
    void playersTurnStarted(BasePlayer* player) override;
    void gameEnded() override;

    /// Looks for the kinds 0..4; Unchanged leaves a button, and a toggle (2 or 4) asked to be 2
    /// keeps its look and its check.
    void changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(const Looks& looks);
    void changeLabelOfButton(playerButtonType::PlayerButtonType kind, const char* key);
    /// At once: no button reacts to taps; the looks stay.
    void disableTableButtonsTouchable();

    /// The minimum raise for the bets: twice what is to call when that exceeds the big blind, else
    /// twice the big blind. Nothing to call when the own bet is above the current one; no overflow.
    static std::uint64_t minimumRaise(std::uint32_t currentBet, std::uint32_t ownBet, std::uint32_t bigBlind);

  protected:
    TableButtonsStateEventHandler() = default;
    ~TableButtonsStateEventHandler() override = default;

  private:
    static TableScreenInterface* screen();
    void allInactive();
    void uncheckAll();
    /// The pre-selected auto-action for the user's turn; false when none is taken.
    [[nodiscard]] bool takeAutoAction(const BasePlayer& user);
    void showOwnTurn(const BasePlayer& user);
    void showOtherTurn();
};
