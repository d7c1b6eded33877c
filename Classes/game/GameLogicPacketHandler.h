#pragma once

#include "engine/Ref.h"
#include "net/PacketClass.h"

#include <cstdint>

class BasePlayer;
class GameLogic;

/// Turns the table packets of a hand into table-model updates and game events. Its watching group
/// is registered while a table screen is shown. Main thread only.
class GameLogicPacketHandler : public engine::Ref {
  public:
    explicit GameLogicPacketHandler(GameLogic* logic) : m_logic(logic) {}
    ~GameLogicPacketHandler() override;

    void registerWatchingPackets();
    void unregisterWatchingPackets();

    template <packetType::type T>
    using In = typename packetType::ClassOf<T>::type*;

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

    GameLogic* m_logic;  // the owner
    bool m_watching = false;
};
