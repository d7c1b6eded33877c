#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AndroidGameCallback.h"
#include "EntryBinding.h"
#include "FrameLoop.h"
#include "PlatformEntryReceiver.h"
#include "ScreenTest.h"
#include "engine/FileUtils.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/UserDefault.h"
#include "frame/BuildSettings.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "popups/MessageBoxPopup.h"
#include "rest/RestNotificationCenter.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "standin/JvmTestHost.h"
#include "webapisim/WebApiSimulator.h"

using standin::JvmTestHost;

namespace {

/// The root of the fixture scene: records the dates the bridge hands it.
class DateScreen : public ZelvaroScreen {
  public:
    DateScreen() { setScreenName("DateScreen"); }
    // Keeps the leading value as well as the date, so the date test can compare the whole row {0,
    // 1990, 10, 24}.
    void handleDatePickerUpdate(unsigned zero, unsigned a, unsigned b, unsigned c) override {
        dates.push_back({zero, a, b, c});
    }
    // One row per call, so the size also shows whether a date arrived twice.
    std::vector<std::vector<unsigned>> dates;
};
// SetUp registers it as "FixtureScreen"; the cast in showDateScreen() fails if the scene's root
// was made by any other loader.
class DateScreenLoader : public ZelvaroScreenLoader<DateScreenLoader, DateScreen> {};

// JNI descriptor of one Java string. Two of them and a boolean give
// "(Ljava/lang/String;Ljava/lang/String;Z)Z" in errorEntry().
constexpr const char* kS = "Ljava/lang/String;";

/// Entries delivered by the stand-in, from the Java main thread or from a platform thread, to the
/// app's receiver as start-up installs it.
class PlatformEntryReceiverTest : public zelvaro::test::ScreenTest,
                                  public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(zelvaro::test::entriesBound());
        ScreenTest::SetUp();
        // A null result must not reach the std::string constructor below, so the fatal assertion
        // leaves SetUp first.
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        engine::FileUtils::getInstance().addSearchPath(std::string(source) + "/tests/fixtures/screens/");
        engine::NodeLoaderLibrary::getInstance()->registerNodeLoader("FixtureScreen",
                                                                     DateScreenLoader::loader());
        auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
        configuration->setGameCallback(Zelvaro::AndroidGameCallback::create());
        // The deep-link test needs a session that is not logged in, and this object is shared, so
        // a value left by another test would carry over.
        SessionValues::sharedSessionValues()->loggedIn = false;
        Zelvaro::PlatformEntryReceiver::install();
        JvmTestHost::reset();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: first the handler, then the callback it was installed after,
        // and the scene last.
        Zelvaro::PlatformEntries::setHandler(nullptr);
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        ScreenTest::TearDown();
    }

    // Becomes the last argument of each entry, the Z that closes the parameter list.
    bool onPlatformThread() const { return GetParam(); }
    // Returns null, with a failure recorded, when the root is not a DateScreen. EXPECT does not
    // end the calling test, so callers assert on the result before they use it.
    DateScreen* showDateScreen() {
        auto* screen = dynamic_cast<DateScreen*>(showScene("PlainScreen.ccbi"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Finds the box by its dynamic type; null means that there is none below the given node, which
    // some tests expect.
    static MessageBoxPopup* messageBoxOf(engine::Node* screen) {
        return dynamic_cast<MessageBoxPopup*>(
            find(screen, [](engine::Node* n) { return dynamic_cast<MessageBoxPopup*>(n) != nullptr; }));
    }
    // An empty optional is passed as a Java null, which differs from an empty string. The
    // signature built here must match the argument order: title, message, thread flag.
    bool errorEntry(const std::optional<std::string>& title, const std::optional<std::string>& message) {
        const std::string s = kS;
        return JvmTestHost::callEntry("handleErrorMessage", ("(" + s + s + "Z)Z").c_str(),
                                      JvmTestHost::string(title), JvmTestHost::string(message),
                                      onPlatformThread());
    }
};

TEST_P(PlatformEntryReceiverTest, AnErrorShowsAMessageBoxWithOkOnTheCurrentScreenAtTheNextFrame) {
    DateScreen* screen = showDateScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(errorEntry(std::nullopt, std::nullopt));
    EXPECT_EQ(messageBoxOf(screen), nullptr) << "the entry only hands its work over";
    frame();
    MessageBoxPopup* box = messageBoxOf(screen);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "");
    EXPECT_EQ(box->getText(), "");
    frame();
    ASSERT_NE(box->getOkButton(), nullptr);
    EXPECT_EQ(box->getOkButton()->getCurrentTitle(), "OK");
    // The first box has to go, or messageBoxOf() could find it again and the second error would be
    // compared with the old texts.
    box->removeFromParent();

    // The umlauts and the dash lie outside ASCII, so equal texts in the box show that they survive
    // the way through Java strings.
    ASSERT_TRUE(errorEntry("Verbindung", "Zeitüberschreitung – später"));
    frame();
    box = messageBoxOf(screen);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "Verbindung");
    EXPECT_EQ(box->getText(), "Zeitüberschreitung – später");
}

