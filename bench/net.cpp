// Receive-path throughput of the game-server link: a stream of mixed frames cut by reassembly and
// read by the factory, and the same stream carried on to an observer on the main thread.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Thread.h"
#include "frame/GameNodeActionDistributor.h"
#include "net/FrameReassembler.h"
#include "net/Packet.h"
#include "net/PacketParser.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPPacketFactory.h"

namespace {

std::string frameOf(TCPBasePacket* p) {
    std::string f(p->getRawBytes(), p->getLength());
    p->release();
    return f;
}

// A hand's worth of table traffic: pings, positions, chips, cards, a state and a player arrival.
std::string mixedStream(int repeats, int* frames) {
    std::vector<std::string> kinds;
    {
        auto* p = new PacketOf<packetType::Ping>(packetType::Ping);
        p->createMessageFromStruct();
        kinds.push_back(frameOf(p));
    }
    {
        auto* p = new PacketOf<packetType::PlayerChips>(packetType::PlayerChips);
        p->get<0>() = 7;
        p->get<2>() = 100;
        p->get<3>() = 5000;
        p->createMessageFromStruct();
        kinds.push_back(frameOf(p));
    }
    {
        auto* p = new PacketOf<packetType::BoardCards>(packetType::BoardCards);
        p->get<2>() = {3, {1, 14, 27}};
        p->createMessageFromStruct();
        kinds.push_back(frameOf(p));
    }
    {
        auto* p = new PacketOf<packetType::State>(packetType::State);
        p->setText<2>("flop");
        p->createMessageFromStruct();
        kinds.push_back(frameOf(p));
    }
    {
        auto* p = new PacketOf<packetType::PlayerArrive>(packetType::PlayerArrive);
        p->setText<2>("Someone");
        p->setText<3>("avatar/123.png");
        p->setText<4>("de");
        p->setText<5>("");
        p->createMessageFromStruct();
        kinds.push_back(frameOf(p));
    }
    std::string stream;
    *frames = 0;
    for (int i = 0; i < repeats; ++i)
        for (const auto& k : kinds) {
            stream += k;
            ++*frames;
        }
    return stream;
}

// Reassembly and the factory, in reads of 4096 bytes as the socket delivers them.
void BM_ReassemblyAndFactory(benchmark::State& state) {
    int frames = 0;
    const std::string stream = mixedStream(2000, &frames);
    auto* factory = TCPPacketFactory::sharedTCPPacketFactory();
    FrameReassembler reassembler([factory](const char* f, unsigned) {
        const auto header = PacketParser::parseHeader(f);
        factory->createPacketForIDWithMessage(header.type, f + wire::kFrameHeaderSize, header.length)
            ->release();
    });
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += 4096)
            reassembler.preParseForPackets(stream.data() + at,
                                           static_cast<unsigned>(std::min<size_t>(4096, stream.size() - at)));
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(frames) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReassemblyAndFactory)->Unit(benchmark::kMillisecond);

class Counter : public engine::Ref {
  public:
    long seen = 0;
};

// The whole receive path: parsing, the hand-over through the action queue, and delivery by name to
// an observer of every packet type in the stream, on the main thread.
void BM_ReceiveToMainThreadObserver(benchmark::State& state) {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    auto* director = engine::Director::getInstance();
    if (!director->getRunningScene()) director->runWithScene(engine::Scene::create());
    GameNodeActionDistributor::sharedGameNodeActionDistributor();
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    auto counter = engine::RefPtr<Counter>::adopt(new Counter());
    for (auto type : {packetType::Ping, packetType::PlayerChips, packetType::BoardCards, packetType::State,
                      packetType::PlayerArrive})
        centre->addObserver(
            counter.get(), [c = counter.get()](engine::Ref*) { ++c->seen; },
            TCPNotificationCenter::packetNotificationName(type), nullptr);
    int frames = 0;
    const std::string stream = mixedStream(200, &frames);
    FrameReassembler reassembler([](const char* f, unsigned n) { PacketParser().parseMessage(f, n); });
    for (auto _ : state) {
        reassembler.preParseForPackets(stream.data(), static_cast<unsigned>(stream.size()));
        director->mainLoop(1 / 60.f);
    }
    // What the last frames queued starts on the next ones.
    for (int i = 0; i < 3; ++i) director->mainLoop(1 / 60.f);
    centre->removeAllObservers(counter.get());
    if (counter->seen != long(frames) * state.iterations()) state.SkipWithError("lost packets");
    state.counters["frames/s"] =
        benchmark::Counter(double(frames) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiveToMainThreadObserver)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
