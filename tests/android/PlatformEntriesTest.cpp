/*
 * Checks the way from a Java callback to the handler: an entry may be called on the main thread or
 * on another one, yet its work must reach the handler on the main thread, in a later frame. A
 * recording handler turns each call into text, so order and arguments are compared in one step.
 * The later tests swap or install the engine's hand-off and check that work from several sources
 * keeps a single order. Handler and hand-off are global, so each test puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EntryBinding.h"
#include "FrameLoop.h"
#include "JniEntries.h"
#include "PlatformEntries.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Thread.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/MainThreadCall.h"
#include "standin/JvmTestHost.h"

using standin::JvmTestHost;
using zelvaro::test::entriesBound;

namespace {

/// Records what reaches the handler, as "name(arg,arg)", and whether it came on the main thread.
class RecordingHandler : public Zelvaro::PlatformEntryHandler {
  public:
    void handleErrorMessage(const std::string& title, const std::string& message) override {
        add("handleErrorMessage(" + title + "," + message + ")");
    }
    void handleIntent(const std::string& path) override { add("handleIntent(" + path + ")"); }
    void handleDatePickerUpdate(int a, int b, int c) override {
        add("handleDatePickerUpdate(" + std::to_string(a) + "," + std::to_string(b) + "," +
            std::to_string(c) + ")");
    }
    void onDeviceRegistered(const std::string& token) override { add("onDeviceRegistered(" + token + ")"); }
    void handleFacebookLogin(const std::string& token) override { add("handleFacebookLogin(" + token + ")"); }
    void handleFacebookMessage(const std::string& title, const std::string& text) override {
        add("handleFacebookMessage(" + title + "," + text + ")");
    }
    void handleChatMessageUpdate(const std::string& text) override {
        add("handleChatMessageUpdate(" + text + ")");
    }

    std::vector<std::string> received;
    // Once false it stays false, so one call on a wrong thread is still visible at the end of a
    // test.
    bool allOnMainThread = true;

  private:
    // The list has no lock, which suffices as long as the handler is called on the main thread, as
    // the flag checks.
    void add(std::string what) {
        allOnMainThread = allOnMainThread && engine::isMainThread();
        received.push_back(std::move(what));
    }
};

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

/// Puts the engine's own hand-off and no handler back, whatever the test did.
struct EntriesReset {
    ~EntriesReset() {
        scheduler()->setMainThreadHandOff(nullptr);
        Zelvaro::PlatformEntries::setHandler(nullptr);
    }
};

// Each test runs twice. The parameter is true when the entries are called on a platform thread and
// false when they are called on the main thread.
class PlatformEntriesTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(entriesBound());
        Zelvaro::PlatformEntries::setHandler(&m_handler);
        // The frame delivers old work to this handler, and the clear afterwards removes it from
        // the record; the other way round it would remain.
        frame();  // nothing left over from an earlier test
        m_handler.received.clear();
    }
    // The handler is a member of the fixture, so its address is withdrawn before the fixture is
    // destroyed.
    void TearDown() override { Zelvaro::PlatformEntries::setHandler(nullptr); }

    static void frame() { engine::Director::getInstance()->mainLoop(1 / 60.f); }
    static jobject str(const std::optional<std::string>& s) { return JvmTestHost::string(s); }
    bool onPlatformThread() const { return GetParam(); }

    RecordingHandler m_handler;
};

constexpr const char* kS = "Ljava/lang/String;";

// Signatures are put together from the pieces: with two texts the result is
// (Ljava/lang/String;Ljava/lang/String;Z)Z. The last Z before the bracket is the thread choice for
// the host and not an argument of the entry.
TEST_P(PlatformEntriesTest, EveryEntryReachesTheHandlerOnTheMainThreadAtTheNextFrame) {
    const bool t = onPlatformThread();
    const std::string s = kS;
    ASSERT_TRUE(JvmTestHost::callEntry("handleErrorMessage", ("(" + s + s + "Z)Z").c_str(), str("Fehler"),
                                       str("Verbindung verloren – später"), t));
    ASSERT_TRUE(JvmTestHost::callEntry("handleIntent", ("(" + s + "Z)Z").c_str(), str("tourney/play/17"), t));
    ASSERT_TRUE(JvmTestHost::callEntry("handleDatePickerUpdate", "(IIIZ)Z", 1990, 11, 24, t));
    ASSERT_TRUE(JvmTestHost::callEntry("onDeviceRegistered", ("(" + s + "Z)Z").c_str(), str("tok-1"), t));
    ASSERT_TRUE(JvmTestHost::callEntry("handleFacebookLogin", ("(" + s + "Z)Z").c_str(), str("fb-token"), t));
    ASSERT_TRUE(JvmTestHost::callEntry("handleFacebookMessage", ("(" + s + s + "Z)Z").c_str(), str("Hi"),
                                       str("Text"), t));
    ASSERT_TRUE(JvmTestHost::callEntry("handleChatMessageUpdate", ("(" + s + "Z)Z").c_str(),
                                       str("gg \xF0\x9F\x98\x80"), t));

    EXPECT_TRUE(m_handler.received.empty()) << "entries hand their work over; they never act at once";
    frame();
    const std::vector<std::string> expected = {
        "handleErrorMessage(Fehler,Verbindung verloren – später)",
        "handleIntent(tourney/play/17)",
        "handleDatePickerUpdate(1990,11,24)",
        "onDeviceRegistered(tok-1)",
        "handleFacebookLogin(fb-token)",
        "handleFacebookMessage(Hi,Text)",
        "handleChatMessageUpdate(gg \xF0\x9F\x98\x80)",
    };
    // Comparing the whole list also checks the order, which must match the order of the calls
    // above.
    EXPECT_EQ(m_handler.received, expected);
    EXPECT_TRUE(m_handler.allOnMainThread);
}

// Four calls are made and two arrive. An error message or a chat text may be empty, so null
// becomes an empty string there; an intent or a device token without a value is dropped.
TEST_P(PlatformEntriesTest, NullTextsAreEmptyOrDropped) {
    const bool t = onPlatformThread();
    const std::string s = kS;
    ASSERT_TRUE(
        JvmTestHost::callEntry("handleErrorMessage", ("(" + s + s + "Z)Z").c_str(), nullptr, nullptr, t));
    ASSERT_TRUE(JvmTestHost::callEntry("handleIntent", ("(" + s + "Z)Z").c_str(), nullptr, t));
    ASSERT_TRUE(JvmTestHost::callEntry("onDeviceRegistered", ("(" + s + "Z)Z").c_str(), nullptr, t));
    ASSERT_TRUE(JvmTestHost::callEntry("handleChatMessageUpdate", ("(" + s + "Z)Z").c_str(), nullptr, t));
    frame();
    const std::vector<std::string> expected = {"handleErrorMessage(,)", "handleChatMessageUpdate()"};
    EXPECT_EQ(m_handler.received, expected);
}

// The last argument names the two runs after the thread, so a failure report shows the thread in
// place of a bare index.
INSTANTIATE_TEST_SUITE_P(CallingThread, PlatformEntriesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PlatformThread" : "MainThread"; });

TEST(PlatformEntriesHandOff, WorkGoesThroughTheEnginesMainThreadHandOff) {
    ASSERT_TRUE(entriesBound());
    EntriesReset reset;
    std::vector<std::function<void()>> queued;
    // The replacement stores the work and does not run it, so the test decides when it happens.
    scheduler()->setMainThreadHandOff([&](std::function<void()> work) { queued.push_back(std::move(work)); });
    RecordingHandler handler;
    Zelvaro::PlatformEntries::setHandler(&handler);
    ASSERT_TRUE(JvmTestHost::callEntry("handleIntent", "(Ljava/lang/String;Z)Z",
                                       JvmTestHost::string("table/list"), false));
    // The engine's own hand-off is back before the frame runs. The entry's work stays in the local
    // list, which shows that it went through the replacement and not through another queue.
    scheduler()->setMainThreadHandOff(nullptr);
    ASSERT_EQ(queued.size(), 1u);
    engine::Director::getInstance()->mainLoop(1 / 60.f);
    EXPECT_TRUE(handler.received.empty());
    // Only running the stored function by hand lets the intent reach the handler.
    queued[0]();
    EXPECT_EQ(handler.received, std::vector<std::string>{"handleIntent(table/list)"});

    // Without a handler the work is dropped.
    Zelvaro::PlatformEntries::setHandler(nullptr);
    ASSERT_TRUE(
        JvmTestHost::callEntry("handleIntent", "(Ljava/lang/String;Z)Z", JvmTestHost::string("x"), false));
    engine::Director::getInstance()->mainLoop(1 / 60.f);
    // The count is still 1, from the first intent; the second one found no handler and is not kept
    // for later.
    EXPECT_EQ(handler.received.size(), 1u);
}

/// The hand-offs as start-up routes them: the app's queue carries every one.
class MainThreadOrderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(entriesBound());
        zelvaro::test::ensureRunningScene();
        // Has to come before the hand-overs of the test, as it sends them all into one queue; the
        // frame below then clears out older work.
        GameNodeActionDistributor::installAsMainThreadQueue();
        Zelvaro::PlatformEntries::setHandler(&m_handler);
        zelvaro::test::runFrame();
    }

    RecordingHandler m_handler;
    // Declared after the handler and therefore destroyed before it, so the global pointer is
    // cleared while the handler still exists.
    EntriesReset m_reset;
};

TEST_F(MainThreadOrderTest, AWorkersHandOversArriveInTheirOrderWhicheverWayTheyWent) {
    std::vector<int> order;
    // The worker only queues. The functions it posts write to the list later, on the main thread,
    // so the list needs no lock. The three ways take turns: 0 goes by the first, 1 by the second,
    // 2 by the third, 3 by the first again, which gives 100 each.
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i) {
            auto record = [&order, i] { order.push_back(i); };
            if (i % 3 == 0)
                MainThreadCall::post(record);  // a server result
            else if (i % 3 == 1)
                Zelvaro::PlatformEntries::post(record);  // an Android callback
            else
                scheduler()->performFunctionInMainThread(record);  // a picture download
        }
    });
    // Joining first makes sure that all 300 are queued, so a single frame can deliver them.
    worker.join();
    zelvaro::test::runFrame();
    std::vector<int> expected(300);
    for (int i = 0; i < 300; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(order, expected);
}

TEST_F(MainThreadOrderTest, AnEntryFromThePlatformThreadKeepsItsPlaceAmongQueuedResults) {
    // The three hand-overs come from three threads, one after another: this one, the platform
    // thread and the worker. The expected order holds only if the entry has queued its work by the
    // time callEntry returns.
    MainThreadCall::post([this] { m_handler.received.push_back("result before"); });
    ASSERT_TRUE(JvmTestHost::callEntry("handleIntent", "(Ljava/lang/String;Z)Z",
                                       JvmTestHost::string("table/play"), true));
    std::thread worker(
        [this] { MainThreadCall::post([this] { m_handler.received.push_back("result after"); }); });
    worker.join();
    zelvaro::test::runFrame();
    EXPECT_EQ(m_handler.received,
              (std::vector<std::string>{"result before", "handleIntent(table/play)", "result after"}));
    // The flag covers the intent alone, as the two results are pushed into the list directly and
    // bypass the check.
    EXPECT_TRUE(m_handler.allOnMainThread);
}

}  // namespace
