// Scripted hands per second through the table packet handler: a six-player hand from the deal to
// the win (blinds, hole cards, a raise and calls on every street, the board, the chips and the
// winners' hand evaluation), posted packet by packet to the handler with a fake table screen
// current and the action-buttons listener recording. Items per second is hands per second; one
// engine frame follows each hand, as the link hands packets over per frame.
#include <benchmark/benchmark.h>

#include "../tests/support/FakeTableScreen.h"
#include "../tests/support/FrameLoop.h"
#include "../tests/support/TablePackets.h"

#include "engine/Log.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using zelvaro::test::makePacket;
using zelvaro::test::setList;
namespace member = packetMember;

constexpr std::uint32_t kPlayers = 6;
constexpr std::uint32_t kFirstSerial = 100;  // seat s holds serial 100 + s; the user watches

using Script = std::vector<std::pair<std::string, engine::RefPtr<TCPBasePacket>>>;

// Makes one packet, lets the caller fill it and stores it under the notification name of its type.
// The script holds the packet for the whole benchmark, and the same objects are posted again for
// each hand.
template <packetType::type T, class Fill>
void add(Script& script, Fill fill) {
    auto* packet = makePacket<T>();
    fill(*packet);
    script.emplace_back(TCPNotificationCenter::packetNotificationName(T),
                        engine::RefPtr<TCPBasePacket>::adopt(packet));
}

// For packets whose first member is the serial: it is written by its index 0, not by a member
// name.
template <packetType::type T>
void addSerial(Script& script, std::uint32_t serial) {
    add<T>(script, [serial](auto& p) { p.template get<0>() = serial; });
}

void addStage(Script& script, const char* phase) {
    add<packetType::State>(script,
                           [phase](auto& p) { (void)p.template setText<member::State::kPhase>(phase); });
}

// The order is bet, then money: what lies in front of the player, then what is left behind.
void addChips(Script& script, std::uint32_t serial, std::uint64_t bet, std::uint64_t money) {
    add<packetType::PlayerChips>(script, [=](auto& p) {
        p.template get<member::PlayerChips::kSerial>() = serial;
        p.template get<member::PlayerChips::kBet>() = bet;
        p.template get<member::PlayerChips::kMoney>() = money;
    });
}