TEST_P(PlatformEntryReceiverTest, AnErrorWithoutACurrentScreenShowsNothing) {
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreenSilently(nullptr);
    // The entry returns true even with no screen: the result says that the work was taken over,
    // not that something was shown.
    ASSERT_TRUE(errorEntry("t", "m"));
    // One frame more than the box needs in the test above, so a late one would be noticed too.
    frames(2);
    EXPECT_EQ(messageBoxOf(engine::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_P(PlatformEntryReceiverTest, ADeepLinkBeforeLoginIsStored) {
    // The store is shared, and the test runs once per calling thread; without this, the path left
    // by the first run would satisfy the last check of the second.
    engine::UserDefault::getInstance().setStringForKey("incoming_intent_path", "");
    const std::string s = kS;
    ASSERT_TRUE(JvmTestHost::callEntry("handleIntent", ("(" + s + "Z)Z").c_str(),
                                       JvmTestHost::string("shop/avatar"), onPlatformThread()));
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("incoming_intent_path", ""), "");
    frame();
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("incoming_intent_path", ""), "shop/avatar");
}

TEST_P(PlatformEntryReceiverTest, ADateReachesTheCurrentScreenOneActionStepAfterItsDelivery) {
    DateScreen* screen = showDateScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(
        JvmTestHost::callEntry("handleDatePickerUpdate", "(IIIZ)Z", 1990, 10, 24, onPlatformThread()));
    frame();  // delivery: the instant call is started on the screen node
    EXPECT_TRUE(screen->dates.empty());
    frame();  // the screen's next action step
    // The entry carries three ints only; the leading 0 is added on the way to the screen.
    EXPECT_EQ(screen->dates, (std::vector<std::vector<unsigned>>{{0, 1990, 10, 24}}));
    // Further action steps must not deliver the same date again.
    frames(3);
    EXPECT_EQ(screen->dates.size(), 1u);
}

TEST_P(PlatformEntryReceiverTest, ADateWithoutACurrentScreenGoesNowhere) {
    DateScreen* screen = showDateScreen();
    ASSERT_NE(screen, nullptr);
    // The screen was shown but is no longer the current one, so its empty list shows that the
    // receiver goes by the configuration's current screen.
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreenSilently(nullptr);
    ASSERT_TRUE(JvmTestHost::callEntry("handleDatePickerUpdate", "(IIIZ)Z", 1, 2, 3, onPlatformThread()));
    frames(3);
    EXPECT_TRUE(screen->dates.empty());
}

INSTANTIATE_TEST_SUITE_P(CallingThread, PlatformEntryReceiverTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PlatformThread" : "MainThread"; });

// A file that cannot be opened gives an empty string and no error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Counts the web-API client's results of one kind.
class ResultCounter : public engine::Ref {
  public:
    void handle(engine::Ref*) { ++count; }
    int count = 0;
};

/// The push token against the web-API simulator on loopback.
class PushTokenTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(zelvaro::test::entriesBound());
        zelvaro::test::ensureRunningScene();
        GameNodeActionDistributor::installAsMainThreadQueue();
        webapisim::WebApiSimulator::Options options;
        options.certificateFile = ZELVARO_SIM_SERVER_CERT;
        options.privateKeyFile = ZELVARO_SIM_SERVER_KEY;
        options.fixtureJson =
            readFile(std::string(std::getenv("ZELVARO_SOURCE_DIR")) + "/tests/fixtures/rest/webapi.json");
        m_sim = std::make_unique<webapisim::WebApiSimulator>(options);
        ASSERT_TRUE(m_sim->start()) << m_sim->lastError();
        auto& settings = BuildSettings::sharedBuildSettings();
        // Read only after start() has succeeded, so that the client's request goes to the running
        // simulator; the CA bundle lets the client verify the simulator's certificate.
        settings.setWebApiBaseAddress(m_sim->baseAddress());
        settings.setCaBundlePath(ZELVARO_SIM_CA_CERT);
        settings.setTransferLimits(5, 1, 2);
        // Shared by both parameter runs: a token left from the first would break the check that a
        // null token leaves this empty.
        SessionValues::sharedSessionValues()->pushDeviceToken.clear();
        Zelvaro::PlatformEntryReceiver::install();
        m_results = engine::RefPtr<ResultCounter>::adopt(new ResultCounter());
        RestNotificationCenter::sharedNotificationCenter()->addObserverForPostType(
            m_results.get(), callfuncO_selector(ResultCounter::handle), postType::UpdatePushTags, nullptr);
    }
    void TearDown() override {
        // The centre was given a plain pointer, so the observer is removed before m_results lets
        // go of the object.
        RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_results.get());
        Zelvaro::PlatformEntries::setHandler(nullptr);
        // TearDown also runs after a failed assertion in SetUp, when the simulator may not have
        // been made yet.
        if (m_sim) m_sim->stop();
        BuildSettings::sharedBuildSettings().restoreDefaults();
        SessionValues::sharedSessionValues()->pushDeviceToken.clear();
    }
    bool tokenEntry(const std::optional<std::string>& token) {
        return JvmTestHost::callEntry("onDeviceRegistered", "(Ljava/lang/String;Z)Z",
                                      JvmTestHost::string(token), GetParam());
    }

    std::unique_ptr<webapisim::WebApiSimulator> m_sim;
    engine::RefPtr<ResultCounter> m_results;
};

