#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LinkTestSupport.h"
#include "frame/GameNodeActionDistributor.h"
#include "net/Packet.h"
#include "net/TCPReader.h"

namespace nettest {
namespace {

using Fixture = gameserver::GameServerFixture;

/// Keeps the serial of every user-serial packet delivered, in order.
class SerialLog : public engine::Ref {
  public:
    std::vector<unsigned> serials;
};

class TCPReaderBackPressureTest : public LinkTest {
  protected:
    engine::RefPtr<SerialLog> log = engine::RefPtr<SerialLog>::adopt(new SerialLog());

    void TearDown() override {
        centre()->removeAllObservers(log.get());
        LinkTest::TearDown();
    }

    /// Waits for the I/O thread alone, with the frame loop paused as in the background.
    static bool waitWithoutFrames(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

TEST_F(TCPReaderBackPressureTest, AFloodWhileNoFrameRunsWaitsInTheSocketAndArrivesWholeLater) {
    centre()->addObserver(
        log.get(),
        [this](engine::Ref* object) {
            log->serials.push_back(static_cast<PacketOf<packetType::Serial>*>(object)->get<0>());
        },
        TCPNotificationCenter::packetNotificationName(packetType::Serial), nullptr);
    connectAndGreet();
    for (int i = 0; i < 5; ++i) frame();

    constexpr unsigned kFrames = 60000;  // far more than the bound, in about 420 KB
    std::string flood;
    for (unsigned i = 0; i < kFrames; ++i)
        flood +=
            Fixture::frame(6, bytes({int(i >> 24), int((i >> 16) & 255), int((i >> 8) & 255), int(i & 255)}));
    ASSERT_TRUE(server.sendInBackground(flood));

    auto* reader = TCPReader::sharedTCPReader();
    ASSERT_TRUE(waitWithoutFrames([&] { return reader->isHeldBack(); }, 10000ms));
    // At most one read's frames beyond the bound wait, and the main-thread queue holds no more.
    constexpr std::size_t kMostWaiting = TCPReader::kMaxWaitingFrames + TCPReader::kReceiveBufferSize / 3;
    EXPECT_LE(reader->getWaitingFrames(), kMostWaiting);
    EXPECT_LE(reader->getWaitingBytes(), TCPReader::kMaxWaitingBytes + TCPReader::kReceiveBufferSize);
    EXPECT_LE(GameNodeActionDistributor::sharedGameNodeActionDistributor()->getQueuedCount(),
              2 * kMostWaiting);
    EXPECT_TRUE(log->serials.empty());

    // The loop runs again: every frame arrives, once and in order, and reading goes on.
    ASSERT_TRUE(waitUntil([&] { return log->serials.size() >= kFrames; }, 60000ms));
    ASSERT_EQ(log->serials.size(), kFrames);
    for (unsigned i = 0; i < kFrames; ++i) ASSERT_EQ(log->serials[i], i);
    ASSERT_TRUE(waitUntil([&] { return server.backgroundSendsDone() && reader->getWaitingFrames() == 0; }));
    EXPECT_FALSE(reader->isHeldBack());
}

}  // namespace
}  // namespace nettest