// Builds the whole hand once, before the timing. The order of the entries is the order of posting,
// and it comes to 118 packets: 14 up to the hole cards, 24 for each of the four betting rounds,
// and 8 for stages, boards, the winner's chips and the win.
Script handScript() {
    Script s;
    std::vector<std::uint32_t> serials;
    for (std::uint32_t seat = 0; seat < kPlayers; ++seat) serials.push_back(kFirstSerial + seat);
    add<packetType::InGame>(s, [&](auto& p) { setList<member::InGame::kSerials>(&p, serials); });
    add<packetType::Start>(s, [](auto& p) { p.template get<member::Start::kHandId>() = 4711; });
    add<packetType::Dealer>(s, [](auto& p) { p.template get<member::Dealer::kDealerSeat>() = 0; });
    // Seat 1 posts 10 and keeps 9990, seat 2 posts 20 and keeps 9980.
    for (std::uint32_t i = 1; i <= 2; ++i) {
        add<packetType::Blind>(s, [i](auto& p) {
            p.template get<member::Blind::kSerial>() = kFirstSerial + i;
            p.template get<member::Blind::kAmount>() = 10 * i;
        });
        addChips(s, kFirstSerial + i, 10 * i, 10000 - 10 * i);
    }
    addStage(s, "pre-flop");
    for (std::uint32_t seat = 0; seat < kPlayers; ++seat)
        add<packetType::PlayerCards>(s, [seat](auto& p) {
            p.template get<member::PlayerCards::kSerial>() = kFirstSerial + seat;
            // Seat s gets cards 2s and 2s + 13, from 0 and 13 for seat 0 to 10 and 23 for seat 5.
            // The first are even and the second odd, so no two are alike, and none is on the board
            // below.
            setList<member::PlayerCards::kCards>(
                &p, std::vector<std::uint8_t>{std::uint8_t(seat * 2), std::uint8_t(seat * 2 + 13)});
        });
    const char* streets[] = {"pre-flop", "flop", "turn", "river"};
    // One figure serves all seats, as each pays the same 40 per street. The blinds are part of the
    // 40 of the first round, so they are not taken off here.
    std::uint64_t money = 10000;
    for (const char* street : streets) {
        // The pre-flop stage was already sent before the hole cards. The comparison goes through
        // std::string because two char pointers would compare addresses, not text.
        if (std::string(street) != "pre-flop") addStage(s, street);
        for (std::uint32_t seat = 0; seat < kPlayers; ++seat) {
            const std::uint32_t serial = kFirstSerial + seat;
            // Each turn is three packets: the position, the action and the player's new chips.
            // Seat 3 raises on every street and the other five call.
            add<packetType::Position>(
                s, [serial](auto& p) { p.template get<member::Position::kSerial>() = serial; });
            if (seat == 3) {
                add<packetType::Raise>(s, [serial](auto& p) {
                    p.template get<member::Raise::kSerial>() = serial;
                    p.template get<member::Raise::kAmount>() = 40;
                });
            } else {
                addSerial<packetType::Call>(s, serial);
            }
            addChips(s, serial, 40, money - 40);
        }
        // Ends the round: bets go back to 0 and the money stays reduced, at 9960 after the first
        // street and 9840 after the last.
        money -= 40;
        for (std::uint32_t seat = 0; seat < kPlayers; ++seat) addChips(s, kFirstSerial + seat, 0, money);
        if (std::string(street) == "pre-flop")
            add<packetType::BoardCards>(s, [](auto& p) {
                setList<member::BoardCards::kCards>(&p, std::vector<std::uint8_t>{40, 41, 42, 63, 63});
            });
    }
    // The full board is sent after the river's betting. It repeats the first three cards and has
    // 30 and 51 in the two places that held 63.
    add<packetType::BoardCards>(s, [](auto& p) {
        setList<member::BoardCards::kCards>(&p, std::vector<std::uint8_t>{40, 41, 42, 30, 51});
    });
    addStage(s, "end");
    // The winner gets the whole pot: 40 on 4 streets from 6 players is 960, so 9840 becomes 10800.
    addChips(s, kFirstSerial + 3, 0, money + 40 * 4 * kPlayers);
    add<packetType::Win>(
        s, [](auto& p) { setList<member::Win::kWinners>(&p, std::vector<std::uint32_t>{kFirstSerial + 3}); });
    return s;
}

void BM_ScriptedHand(benchmark::State& state) {
    engine::setLogToStderr(false);
    GameNodeActionDistributor::installAsMainThreadQueue();
    zelvaro::test::ensureRunningScene();
    zelvaro::test::FakeTableScreen screen;
    GameLogic* logic = GameLogic::create();
    // This reference is held until the release after the loop, so the handler lives through all
    // the frames in between.
    logic->retain();
    Table* table = Table::sharedTable();
    table->clear();
    table->setGameLogic(logic);
    // Must stay outside the seated serials 100 to 105, or the user would be one of the players.
    SessionValues::sharedSessionValues()->userId = 1;
    for (std::uint32_t seat = 0; seat < kPlayers; ++seat) {
        table->getPlayerAtSeat(seat)->setSerial(kFirstSerial + seat);
        screen.link(static_cast<int>(seat), table->getPlayerAtSeat(seat));
    }
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
    (void)logic->initWithTableScreen(&screen);
    const Script script = handScript();
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    std::size_t packets = 0;
    for (auto _ : state) {
        // The last hand left the players with 9840 or 10800; the script counts from 10000, so each
        // hand starts there again.
        for (std::uint32_t seat = 0; seat < kPlayers; ++seat) table->getPlayerAtSeat(seat)->money = 10000;
        for (const auto& [name, packet] : script) centre->postNotification(name, packet.get());
        zelvaro::test::runFrame();
        packets += script.size();
        benchmark::DoNotOptimize(table->winningValue);
        // The screen's log and the writer are emptied after each hand, so that what they record
        // does not pile up over the iterations and change the later timings.
        screen.log.clear();
        TCPWriter::sharedTCPWriter()->resetForTesting();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["packets/hand"] = static_cast<double>(script.size());
    benchmark::DoNotOptimize(packets);
    // The handler goes first, then the table's pointer to it, then the reference. The screen is a
    // local object, so it must no longer be current when this function returns; the last frame
    // runs while it still exists.
    logic->removeEventHandler();
    table->setGameLogic(nullptr);
    table->clear();
    logic->release();
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
    zelvaro::test::runFrame();
}

BENCHMARK(BM_ScriptedHand);

}  // namespace

BENCHMARK_MAIN();
