#pragma once

#include "engine/Ref.h"
#include "net/PacketClass.h"
#include "popups/MessageBoxPopupDelegate.h"

#include <cstdint>
#include <string>

class BasePlayer;
class GameLogic;
class XMPPChatMessage;

/// Turns table packets into table-model updates and game events. Its watching group is registered
/// while a table screen is shown; the joining group from the first join on; the buy-in group from
/// the user's arrival at a seat to the answer about automatic blinds. It is the delegate of the
/// tourney-end box, whose closing leads back to the lobby. Main thread only.
class GameLogicPacketHandler : public engine::Ref, public MessageBoxPopupDelegate {
  public:
    template <packetType::type T>
    using In = typename packetType::ClassOf<T>::type*;

    explicit GameLogicPacketHandler(GameLogic* logic) : m_logic(logic) {}
    ~GameLogicPacketHandler() override;

    /// The joining bits: buy-in limits, batch mode, seat list (while joining), stream mode.
    enum StateJoining : std::uint8_t {
        BuyInLimitsReceived = 2,
        BatchModeReceived = 4,
        SeatsReceived = 8,
        StreamModeReceived = 16,
    };

    void registerWatchingPackets();
    void unregisterWatchingPackets();
    void registerForJoiningState();
    void registerForTourneyState();
    void unregisterTourneyState();
    void registerForBuyInState();
    void unregisterBuyInState();
    /// Observes the tourney packets, then asks to take part in the table's tourney.
    void sendTourneyRegister();
    /// Withdraws from the session's current tourney.
    void sendTourneyUnregister();
    /// Adds the bit; once all four are in, the user hovers at the table (and asks for any free seat
    /// when joining to sit without a seat).
    void checkForAllJoiningPacketsReceived(std::uint8_t bit);
    std::uint8_t getJoiningMask() const { return m_joiningMask; }

    void receivedBuyInLimits(In<packetType::BuyInLimits> packet);
    void receivedBatchMode(In<packetType::BatchMode> packet);
    void receivedStreamMode(In<packetType::StreamMode> packet);
    void receivedSeats(In<packetType::Seats> packet);
    void receivedTable(In<packetType::Table> packet);
    void receivedPlayerArrive(In<packetType::PlayerArrive> packet);
    void receivedPlayerLeave(In<packetType::PlayerLeave> packet);
    void receivedSit(In<packetType::Sit> packet);
    void receivedSitOut(In<packetType::SitOut> packet);
    void receivedSitOutNextTurn(In<packetType::SitOutNextTurn> packet);
    void receivedTimeoutNotice(In<packetType::TimeoutNotice> packet);
    void receivedBuyIn(In<packetType::BuyIn> packet);
    void receivedAutoBlindAnte(In<packetType::AutoBlindAnte> packet);
    void receivedNoAutoBlindAnte(In<packetType::NoAutoBlindAnte> packet);
    void receivedStateInformation(In<packetType::StateInformation> packet);
    void receivedRebuy(In<packetType::Rebuy> packet);
    void receivedTourneyRebuy(In<packetType::TourneyRebuy> packet);
    void receivedTourney(In<packetType::Tourney> packet);
    void receivedTourneyInfo(In<packetType::TourneyInfo> packet);
    void receivedTourneyStart(In<packetType::TourneyStart> packet);
    /// The server's error texts are shown as they came, never used as a format.
    void receivedCommonError(In<packetType::CommonError> packet);
    void receivedError(In<packetType::Error> packet);
    /// The user's tourney at this table is over: won or lost, then back to the lobby.
    void receivedTourneyRank(In<packetType::TourneyRank> packet);
    void onButtonPressed(MessageBoxPopup* box) override;
    /// Half a second after the tourney-end box closes, the lobby.
    void onCloseMessageBox(MessageBoxPopup* box) override;
    void internalGoToLobby();
    /// A table chat line from a seated player goes into the chat history under the player's name.
    void receivedChat(XMPPChatMessage* message);

    void receivedInGame(In<packetType::InGame> packet);
    void receivedStart(In<packetType::Start> packet);
    void receivedDealer(In<packetType::Dealer> packet);
    void receivedPosition(In<packetType::Position> packet);
    void receivedCall(In<packetType::Call> packet);
    void receivedCheck(In<packetType::Check> packet);
    void receivedRaise(In<packetType::Raise> packet);
    void receivedFold(In<packetType::Fold> packet);
    void receivedBlind(In<packetType::Blind> packet);
    void receivedAnte(In<packetType::Ante> packet);
    void receivedBlindRequest(In<packetType::BlindRequest> packet);
    void receivedAnteRequest(In<packetType::AnteRequest> packet);
    void receivedPlayerChips(In<packetType::PlayerChips> packet);
    void receivedPlayerCards(In<packetType::PlayerCards> packet);
    void receivedBoardCards(In<packetType::BoardCards> packet);
    void receivedState(In<packetType::State> packet);
    void receivedWin(In<packetType::Win> packet);

  private:
    /// The seated player of a serial; a serial of 0 names nobody.
    static BasePlayer* playerOf(std::uint32_t serial);
    static bool isUser(std::uint32_t serial);
    /// The session's seat is 0..8 while the user sits, 255 otherwise.
    static bool userHasSeat();
    void changeLocalPlayerState(std::uint32_t state);
    /// outOfHand and the visual's redraw of the sit-out packets; the cards go with removeCards.
    void sitOut(BasePlayer* player, bool removeCards);
    void addChips(BasePlayer* player, std::uint32_t amount);
    /// The user left out of a hand: wait for the next one, or get chips to play on.
    static void userNotDealtIn(BasePlayer* user);
    static void showError(const std::string& text, std::uint32_t code);
    void forgetTourneyEndBox();

    GameLogic* m_logic;  // the owner
    bool m_watching = false;
    bool m_buyInWatched = false;
    std::uint8_t m_joiningMask = 0;
    // The open tourney-end box (one reference), held so that it never calls a handler that is gone.
    MessageBoxPopup* m_tourneyEndBox = nullptr;
};
