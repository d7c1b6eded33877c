/*
 * Checks a table screen from loading through entering the stage to shutdown. The loading tests
 * read the state the scene file and the screen's set-up leave behind: seats, buttons, slider and
 * labels. The life tests look at what the screen registers with shared objects such as the touch
 * dispatcher, the game logic and the configuration, and at how shutdown undoes it. Time is moved
 * by hand, through runFor for scheduled updates and through the fixture's clock for the stay in
 * the background.
 */
#include "TableScreenFixture.h"
#include "TableWire.h"

#include <algorithm>

#include "chat/ChatManager.h"
#include "controls/QelCCControlSlider.h"
#include "engine/KeypadDispatcher.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "frame/SoundPlayer.h"
#include "qelkit/TTFLabelAuto.h"
#include "table/TableButtonsStateEventHandler.h"
#include "utils/GameUtils.h"

namespace tabletest {
namespace {

using namespace playerButtonVisualState;

class TableScreenLoadingTest : public TableScreenTest {};

TEST_F(TableScreenLoadingTest, ReadingBindsEveryMemberWithoutABindingError) {
    // The capture has to exist before the scene is read, because the lines it is searched for are
    // logged during the reading.
    engine::LogCapture log;
    engine::Node* again = Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("Table.ccbi");
    ASSERT_NE(again, nullptr);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("function:"), std::string::npos) << line.text;
    // This second node was read without being put on stage, so the test cleans it up itself.
    again->cleanup();
}

TEST_F(TableScreenLoadingTest, NineSeatVisualsShowSeatRecordsZeroToEight) {
    ASSERT_EQ(screen->getPlayerVisuals().size(), 9u);
    for (int key = 0; key < 9; ++key) {
        ASSERT_NE(seat(key), nullptr) << key;
        EXPECT_EQ(seat(key)->getKey(), key);
        EXPECT_EQ(seat(key)->getBasePlayer(), table()->getPlayerAtSeat(static_cast<std::uint32_t>(key)))
            << key;
        EXPECT_TRUE(seat(key)->getSitHereSprite()->isVisible()) << "the user has no seat";
        EXPECT_FALSE(seat(key)->getRestImageAvatar()->isVisible());
        EXPECT_EQ(screen->getPlayerVisuals().at(key), seat(key));
    }
    EXPECT_EQ(screen->getPlayerAtSeat(9), nullptr);
    // Seat 0 carries booster sprites, hidden at first, while seat 1 has none and returns null for
    // them. Code that walks the seats has to allow for both.
    ASSERT_NE(seat(0)->getboosterXP(), nullptr);
    EXPECT_FALSE(seat(0)->getboosterXP()->isVisible());
    EXPECT_FALSE(seat(0)->getboosterChips()->isVisible());
    EXPECT_EQ(seat(1)->getboosterXP(), nullptr);
    // An empty seat's record holds serial 0, so looking up 0 finds the first free seat and not a
    // player. A serial that nobody holds gives null.
    EXPECT_EQ(screen->getPlayerVisual(0), seat(0)) << "serial 0: the first empty seat";
    EXPECT_EQ(screen->getPlayerVisual(12345), nullptr);
}

TEST_F(TableScreenLoadingTest, TheFiveButtonsStandWhereTheirSpritesStoodWithTheCaptionsGeometry) {
    const char* captions[] = {"Fold", "Check/Fold", "Check", "Call", "Raise"};
    for (int kind = 0; kind < 5; ++kind) {
        TableButton* b = button(kind);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getParent(), screen);
        EXPECT_EQ(b->getType(), kind);
        // The buttons stand 64 apart, starting at 166: kind 0 is at x 166 and kind 4 at 166 + 256
        // = 422.
        EXPECT_EQ(b->getPosition(), engine::Point(166.f + 64.f * kind, 16.f)) << kind;
        EXPECT_EQ(b->getLabel()->getString(), captions[kind]);
        EXPECT_EQ(b->getLabel()->getDimensions(), engine::Size(56, 20));
        EXPECT_EQ(b->getLabel()->getPosition(), engine::Point(30, 12));
        EXPECT_EQ(b->getGetState(), Inactive);
        EXPECT_FALSE(b->getIsActive());
    }
    EXPECT_EQ(button(5), nullptr);
    // The scene's sprites are gone; each button took its sprite's member name.
    const char* members[] = {"sprite_fold", "sprite_check_fold", "sprite_check", "sprite_call",
                             "sprite_raise"};
    // Looking a button up by its old sprite name still works, so code that goes by member names
    // gets the button in the sprite's place.
    for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(member(members[kind]), button(kind)) << members[kind];
}

