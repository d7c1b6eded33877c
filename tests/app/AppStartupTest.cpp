/*
 * Runs the app's start-up steps singly and as a whole, then reads back what they left in the
 * engine's shared objects. The parameterised test feeds in a frame height and compares scale,
 * search paths and fonts. The others cover the stored option switches, a full run and its
 * repetition, the order of main-thread work, and the session's record requests. The objects
 * outlive each test, so those that call run() unregister the session handler at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/AppStartup.h"
#include "app/NodeLoaderRegistrant.h"
#include "app/PersistentPacketHandler.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRegistry.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/UserDefault.h"
#include "frame/MainThreadCall.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "net/TCPNotificationCenter.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/TableSteps.h"
#include "table/TableScreenSteps.h"

namespace {

// One frame height and what must follow from it. The font sizes are 8 and 10 times the scale with
// the fraction dropped: at 800/480 that is 13.33 and 16.67, so 13 and 16; at 2.5 it is 20 and 25.
struct TierCase {
    float frameHeight;
    const char* graphicsFolder;
    const char* sceneFolder;
    float scale;
    int smallFont;
    int font;
};

// The thresholds are strict: a frame as tall as a tier's reference height keeps that tier.
const TierCase kTiers[] = {
    {320.f, "CCBuilderGFX/resources-small", "ccbResources/resources-small", 1.f, 8, 10},
    {340.f, "CCBuilderGFX/resources-small", "ccbResources/resources-small", 1.f, 8, 10},
    {341.f, "CCBuilderGFX/resources-medium", "ccbResources/resources-medium", 800.f / 480.f, 13, 16},
    {480.f, "CCBuilderGFX/resources-medium", "ccbResources/resources-medium", 800.f / 480.f, 13, 16},
    {481.f, "CCBuilderGFX/resources-large", "ccbResources/resources-large", 2.5f, 20, 25},
    {1080.f, "CCBuilderGFX/resources-large", "ccbResources/resources-large", 2.5f, 20, 25},
};

class AppStartupTierTest : public testing::TestWithParam<TierCase> {};

TEST_P(AppStartupTierTest, FrameHeightChoosesTierScaleSearchPathsAndFontSizes) {
    const TierCase& c = GetParam();
    auto* director = engine::Director::getInstance();
    // Has to precede configureEngine(), which takes the tier from this size. The width only
    // completes a 16:9 frame, for instance about 853 by 480.
    director->setFrameSize(c.frameHeight * 16.f / 9.f, c.frameHeight);

    AppStartup::configureEngine();
    AppStartup::registerFonts();

    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), c.scale);
    EXPECT_EQ(director->getDesignResolutionSize().width, 480.f);
    EXPECT_EQ(director->getResolutionPolicy(), engine::ResolutionPolicy::FixedWidth);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    // Vectors compare by position and length, so the tier's two folders must come first, and paths
    // added to those of an earlier call would fail.
    const std::vector<std::string> paths{c.graphicsFolder,      c.sceneFolder, "CCBuilderScreens",
                                         "CCBuilderTableCells", "sfx",         "fonts"};
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), paths);

    auto& fonts = engine::FontRegistry::getInstance();
    EXPECT_EQ(fonts.getFontNames(), (std::vector<std::string>{"default_small", "default", "normal", "bold"}));
    for (const auto& [name, file, size] : {std::tuple{"default_small", "Open Sans Regular.ttf", c.smallFont},
                                           std::tuple{"default", "Open Sans Regular.ttf", c.font},
                                           std::tuple{"normal", "Open Sans Regular.ttf", c.font},
                                           std::tuple{"bold", "Open Sans Bold.ttf", c.font}}) {
        const auto* font = fonts.getFont(name);
        // Fatal, because the lines below go through the pointer.
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->file, file) << name;
        EXPECT_EQ(font->size, size) << name;
        EXPECT_EQ(font->style, engine::FontRegistry::Style::Plain) << name;
        EXPECT_EQ(font->color, 0xFFFFFFFFu) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, AppStartupTierTest, testing::ValuesIn(kTiers));

TEST(AppStartup, OptionSwitchesAreStoredTrueUnlessStoredFalse) {
    auto& settings = engine::UserDefault::getInstance();
    // The one switch with a stored false, which has to survive; the other two are expected to come
    // out true.
    settings.setBoolForKey("options_sfx", false);

    AppStartup::writeOptionSwitches();

    // What the next launch reads from the file.
    engine::UserDefault stored(engine::FileUtils::getInstance().getWritablePath() +
                               engine::UserDefault::kFileName);
    // Each fallback is the opposite of the expected value, so a key that was never written fails
    // here and cannot pass on its default.
    EXPECT_TRUE(stored.getBoolForKey("options_vibration", false));
    EXPECT_FALSE(stored.getBoolForKey("options_sfx", true));
    EXPECT_TRUE(stored.getBoolForKey("options_chat", false));
}

TEST(AppStartup, RunMakesTheSessionObjectsOnceAndRegistersTheLoaders) {
    AppStartup::run();
    PersistentPacketHandler* handler = AppStartup::sessionHandler();
    ASSERT_NE(handler, nullptr);
    GameLogic* logic = Table::sharedTable()->getGameLogic();
    ASSERT_NE(logic, nullptr);
    auto* director = engine::Director::getInstance();
    // The running scene is read only after a frame has been stepped.
    director->mainLoop(1.f / 60.f);
    ASSERT_NE(director->getRunningScene(), nullptr);
    engine::Scene* scene = director->getRunningScene();

    // The session handler observes the login replies and the pings.
    EXPECT_TRUE(RestNotificationCenter::sharedNotificationCenter()->isObserving(
        handler, RestNotificationCenter::notificationName(postType::Login)));
    EXPECT_TRUE(TCPNotificationCenter::sharedNotificationCenter()->isObserving(
        handler, TCPNotificationCenter::packetNotificationName(packetType::Ping)));

    // The screen base's table steps are the table screen's, and reach the table model through them.
    ASSERT_NE(TableSteps::installed(), nullptr);
    // The steps are handed out as their base type, so the cast tells which implementation is
    // installed. Setting 123 in the shared table and reading it back through them shows that they
    // look at the live model.
    EXPECT_NE(dynamic_cast<TableScreenSteps*>(TableSteps::installed()), nullptr);
    Table::sharedTable()->bettingStructure.minBuyIn = 123;
    EXPECT_EQ(TableSteps::installed()->minimumBuyIn(), 123u);
    // The table is shared, so later tests should not meet the 123.
    Table::sharedTable()->bettingStructure.minBuyIn = 0;

    NodeLoaderRegistrant table;
    for (const auto& row : table.rows())
        EXPECT_NE(engine::NodeLoaderLibrary::getInstance()->getNodeLoader(row.name), nullptr) << row.name;

    // A second run keeps what the first made.
    AppStartup::run();
    // Gives a scene from the second run the chance to take over; without this frame the unchanged
    // pointer below would prove little.
    director->mainLoop(1.f / 60.f);
    EXPECT_EQ(AppStartup::sessionHandler(), handler);
    EXPECT_EQ(Table::sharedTable()->getGameLogic(), logic);
    EXPECT_EQ(director->getRunningScene(), scene);
    handler->unregisterObservers();
}

TEST(AppStartup, RunPutsTheEnginesHandOffsIntoTheActionQueue) {
    AppStartup::run();
    auto* director = engine::Director::getInstance();
    director->mainLoop(1.f / 60.f);
    std::string order;
    // The calls alternate between the two ways in. With a queue for each, the result would be
    // "acb" or "bac".
    MainThreadCall::post([&] { order += 'a'; });
    director->getScheduler()->performFunctionInMainThread([&] { order += 'b'; });
    MainThreadCall::post([&] { order += 'c'; });
    // The lambdas hold the string by reference, so they have to run before this test returns.
    director->mainLoop(1.f / 60.f);
    EXPECT_EQ(order, "abc") << "one queue, in hand-over order";
    AppStartup::sessionHandler()->unregisterObservers();
}

TEST(AppStartup, SessionFetchDataAsksTheInstalledClientForInfoThenStats) {
    // With no worker to take requests out, both stay in the queue and can be inspected in order.
    auto rest = RestCommunication::createWithoutWorker();
    AppStartup::installUserRecordRequests(*rest);
    auto* session = SessionValues::sharedSessionValues();
    // Any number that is easy to find in the two addresses would do.
    session->userId = 4711;

    session->fetchData();

    const auto queued = rest->getGetQueue();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].type, getType::UserInfo);
    EXPECT_NE(queued[0].url.find("/4711"), std::string::npos) << queued[0].url;
    EXPECT_EQ(queued[1].type, getType::UserStats);
    EXPECT_NE(queued[1].url.find("/4711"), std::string::npos) << queued[1].url;
    // The client ends with this test while the session lives on, so the requests installed for it
    // are replaced by empty ones.
    session->setUserRecordRequests({});
}

}  // namespace
