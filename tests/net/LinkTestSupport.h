/*
 * Lets tests drive the game server link over loopback while they run the engine's frames
 * themselves. The fixture points the shared connection handler at a local server, puts a recording
 * screen in place of the current one and records the connection notifications. Tests connect, pass
 * the greeting and send the role packet, in that order, before they check the frames the client
 * writes. The handler, writer and session are shared objects that outlive a test, so set-up and
 * tear-down bring the link back to a known state.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FrameLoop.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "gameserver/GameServerFixture.h"
#include "net/PacketCatalogue.h"
#include "net/TCPCommunication.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPWriter.h"

namespace nettest {

using namespace std::chrono_literals;

/// Records the names (and packet types) of what the link posts, in order, on the main thread.
class Recorder : public engine::Ref {
  public:
    std::vector<std::string> names;
    // Filled together with names, so the same index belongs to the same notification. The
    // references keep posted objects alive for checks made after the post has ended.
    std::vector<engine::RefPtr<engine::Ref>> objects;

    // The recorder is the observer key, so one removal by that key ends all its observations. The
    // callback holds a bare pointer to it, so that removal must come before the recorder is
    // destroyed.
    void observe(engine::NotificationCenter& centre, const std::string& name) {
        centre.addObserver(
            this,
            [this, name](engine::Ref* object) {
                names.push_back(name);
                objects.emplace_back(object);
            },
            name, nullptr);
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& s : names) n += s == name;
        return n;
    }
};

/// A stand-in of the current screen that records what the link asks of it.
class FakeScreen : public engine::Ref, public ZelvaroScreenInterface {
  public:
    int showRequests = 0;
    int hideRequests = 0;
    std::vector<std::string> replacedWith;
    std::vector<std::string> intents;
    // Bare pointers, with no reference taken: a test may read through them only while something
    // else keeps the message alive.
    std::vector<XMPPJoinMesMessage*> joinMessages;
    const char* name = "";

    const char* getScreenName() const override { return name; }
    void wantToShowNoConnectionPopup() override { ++showRequests; }
    void wantToHideNoConnectionPopup() override { ++hideRequests; }
    void replaceWithSceneFromCCBI(const char* file) override { replacedWith.emplace_back(file); }
    void handleJoinMeMessage(XMPPJoinMesMessage* message) override { joinMessages.push_back(message); }
    void handleIncomingIntent(const std::string& path) override { intents.push_back(path); }
    engine::Ref* getObserverObject() override { return this; }
};

/// The link against a loopback fixture server, with the engine's frames driven by the test.
class LinkTest : public ::testing::Test {
  protected:
    gameserver::GameServerFixture server;
    engine::RefPtr<Recorder> recorder = engine::RefPtr<Recorder>::adopt(new Recorder());
    engine::RefPtr<FakeScreen> screen = engine::RefPtr<FakeScreen>::adopt(new FakeScreen());
    // Handed to the server's waits so that frames go on running meanwhile. The link's main-thread
    // work depends on those frames, and a wait without them could not see its results.
    gameserver::GameServerFixture::Idle idle = [] { frame(); };

    static TCPConnectionHandler* handler() { return TCPConnectionHandler::sharedTCPConnectionHandler(); }
    static TCPNotificationCenter* centre() { return TCPNotificationCenter::sharedNotificationCenter(); }

    void SetUp() override {
        zelvaro::test::ensureRunningScene();
        GameNodeActionDistributor::installAsMainThreadQueue();
        centre();
        // Runs before the recorder observes anything, so notifications posted during this frame
        // are not counted in the test.
        frame();
        // Short, so that a test of reconnecting fits easily within the five-second waits.
        handler()->setReconnectDelay(30ms);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(screen.get());
        for (const char* n :
             {TCPNotificationCenter::kConnectNotification, TCPNotificationCenter::kFailedConnectNotification,
              TCPNotificationCenter::kDisconnectNotification})
            recorder->observe(*centre(), n);
        // The port is read only after the start has succeeded. A failure here ends the set-up, and
        // the test body is not run.
        ASSERT_TRUE(server.start());
        auto* session = SessionValues::sharedSessionValues();
        // Id 11 is also the default of connect(), so the session's server entry and the requested
        // server agree.
        session->cashGameServers = {{11, gameserver::GameServerFixture::host(), server.port()}};
    }

    void TearDown() override {
        // The disconnect is only a request, so frames run until the handler neither wants nor has
        // a connection. Resetting the counter and the writer earlier could let the closing link
        // change them again.
        handler()->publicDisconnect();
        waitUntil([] { return !handler()->isWanted() && !handler()->isConnected(); });
        handler()->resetRetryCounter();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        for (int i = 0; i < 3; ++i) frame();
        // Must precede the end of the fixture, which releases the recorder. The screen is unset
        // below for the same reason.
        centre()->removeAllObservers(recorder.get());
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
    }

    static void frame() { zelvaro::test::runFrame(); }

    /// Runs frames until the condition holds; false after the time-out.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = 5000ms) {
        return zelvaro::test::runFramesUntil(condition, timeout);
    }

    // Only starts the connection. A caller must wait for the handler to report it before relying
    // on it.
    void connect(int serverId = 11) {
        handler()->connnectTo(gameserver::GameServerFixture::host(), server.port(), serverId,
                              TCPConnectionHandler::CashGame);
    }

    /// Connects, greets and checks the greeting answer comes back first.
    void connectAndGreet() {
        connect();
        // A failed assertion leaves only this helper, not the test that called it, so a caller
        // goes on unless it checks for the failure.
        ASSERT_TRUE(server.acceptClient(5000ms, idle));
        ASSERT_TRUE(waitUntil([] { return handler()->isConnected(); }));
        ASSERT_TRUE(server.sendGreeting());
        ASSERT_TRUE(server.expectBytes(gameserver::GameServerFixture::kGreeting, 5000ms, idle));
    }

    /// Sends the role packet and checks it is written next: from then on every frame of this
    /// connection goes out as queued.
    void openSession() {
        TCPCommunication::sharedTCPCommunication()->sendSetRole("PLAY");
        expectNextType(packetType::SetRole);
    }

    void connectAndOpenSession() {
        connectAndGreet();
        openSession();
    }

    /// The next frame the client writes is of that type.
    void expectNextType(int type) {
        // Takes exactly one frame, so an unexpected packet queued ahead of the wanted one fails
        // the check and is not skipped.
        auto written = server.expectFrame(5000ms, idle);
        ASSERT_TRUE(written.has_value()) << "no frame of type " << type;
        // Without the cast a type above 127 could come out negative: 165 would read as -91 where
        // char is signed.
        EXPECT_EQ(static_cast<unsigned char>((*written)[0]), type);
    }
};

/// The link with a session user: user 7 at table 42, auth key "k3y".
class SessionLinkTest : public LinkTest {
  protected:
    TCPCommunication* communication = TCPCommunication::sharedTCPCommunication();

    void SetUp() override {
        // Comes first, as the base starts the server and fills the server list in the same shared
        // session.
        LinkTest::SetUp();
        auto* session = SessionValues::sharedSessionValues();
        session->userId = 7;
        session->currentTableId = 42;
        session->authKey = "k3y";
    }
};

// Takes ints so that values above 127 need no cast at the call, and keeps zero bytes, which a
// string literal would end at.
inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

}  // namespace nettest