TEST_F(TableScreenLoadingTest, TheSliderSitsOnTheRaiseBackgroundAtTheBar) {
    QelCCControlSlider* slider = screen->getSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getParent(), member("sprite_raise_bg"));
    EXPECT_EQ(slider->getPosition(), member("sprite_raise_slider_bar")->getPosition());
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(slider->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(slider->getRotation(), 270.f);
    // The dispatcher is asked with the slider's Layer pointer, hence the cast.
    EXPECT_EQ(engine::TouchDispatcher::getInstance()->getPriority(static_cast<engine::Layer*>(slider)),
              -20009);
    // A vertical scale of 0 is the folded panel. The touch tests expect 1 once it has opened.
    EXPECT_FLOAT_EQ(member("sprite_proxy_raise")->getScaleY(), 0.f);
    EXPECT_FALSE(screen->isSliderShown());
}

TEST_F(TableScreenLoadingTest, LabelsAndButtonsStartAsTheTableOpens) {
    for (qelkit::TTFLabelAuto* fitted :
         {screen->getInfoLabel(), screen->getHandIdLabel(), screen->getKeepPlayingLabel()})
        ASSERT_NE(fitted, nullptr);
    EXPECT_FLOAT_EQ(screen->getInfoLabel()->getDefaultFontSize(), 17.f);
    EXPECT_FLOAT_EQ(screen->getInfoLabel()->getMinFontSize(), 12.f);
    EXPECT_FLOAT_EQ(screen->getHandIdLabel()->getDefaultFontSize(), 11.f);
    EXPECT_FLOAT_EQ(screen->getHandIdLabel()->getMinFontSize(), 5.f);
    EXPECT_FLOAT_EQ(screen->getKeepPlayingLabel()->getMinFontSize(), 6.f);
    EXPECT_EQ(screen->getKeepPlayingLabel()->getString(), "Keep playing");
    // The fitted labels checked above stand in for these scene labels, whose member names now
    // resolve to null.
    for (const char* replaced : {"label_info", "hand_id", "label_keepPlaying"})
        EXPECT_EQ(member(replaced), nullptr) << replaced;
    EXPECT_EQ(screen->getLabel_pot()->getString(), "0");
    EXPECT_TRUE(screen->getSprite_rebuy()->isVisible());
    EXPECT_FALSE(screen->getSpriteKeepPlaying()->isVisible());
    for (engine::Sprite* card : {screen->getSprite_commuity_card_1(), screen->getSprite_commuity_card_5()})
        EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(seat(3)->getSpriteCardLeft()->isVisible());
}

class TableScreenLifeTest : public TableScreenTest {
  protected:
    void TearDown() override {
        wire.unlink();
        TableScreenTest::TearDown();
    }
    TableWire wire;
};

TEST_F(TableScreenLifeTest, EnteringTheStageWiresTheScreenIn) {
    auto* touches = engine::TouchDispatcher::getInstance();
    EXPECT_EQ(touches->getPriority(static_cast<engine::Layer*>(screen), 0), TableScreen::kTouchPriority);
    EXPECT_EQ(logic->getReferencedTableScreen(), static_cast<TableScreenInterface*>(screen));
    // The game logic's listeners, the action buttons' fourth.
    ASSERT_GE(logic->getEventHandlers().size(), 4u);
    // The size check above makes index 3 valid. The place in the list is part of what is tested,
    // so registering another listener earlier would break this line.
    EXPECT_NE(dynamic_cast<TableButtonsStateEventHandler*>(logic->getEventHandlers()[3]), nullptr);
    EXPECT_EQ(logic->getParent(), screen);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen(),
              static_cast<ZelvaroScreenInterface*>(screen));
    EXPECT_TRUE(SoundPlayer::sharedSoundPlayer()->getEffectsOption());
    EXPECT_FALSE(SessionValues::sharedSessionValues()->vibrationEnabled);
    EXPECT_TRUE(screen->isScheduled("updateWifiBars"));
    EXPECT_TRUE(engine::KeypadDispatcher::getInstance()->isRegistered(screen));
    EXPECT_FALSE(screen->isChatEnabled());
    // 128 of 255 is about half opacity, the dimmed look of the chat button while chat is off.
    EXPECT_EQ(member("sprite_chat")->getOpacity(), 128);

    // The first line reaches the seat record before it has serial 42 and the second one after. The
    // checks below are made when a frame has passed over both.
    ChatManager::sharedChatManager()->addMessageToHistory(table()->getPlayerAtSeat(2), "ana", "hi");
    table()->getPlayerAtSeat(2)->setSerial(42);
    ChatManager::sharedChatManager()->addMessageToHistory(table()->getPlayerAtSeat(2), "ana", "hi");
    frame();
    EXPECT_EQ(seat(2)->getDirtyFlags() & PlayerVisualWrapper::DirtyChat, 0) << "the chat line was shown";
    EXPECT_NE(seat(2)->getChatBubble(), nullptr) << "the screen listens to the chat";
}

struct SignalCase {
    std::int32_t bars;
    const char* picture;
};