TEST_P(PushTokenTest, ANullTokenDoesNothingAndARealOneIsStoredAndSentAsPushTags) {
    ASSERT_TRUE(tokenEntry(std::nullopt));
    zelvaro::test::runFrame();
    EXPECT_EQ(SessionValues::sharedSessionValues()->pushDeviceToken, "");

    // The bytes C3 A9 are an é in UTF-8; the second escape ends at the n, which is no hex digit.
    ASSERT_TRUE(tokenEntry("apa91-tok\xC3\xA9n"));
    zelvaro::test::runFrame();
    EXPECT_EQ(SessionValues::sharedSessionValues()->pushDeviceToken, "apa91-tok\xC3\xA9n");
    ASSERT_TRUE(m_sim->waitForRequests(1, std::chrono::seconds(20)));
    const auto requests = m_sim->requests();
    ASSERT_EQ(requests.size(), 1u) << "the null token sent nothing";
    EXPECT_NE(requests[0].path.find("user/updatePushTags"), std::string::npos) << requests[0].path;
    // Only the ASCII part is searched for, so the check does not depend on how the é is written in
    // the body.
    EXPECT_NE(requests[0].body.find("apa91-tok"), std::string::npos) << requests[0].body;
    // The client's answer is in before the simulator stops, so no transfer outlives the test.
    EXPECT_TRUE(
        zelvaro::test::runFramesUntil([this] { return m_results->count == 1; }, std::chrono::seconds(20)));
}

INSTANTIATE_TEST_SUITE_P(CallingThread, PushTokenTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PlatformThread" : "MainThread"; });

}  // namespace
