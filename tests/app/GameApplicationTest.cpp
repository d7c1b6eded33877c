/*
 * Takes the application object through launch, first frame, background and return, and checks the
 * shared engine and app objects after each step. A test mounts the fixture package or none before
 * start(), because the launch looks for the start prompt there, and then steps the frames by hand.
 * The prompt's root screen records the life-cycle calls it gets, which makes their order visible.
 * A second, parameterised fixture ties the frame height to scale, folders and font sizes. Session
 * handler and platform handler outlast the application object, so they are detached after each
 * test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AndroidGameCallback.h"
#include "EntryBinding.h"
#include "PlatformEntries.h"
#include "account/FacebookWrapper.h"
#include "app/AppStartup.h"
#include "app/GameApplication.h"
#include "app/PersistentPacketHandler.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRegistry.h"
#include "engine/Log.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "frame/MainThreadCall.h"
#include "frame/SessionValues.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/ResourceManager.h"
#include "rest/RestNotificationCenter.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "standin/JvmTestHost.h"

using standin::JvmTestHost;

namespace {

// One step of about 16.7 ms, the time handed to the director for a frame.
constexpr float kFrame = 1.f / 60.f;

// Steps the loop by hand. While the app is in the background the call changes nothing, which the
// background test checks through the director's frame count.
void frame() {
    engine::Director::getInstance()->mainLoop(kFrame);
}

/// The fixture start prompt's root: records what the life cycle tells it.
class PromptScreen : public ZelvaroScreen {
  public:
    // The launch test expects this name as the argument of the analytics call.
    PromptScreen() { setScreenName("StartScreenPrompt"); }
    // Notes the call before passing it on, so the list keeps the order of arrival even if the base
    // class should cause another recorded call.
    void appEnterBackground() override {
        told.push_back("background");
        ZelvaroScreen::appEnterBackground();
    }
    void appEnterForeground() override {
        told.push_back("foreground");
        ZelvaroScreen::appEnterForeground();
    }
    // Unlike the two calls above, this one is expected only after frames have run, not on return
    // from enterForeground().
    void delayedAppEnterForeground(float dt) override {
        told.push_back("refresh");
        ZelvaroScreen::delayedAppEnterForeground(dt);
    }
    // Compared as a whole, so a repeated or missing call fails as surely as a wrong order.
    std::vector<std::string> told;
};
// Registered under the class name of the prompt's root, so that the launch builds a PromptScreen
// and runningPrompt() can cast to it.
class PromptScreenLoader : public ZelvaroScreenLoader<PromptScreenLoader, PromptScreen> {};

// Keeps each token it is told of, the empty one included, so a test can see that clearing a token
// is announced too.
class RecordingDelegate : public FacebookWrapperDelegate {
  public:
    void onSetAccessToken(std::string token) override { tokens.push_back(token); }
    std::vector<std::string> tokens;
};

/// Launches as the renderer's first surface does, on a package holding only the fixture start
/// prompt ("CCBuilderScreens/StartScreenPrompt.ccbi", root class "FixtureScreen"), or on none.
class GameApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(zelvaro::test::entriesBound());
        JvmTestHost::reset();
        // The recorded calls are kept across tests; cleared here, the last one speaks for the
        // current test.
        engine::SoundEngine::clearRecordedCalls();
        // Must happen before start(), which reads the prompt's scene file through the registered
        // loaders.
        engine::NodeLoaderLibrary::getInstance()->registerNodeLoader("FixtureScreen",
                                                                     PromptScreenLoader::loader());
    }
    void TearDown() override {
        // There may be no handler if a test ended before its launch made one.
        if (auto* handler = AppStartup::sessionHandler()) handler->unregisterObservers();
        // The launch test's delegate is a local object that is gone by now, so the shared wrapper
        // must not keep its address.
        FacebookWrapper::sharedFacebookWrapper()->setDelegate(nullptr);
        Zelvaro::PlatformEntries::setHandler(nullptr);
        JvmTestHost::reset();
    }

    // A failed assertion leaves only this helper; the test body goes on with the failure recorded.
    static void mountPromptPackage() {
        ASSERT_TRUE(engine::FileUtils::getInstance().setPackagePath(ZELVARO_PROMPT_PACKAGE));
    }
    static void mountNoPackage() { ASSERT_TRUE(engine::FileUtils::getInstance().setPackagePath("")); }
    // Looks at the scene's first child only. Null covers three cases: no running scene, an empty
    // scene, or a first child of another class.
    static PromptScreen* runningPrompt() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<PromptScreen*>(scene->getChildren().front());
    }

    // Made anew for each test, whereas the engine objects that it configures are shared.
    GameApplication app;
};

TEST_F(GameApplicationTest, TheLaunchRunsEveryStepAndTheStartPromptRunsFromTheFirstFrame) {
    mountPromptPackage();
    // A settings file of this test's own: no switch stored, then one stored false.
    auto& settings = engine::UserDefault::getInstance();
    const std::string file = engine::FileUtils::getInstance().getWritablePath() + "launch-settings.xml";
    // An earlier run may have left the file with switches stored in it.
    std::filesystem::remove(file);
    settings.setFilePath(file);
    settings.setBoolForKey("options_sfx", false);
    RecordingDelegate delegate;
    // Set before the delegate is attached, so the delegate does not hear of this token. Its list
    // then holds just the one empty string that the launch sends when it clears the stale token.
    FacebookWrapper::sharedFacebookWrapper()->setAccessToken("stale-token");
    FacebookWrapper::sharedFacebookWrapper()->setDelegate(&delegate);
    JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", "de");
    // Drops the manager so that its list is built again with the region set above: "de" first,
    // then "en".
    qelkit::ResourceManager::resetInstance();

    ASSERT_TRUE(app.start(480.f, 320.f));
    frame();

    EXPECT_TRUE(app.hasLaunched());
    EXPECT_EQ(FacebookWrapper::sharedFacebookWrapper()->getAccessToken(), "");
    EXPECT_EQ(delegate.tokens, std::vector<std::string>{""});
    EXPECT_EQ(qelkit::ResourceManager::getInstance()->getLocalizations(),
              (std::vector<std::string>{"de", "en"}));
    engine::UserDefault stored(file);  // what the next launch reads
    // The fallbacks oppose the expected values, so a switch that was not written cannot pass.
    EXPECT_TRUE(stored.getBoolForKey("options_vibration", false));
    EXPECT_FALSE(stored.getBoolForKey("options_sfx", true)) << "a stored false stays false";
    EXPECT_TRUE(stored.getBoolForKey("options_chat", false));

    PersistentPacketHandler* handler = AppStartup::sessionHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(RestNotificationCenter::sharedNotificationCenter()->isObserving(
        handler, RestNotificationCenter::notificationName(postType::Login)));
    EXPECT_TRUE(TCPNotificationCenter::sharedNotificationCenter()->isObserving(
        handler, TCPNotificationCenter::packetNotificationName(packetType::Ping)));

    // The bridge outlives the frame's release of its creating reference.
    engine::AutoreleasePool::shared().drain();
    auto* bridge = dynamic_cast<Zelvaro::AndroidGameCallback*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback());
    ASSERT_NE(bridge, nullptr);
    // Calling through the bridge after the drain proves more than a pointer that is not null: the
    // call has to arrive on the Java side, and once.
    bridge->vibrate();
    EXPECT_EQ(JvmTestHost::calls("vibrate").size(), 1u);

    PromptScreen* prompt = runningPrompt();
    ASSERT_NE(prompt, nullptr) << "the start prompt is the running scene";
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen(), prompt);
    const auto logged = JvmTestHost::calls("logGoogleAnalyticsScreen");
    // One screen became current, so one line is due; a second would mean that the prompt was
    // announced twice.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].args, (std::vector<std::optional<std::string>>{"StartScreenPrompt"}));

    // Each post gets a frame of its own, so reaching 2 takes a queue that runs in both.
    int steps = 0;
    MainThreadCall::post([&] { ++steps; });
    frame();
    MainThreadCall::post([&] { ++steps; });
    frame();
    EXPECT_EQ(steps, 2) << "the action queue steps each frame";

    EXPECT_EQ(engine::FontRegistry::getInstance().getFontNames(),
              (std::vector<std::string>{"default_small", "default", "normal", "bold"}));
    for (const char* name : {"default_small", "default", "normal", "bold"}) {
        const auto* font = engine::FontRegistry::getInstance().getFont(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->color, 0xFFFFFFFFu);
        EXPECT_EQ(font->style, engine::FontRegistry::Style::Plain);
        EXPECT_EQ(font->strokeSize, 0.f);
        EXPECT_EQ(font->faceIndex, 0);
    }
}

TEST_F(GameApplicationTest, AMissingStartPromptStillLaunchesAndRunsTheEmptySceneWithOneErrorLine) {
    mountNoPackage();
    // Must exist before start() in order to catch the lines of the launch.
    engine::LogCapture log;
    ASSERT_TRUE(app.start(480.f, 320.f));
    frame();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getChildren().empty());
    std::size_t errors = 0;
    // Counts only error lines that name the prompt's file, so other messages do not matter; the
    // missing file has to be reported exactly once.
    for (const auto& line : log.lines())
        if (line.priority == engine::LogPriority::Error &&
            line.text.find("StartScreenPrompt.ccbi") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1u);
}

TEST_F(GameApplicationTest, AnEntryDeliveredBeforeTheLaunchReachesTheReceiverAtTheFirstFrame) {
    mountPromptPackage();
    engine::UserDefault::getInstance().setStringForKey("incoming_intent_path", "");
    // Without a login the path is stored, which is what the checks below read; the flag is shared
    // and may be set from elsewhere.
    SessionValues::sharedSessionValues()->loggedIn = false;
    // No launch has happened yet, so the entry must be kept until the receiver is there. The
    // closing true sends it from a platform thread.
    ASSERT_TRUE(JvmTestHost::callEntry("handleIntent", "(Ljava/lang/String;Z)Z",
                                       JvmTestHost::string("tourney/list"), true));
    ASSERT_TRUE(app.start(480.f, 320.f));
    // start() alone does not deliver the kept entry; the key stays empty until a frame runs.
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("incoming_intent_path", ""), "");
    frame();
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("incoming_intent_path", ""), "tourney/list");
}

TEST_F(GameApplicationTest,
       BackgroundStopsTheLoopEndsSoundAndTellsTheScreenWhichRefreshesAFrameAfterComingBack) {
    mountPromptPackage();
    ASSERT_TRUE(app.start(480.f, 320.f));
    frame();
    PromptScreen* prompt = runningPrompt();
    ASSERT_NE(prompt, nullptr);
    auto* director = engine::Director::getInstance();
    ASSERT_TRUE(director->isAnimating());

    app.enterBackground();
    EXPECT_FALSE(director->isAnimating());
    const auto sound = engine::SoundEngine::recordedCalls();
    ASSERT_FALSE(sound.empty());
    // Earlier sound calls are allowed; ending the sound has to be the last of them.
    EXPECT_EQ(sound.back().kind, engine::SoundEngine::Call::Kind::End);
    EXPECT_EQ(prompt->told, std::vector<std::string>{"background"});
    // Taken after the stop, so the frame() that follows must leave the count as it is.
    const unsigned long framesBefore = director->getTotalFrames();
    frame();
    EXPECT_EQ(director->getTotalFrames(), framesBefore) << "no frame runs in the background";

    app.enterForeground();
    EXPECT_TRUE(director->isAnimating());
    // The screen hears of the return at once, while the refresh is still outstanding.
    EXPECT_EQ(prompt->told, (std::vector<std::string>{"background", "foreground"}));
    frame();
    frame();
    // Exactly one refresh is allowed within the two frames.
    EXPECT_EQ(prompt->told, (std::vector<std::string>{"background", "foreground", "refresh"}));
}

TEST_F(GameApplicationTest, BackgroundBeforeAnyScreenIsCurrentTellsNobody) {
    mountNoPackage();
    ASSERT_TRUE(app.start(480.f, 320.f));
    // Leaves enterBackground() without a screen to tell; stopping the loop and ending the sound
    // must still work.
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreenSilently(nullptr);
    // A static flag that an earlier test may have left true. Its staying false is the sign that no
    // screen's background code ran.
    ZelvaroScreen::appWasInBackground = false;
    app.enterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    const auto sound = engine::SoundEngine::recordedCalls();
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(sound.back().kind, engine::SoundEngine::Call::Kind::End);
    EXPECT_FALSE(ZelvaroScreen::appWasInBackground);
    app.enterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

// The heights sit on both sides of each limit: 340 is still small and 341 medium, 480 still medium
// and 481 large. The unnamed namespace keeps the struct apart from others of this name.
struct TierCase {
    float frameHeight;
    float scale;
    const char* graphicsFolder;
    const char* sceneFolder;
    int smallFont;
    int font;
};

// Does not derive from GameApplicationTest, so none of its tear-down applies and the test body
// detaches both handlers itself.
class GameApplicationTierTest : public ::testing::TestWithParam<TierCase> {};

TEST_P(GameApplicationTierTest, TheFrameSetBeforeTheLaunchChoosesTierScaleSearchPathsAndFontSizes) {
    const TierCase& c = GetParam();
    ASSERT_TRUE(engine::FileUtils::getInstance().setPackagePath(""));
    GameApplication app;
    // The width merely follows, 480 for a height of 320; the height decides the tier.
    ASSERT_TRUE(app.start(c.frameHeight * 1.5f, c.frameHeight));
    // Compared exactly: 1 and 2.5 have exact float values, and for the medium tier the expected
    // value comes from the same float division.
    EXPECT_EQ(engine::Director::getInstance()->getContentScaleFactor(), c.scale);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{c.graphicsFolder, c.sceneFolder, "CCBuilderScreens",
                                        "CCBuilderTableCells", "sfx", "fonts"}));
    auto& fonts = engine::FontRegistry::getInstance();
    // Sizes are whole numbers with the fraction dropped: 8 times 1.667 gives 13, and 10 times
    // gives 16.
    EXPECT_EQ(fonts.getFont("default_small")->size, c.smallFont);
    EXPECT_EQ(fonts.getFont("default")->size, c.font);
    EXPECT_EQ(fonts.getFont("normal")->size, c.font);
    EXPECT_EQ(fonts.getFont("bold")->size, c.font);
    EXPECT_EQ(fonts.getFont("bold")->file, "Open Sans Bold.ttf");
    if (auto* handler = AppStartup::sessionHandler()) handler->unregisterObservers();
    Zelvaro::PlatformEntries::setHandler(nullptr);
}

constexpr float kMediumScale = 800.f / 480.f;  // single precision, as the tier computes it
// No name generator is given, so the cases appear in the results under their index, 0 to 5.
INSTANTIATE_TEST_SUITE_P(
    Tiers, GameApplicationTierTest,
    ::testing::Values(
        TierCase{320.f, 1.f, "CCBuilderGFX/resources-small", "ccbResources/resources-small", 8, 10},
        TierCase{340.f, 1.f, "CCBuilderGFX/resources-small", "ccbResources/resources-small", 8, 10},
        TierCase{341.f, kMediumScale, "CCBuilderGFX/resources-medium", "ccbResources/resources-medium", 13,
                 16},
        TierCase{480.f, kMediumScale, "CCBuilderGFX/resources-medium", "ccbResources/resources-medium", 13,
                 16},
        TierCase{481.f, 2.5f, "CCBuilderGFX/resources-large", "ccbResources/resources-large", 20, 25},
        TierCase{800.f, 2.5f, "CCBuilderGFX/resources-large", "ccbResources/resources-large", 20, 25}));

}  // namespace