// The picture number is the bar count plus one, with the count held between 0 and 5. So 4 bars
// give picture 05, 9 bars are cut to 5 and give 06, and -3 is raised to 0 and gives 01.
TEST_F(TableScreenLifeTest, SignalBarsPickTheMeterPictureEverySecond) {
    const SignalCase cases[] = {{0, "table_signal_strength_meter_state_01.png"},
                                {4, "table_signal_strength_meter_state_05.png"},
                                {5, "table_signal_strength_meter_state_06.png"},
                                {9, "table_signal_strength_meter_state_06.png"},
                                {-3, "table_signal_strength_meter_state_01.png"}};
    for (const SignalCase& c : cases) {
        SessionValues::sharedSessionValues()->signalBars = c.bars;
        // Slightly more than the one-second interval, so an update falls within the wait and sees
        // the new count.
        runFor(1.05f);
        EXPECT_NE(screen->getSpriteSignalStrength()->getTextureName().find(c.picture), std::string::npos)
            << c.bars << " bars: " << screen->getSpriteSignalStrength()->getTextureName();
    }
}

struct BackgroundCase {
    const char* name;
    bool tourney;
    double seconds;
    /// Written before the link ends; none: the link stays.
    std::vector<unsigned> packets;
    const char* notice;
};

// The limit is exclusive: exactly 50 seconds keeps the visit and 51 ends it. A cash table is left
// with two packets and the link ends, while a tourney table gets the notice but writes nothing and
// keeps its link.
TEST_F(TableScreenLifeTest, ComingBackAfterMoreThanFiftySecondsEndsTheVisit) {
    const BackgroundCase cases[] = {
        {"cash, 50 s", false, 50.0, {}, ""},
        {"cash, 51 s", false, 51.0, {packetType::PlayerLeave, packetType::TableQuit}, "timeoutPopup"},
        {"tourney, 51 s", true, 51.0, {}, "timeoutPopup"},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        // The cases share one fixture and so depend on their order. The second reuses the link
        // that the first left open, and the third needs a new one because the second ended it.
        if (!wire.linked() || wire.ended()) {
            ASSERT_NO_FATAL_FAILURE(wire.link());
        }
        // Without this the notice left by the second case would satisfy the third one even if
        // nothing were written.
        SessionValues::sharedSessionValues()->lobbyNotice.clear();
        table()->tourneySettings.isTourney = c.tourney;
        screen->appEnterBackground();
        // Moves the fixture's clock between the two calls, so the time away is exactly the case's
        // figure and the test does not wait.
        now += c.seconds;
        screen->appEnterForeground();
        // The screen's own packets come first; the table model's listeners may add theirs.
        const std::vector<unsigned> all = wire.written();
        // Compares just the leading packets. The min keeps the range inside the list: if nothing
        // was written where two packets are expected, the prefix is empty and the comparison fails
        // without reading past the end.
        EXPECT_EQ(std::vector<unsigned>(all.begin(), all.begin() + std::min(all.size(), c.packets.size())),
                  c.packets);
        if (c.packets.empty()) {
            EXPECT_TRUE(all.empty());
            EXPECT_FALSE(wire.ended());
        } else {
            EXPECT_TRUE(wire.ends()) << "the visit ends with the link";
        }
        EXPECT_EQ(SessionValues::sharedSessionValues()->lobbyNotice, c.notice);
        EXPECT_EQ(table()->tourneySettings.isTourney, c.tourney) << "a tourney table is not left";
    }
}

// The first call detaches the game logic, its listeners, the touch registration, the schedule and
// the avatar's delegate. The second call then runs with all of those already gone and has to cope
// with it.
TEST_F(TableScreenLifeTest, ShuttingDownTwiceIsHarmless) {
    screen->shutdownTable();
    EXPECT_EQ(logic->getReferencedTableScreen(), nullptr);
    EXPECT_TRUE(logic->getEventHandlers().empty());
    EXPECT_EQ(logic->getParent(), nullptr);
    EXPECT_FALSE(engine::TouchDispatcher::getInstance()->isRegistered(static_cast<engine::Layer*>(screen)));
    EXPECT_FALSE(screen->isScheduled("updateWifiBars"));
    EXPECT_EQ(seat(0)->getRestImageAvatar()->getRestImageDelegate(), nullptr);
    screen->shutdownTable();
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Shutdown);
}

// The game logic is shared, and the second screen was read from the scene file without entering
// the stage, so the logic still refers to the first one. A shutdown has to touch the logic only
// when it refers to the screen being shut down, or closing a spare screen would cut off the live
// one.
TEST_F(TableScreenLifeTest, ASecondTableScreensShutdownLeavesTheGameLogicAlone) {
    engine::RefPtr<engine::Node> second(
        Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("Table.ccbi"));
    auto* other = dynamic_cast<TableScreen*>(second.get());
    ASSERT_NE(other, nullptr);
    const std::size_t listeners = logic->getEventHandlers().size();
    other->shutdownTable();
    EXPECT_EQ(logic->getReferencedTableScreen(), static_cast<TableScreenInterface*>(screen));
    EXPECT_EQ(logic->getEventHandlers().size(), listeners);
    // Keeps the comparison above meaningful, since 0 listeners before and after would be equal
    // too.
    EXPECT_GT(listeners, 0u);
    EXPECT_EQ(logic->getParent(), screen);
    other->cleanup();
}

}  // namespace
}  // namespace tabletest
