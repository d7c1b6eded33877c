#pragma once

#include "engine/Ref.h"
#include "game/BasePlayer.h"
#include "game/Card.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class GameLogic;
class PlayerVisualWrapperInterface;
class TableScreenInterface;

/// The model of the one table the user is at: nine seat records, the dealer, the board, the betting
/// structure, the tourney settings and the results of the last hand. Main thread only.
class Table : public engine::Ref {
  public:
    static constexpr std::size_t kSeatCount = 9;
    static constexpr std::size_t kBoardSize = 5;
    /// The seat number of packets that name no seat (and asks for any free seat).
    static constexpr std::uint32_t kNoSeat = 255;

    struct STournamentSettings {
        bool isTourney = false;
        bool started = false;
        std::uint32_t tourneyId = 0;
        std::string name;
        std::string description;
        std::int64_t settingsReceivedAtSeconds = 0;
        std::int64_t settingsReceivedAtMicroseconds = 0;
        std::uint32_t rebuyPeriod = 0;
        std::uint32_t playersQuota = 0;
        bool satOut = false;
    };
    static const STournamentSettings dummyTourneySettings;

    struct BettingStructure {
        std::uint32_t smallBlind = 0;
        std::uint32_t bigBlind = 0;
        std::uint32_t minBuyIn = 0;
        std::uint32_t maxBuyIn = 0;
        std::uint32_t bestBuyIn = 0;
        bool buyInAllowed = true;
        bool chipsAdded = false;
        std::uint32_t turnTime = 0;
        std::uint32_t currentBet = 0;
        std::uint32_t pot = 0;
    };

    static Table* sharedTable();

    Table();
    ~Table() override = default;

    void resetTableValues();
    void clear();
    /// Idle, reset, out of any tourney, then the game-server link disconnects.
    void leave();
    void join();
    /// Joins, and asks for any free seat once joining completes.
    void joinAndSit();
    void seat(std::uint32_t seatIndex);
    void standUp();

    GameLogic* getGameLogic() const { return m_gameLogic; }
    void setGameLogic(GameLogic* logic) { m_gameLogic = logic; }

    /// The current screen when it is a table screen, else null.
    static TableScreenInterface* getTableScreen();

    /// The first seat from seat 0 with that serial (0 gives the first empty seat); null if none.
    BasePlayer* getPlayer(std::uint32_t serial) const;
    BasePlayer* getLocalPlayer() const;
    /// Null outside 0..8.
    BasePlayer* getPlayerAtSeat(std::uint32_t seatIndex) const;
    BasePlayer* getDealer() const { return m_dealer; }
    void setDealer(BasePlayer* player);

    /// The visual linked to the record; null for a null record or without a table screen.
    PlayerVisualWrapperInterface* getPlayerVisual(const BasePlayer* player) const;
    PlayerVisualWrapperInterface* getLocalPlayerVisualWrapper() const;
    PlayerVisualWrapperInterface* getPlayerVisualAtIndex(int index) const;
    PlayerVisualWrapperInterface* getPlayerVisualAtSeat(std::uint32_t seatIndex) const;

    /// Nothing without a table screen; else the record, its visual and the screen's bets total.
    void playerUpdateChips(BasePlayer* player, std::uint64_t money, std::uint64_t bet);

    bool tourneyStarted() const { return tourneySettings.isTourney && tourneySettings.started; }

    /// The seats in play after the dealer, clockwise: the small blind first, the dealer last.
    std::vector<BasePlayer*> playersAfterDealerClockwise() const;
    BasePlayer* getPlayerSmallBlind() const;
    BasePlayer* getPlayerBigBlind() const;
    BasePlayer* getNextDealer() const;

    /// The value of the player's hand so far (0 when out of the hand); its best five (evaluator
    /// cards) go to best.
    int calculateHand(const BasePlayer* player, std::span<int, 5> best) const;
    /// winningCards and winningValue from the winners of the last hand.
    void calculateWinningHand();

    STournamentSettings tourneySettings;
    std::uint32_t tableId = 0;
    bool batchMode = false;
    BettingStructure bettingStructure;
    std::vector<std::uint32_t> inHandSerials;
    std::vector<int> seatOrder;
    std::vector<BasePlayer*> winners;
    std::vector<cards::Card> winningCards;
    int winningValue = 0;
    bool joinAndSitFlag = false;
    std::vector<cards::Card> board;

  private:
    void rearmLocalPlayerState(std::uint32_t state);

    std::array<std::unique_ptr<BasePlayer>, kSeatCount> m_seats;
    BasePlayer* m_dealer = nullptr;
    GameLogic* m_gameLogic = nullptr;
};
