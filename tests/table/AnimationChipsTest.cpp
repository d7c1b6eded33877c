/*
 * Drives the animation manager directly and checks where amount labels, the dealer button and
 * countdown rings are at chosen moments. Bets, pot moves and countdowns are queued first, so the
 * tests step a frame before they look for a label on the animation layer or a ring on a seat. Both
 * fixtures start from nine taken seats without the user. The waits are often picked just before
 * and just after a change is due.
 */
#include "AnimationFixture.h"

#include "FakeTableScreen.h"
#include "engine/LabelTTF.h"
#include "frame/SoundPlayer.h"

namespace tabletest {
namespace {

class AnimationChipsTest : public AnimationTest {
  public:
    void SetUp() override {
        AnimationTest::SetUp();
        seatTable(9, false);
        frame();
    }
    // Null means no label or more than one, so a non-null result proves exactly one, while a null
    // result alone does not prove an empty layer.
    engine::LabelTTF* onlyLabel() const {
        const std::vector<engine::LabelTTF*> labels = layerLabels();
        return labels.size() == 1 ? labels.front() : nullptr;
    }
    static engine::Point up(engine::Point point, float by) {
        point.y += by;
        return point;
    }
};

TEST_F(AnimationChipsTest, ABetShowsItsMagnitudeAndNothingForZeroOrAPlayerOutOfTheHand) {
    manager->playerPlaceBet(seat(1), -500);
    frame();
    ASSERT_NE(onlyLabel(), nullptr);
    EXPECT_EQ(onlyLabel()->getString(), "+500");
    EXPECT_EQ(onlyLabel()->getFontName(), "Open Sans Bold.ttf");
    runFor(1.f);
    EXPECT_EQ(onlyLabel(), nullptr) << "removed itself";

    manager->playerPlaceBet(seat(2), 0);
    table()->getPlayerAtSeat(3)->outOfHand = true;
    manager->playerPlaceBet(seat(3), 40);
    // Both calls are turned away before anything is queued, the first for its zero amount and the
    // second because the player is out of the hand.
    EXPECT_EQ(queued(), 0u);
    // The magnitude 2,147,483,648 is one more than a signed 32-bit integer can hold, so the value
    // has to be widened before it is negated.
    manager->playerPlaceBet(seat(4), std::numeric_limits<std::int32_t>::min());
    frame();
    ASSERT_NE(onlyLabel(), nullptr);
    EXPECT_EQ(onlyLabel()->getString(), "+2,147,483,648");
}

TEST_F(AnimationChipsTest, ABetStartsAndEndsBelowAnUpperSeatAndAboveALowerOne) {
    for (const int key : {1, 4}) {
        SCOPED_TRACE(key);
        // The offset follows the seat's side of the table: added for seat 1 and subtracted for
        // seat 4, the same signs seatModifier() gives those seats.
        const float m = key == 1 ? 1.f : -1.f;
        const engine::Node* container = seat(key)->getContainerBet();
        manager->playerPlaceBet(seat(key), 75);
        frame();
        engine::LabelTTF* label = onlyLabel();
        ASSERT_NE(label, nullptr);
        expectNear(label->getPosition(), up(world(container), m * container->getContentSize().height));
        EXPECT_EQ(label->getOpacity(), 0);
        runFor(0.55f);
        expectNear(label->getPosition(),
                   up(world(container), m * seat(key)->getLabelBet()->getContentSize().height));
        runFor(0.35f);
        EXPECT_EQ(onlyLabel(), nullptr);
    }
}

TEST_F(AnimationChipsTest, ThreeBetsToThePotInOneFrameWaitRiseAndUpdateThePotInTurn) {
    table()->bettingStructure.pot = 4321;
    for (const int key : {1, 2, 3}) manager->playerMoveBetToPot(seat(key), 100 * key);
    frame();
    std::vector<engine::LabelTTF*> labels = layerLabels();
    ASSERT_EQ(labels.size(), 3u);
    // The waiting line shows in the manager's delay, 0.75 after three moves, and has to be back at
    // 0 once the labels have landed.
    EXPECT_FLOAT_EQ(manager->getPotDelay(), 0.75f);
    const engine::LabelTTF* pot = screen->getLabel_pot();
    const engine::Point place = world(pot->getParent());
    const engine::Point landing = up(place, pot->getContentSize().height);
    std::vector<engine::Point> starts;
    for (engine::LabelTTF* label : labels) starts.push_back(label->getPosition());
    expectNear(starts[0],
               up(world(seat(1)->getContainerBet()), 2.f * seat(1)->getLabelBet()->getContentSize().height));
    EXPECT_EQ(labels[0]->getChildren().size(), 1u) << "the coin on top";

    // The layer drops a label when its flight ends, but the loop still reads its position and
    // parent afterwards, so the test holds a reference of its own until the last checks.
    for (engine::LabelTTF* label : labels) label->retain();
    // Frame by frame: when each label starts to move, how high it rises, when it is gone, and the
    // frames on which the pot label is written again.
    std::array<int, 3> moved{0, 0, 0};
    std::array<int, 3> gone{0, 0, 0};
    std::array<float, 3> highest{0.f, 0.f, 0.f};
    std::vector<int> potUpdates;
    for (int f = 1; f <= 240; ++f) {
        // The pot value stays 4321 throughout, so a rewrite would look like no change; blanking
        // the text first makes it visible on its frame.
        screen->getLabel_pot()->setString("");
        frame();
        if (screen->getLabel_pot()->getString() == "4,321") potUpdates.push_back(f);
        for (std::size_t i = 0; i < 3; ++i) {
            if (moved[i] == 0 &&
                (labels[i]->getPosition().x != starts[i].x || labels[i]->getPosition().y != starts[i].y))
                moved[i] = f;
            // Skips the first 30 frames of the flight, because a starting place higher than the
            // pot would otherwise be taken for the top of the rise.
            if (moved[i] != 0 && f >= moved[i] + 30)
                highest[i] = std::max(highest[i], labels[i]->getPosition().y);
            if (gone[i] == 0 && labels[i]->getParent() == nullptr) gone[i] = f;
        }
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // 0.625 s is 37.5 frames; adding 0.5 and cutting off gives 38, 75 and 113 for the three
        // places. With 60 frames of flight the last label is gone near frame 173, inside the 240
        // frames watched.
        const int waitFrames = static_cast<int>(37.5f * static_cast<float>(i + 1) + 0.5f);
        EXPECT_NEAR(moved[i], waitFrames, 1) << "waits 0.625 s per place in line";
        EXPECT_NEAR(gone[i], waitFrames + 60, 1) << "lands 1.0 s after it starts";
        // Within one frame of the 0.1 s drop that follows the rise.
        const float height = labels[i]->getContentSize().height;
        const float top = landing.y + static_cast<float>(i + 1) * height;
        // The drop to the pot's place takes 6 frames, so a sampled peak can miss the true one by a
        // sixth of the height between them.
        EXPECT_NEAR(highest[i], top, (top - place.y) / 6.f + 0.01f)
            << "rises one label height per place in line";
        labels[i]->release();
    }
    EXPECT_EQ(potUpdates.size(), 3u);
    EXPECT_FLOAT_EQ(manager->getPotDelay(), 0.f);
}

TEST_F(AnimationChipsTest, AMoveToThePotWithoutABetLabelLeavesTheDelayAlone) {
    zelvaro::test::RecordingSeatVisual foreign;
    // A seat visual that is not one of the screen's own and an amount of zero are both ignored: no
    // label appears and the delay is not raised.
    manager->playerMoveBetToPot(&foreign, 100);
    manager->playerMoveBetToPot(seat(1), 0);
    frame();
    EXPECT_FLOAT_EQ(manager->getPotDelay(), 0.f);
    EXPECT_TRUE(layerLabels().empty());
}

TEST_F(AnimationChipsTest, PotsGoToTheSidePotLabelsAndFlyToTheWinnersChips) {
    // The order of the calls picks the label: the first pot goes to side pot one, the second to
    // side pot two, and both texts are written without waiting for a frame.
    manager->playerWinsPot(seat(2), 300);
    manager->playerWinsPot(seat(5), 120);
    EXPECT_EQ(screen->getLabel_side_pot_one()->getString(), "300");
    EXPECT_EQ(screen->getLabel_side_pot_two()->getString(), "120");
    frame();
    std::vector<engine::LabelTTF*> labels = layerLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "300");
    EXPECT_EQ(labels[0]->getFontName(), "Open Sans Regular.ttf");
    expectNear(labels[0]->getPosition(), world(screen->getLabel_pot()->getParent()));
    labels[0]->retain();
    runFor(1.5f);
    const engine::LabelTTF* chips = seat(2)->getLabelChips();
    expectNear(labels[0]->getPosition(), up(world(chips), chips->getContentSize().height));
    runFor(0.5f);
    EXPECT_EQ(labels[0]->getParent(), nullptr);
    labels[0]->release();
}

TEST_F(AnimationChipsTest, TheDealerButtonJumpsInBatchModeAndMovesInHalfASecondOtherwise) {
    engine::Sprite* button = screen->getSpriteDealerButton();
    table()->batchMode = true;
    ASSERT_TRUE(manager->passDealerButtonToPlayer(table()->getPlayerAtSeat(4)));
    expectNear(world(button), world(seat(4)->getSpriteDealerButton()));
    table()->batchMode = false;
    ASSERT_TRUE(manager->passDealerButtonToPlayer(table()->getPlayerAtSeat(6)));
    runFor(0.25f);
    // Half way through, the button must still be clearly off its goal, measured as the horizontal
    // and vertical gaps added together.
    EXPECT_GT(std::abs(world(button).x - world(seat(6)->getSpriteDealerButton()).x) +
                  std::abs(world(button).y - world(seat(6)->getSpriteDealerButton()).y),
              1.f);
    runFor(0.27f);
    expectNear(world(button), world(seat(6)->getSpriteDealerButton()));
    table()->getPlayerAtSeat(7)->setSerial(0);
    EXPECT_FALSE(manager->passDealerButtonToPlayer(nullptr));
}

class AnimationCountdownTest : public AnimationChipsTest {
  public:
    engine::ProgressTimer* ring(int key) const { return seat(key)->getHighlightTimer(); }
    static engine::Color3B colour(const engine::ProgressTimer* timer) { return timer->getColor(); }
    // Comparing effect ids keeps a clock sound from an earlier turn from counting. Only the last
    // sound is looked at, so a different one played after the clock would hide it.
    static bool clockPlayedSince(std::uint32_t effect) {
        const SoundPlayer* sounds = SoundPlayer::sharedSoundPlayer();
        return sounds->getLastEffectId() != effect && sounds->getLastSound() == SoundEffects::Clock;
    }
    static std::uint32_t lastEffect() { return SoundPlayer::sharedSoundPlayer()->getLastEffectId(); }
};

TEST_F(AnimationCountdownTest, ATwentySecondTurnGoesGreenOrangeRedAndReportsAtTwoThirds) {
    manager->runTurnCountdownAnimation(20.f, seat(3), 0.f);
    frame();
    ASSERT_NE(ring(3), nullptr);
    EXPECT_EQ(ring(3)->getTag(), TableScreenAnimationManager::kCountdownTag);
    EXPECT_EQ(ring(3)->getParent(), seat(3)->getSpriteAvatarBox());
    EXPECT_FLOAT_EQ(ring(3)->getPercentage(), 0.f);
    EXPECT_EQ(seat(3)->getSpriteGift()->getZOrder(), ring(3)->getZOrder() + 1) << "the gift above the ring";
    const std::uint32_t effect = lastEffect();
    runFor(6.6f);
    EXPECT_EQ(colour(ring(3)), (engine::Color3B{0, 255, 0}));
    // Stops at 13.28 s, just short of two thirds of the turn at 13.33 s. The next 0.05 s crosses
    // that point: the colour has reached orange and the clock sounds.
    runFor(13.33f - 6.6f - 0.05f);
    EXPECT_FALSE(clockPlayedSince(effect));
    runFor(0.05f);
    EXPECT_EQ(colour(ring(3)), (engine::Color3B{255, 127, 0}));
    EXPECT_TRUE(clockPlayedSince(effect)) << "the red report";
    runFor(20.f - 13.33f - 0.05f);
    ASSERT_NE(ring(3), nullptr);
    EXPECT_NEAR(colour(ring(3)).g, 0, 3);
    runFor(0.1f);
    EXPECT_EQ(ring(3), nullptr) << "removed when the time is up";
}

TEST_F(AnimationCountdownTest, TheRedReportComesTenSecondsBeforeTheEndOfALongTurn) {
    manager->runTurnCountdownAnimation(45.f, seat(5), 0.f);
    frame();
    const std::uint32_t effect = lastEffect();
    // Two thirds of 45 s would be 30 s, yet the report is due at 35 s, ten seconds before the end.
    // In the 20 s turn above, two thirds came after the ten-second mark, so the later of the two
    // moments counts.
    runFor(34.95f);
    EXPECT_FALSE(clockPlayedSince(effect));
    runFor(0.1f);
    EXPECT_TRUE(clockPlayedSince(effect));
}

TEST_F(AnimationCountdownTest, FiveSecondsOfTwentyElapsedStartAtAQuarter) {
    manager->runTurnCountdownAnimation(20.f, seat(1), 5.f);
    frame();
    ASSERT_NE(ring(1), nullptr);
    EXPECT_FLOAT_EQ(ring(1)->getPercentage(), 25.f);
    const std::uint32_t effect = lastEffect();
    // The report is due at 13.33 s of the turn, which is 8.33 s after a start at 5 s; 8.3 s is
    // just short of it and 8.4 s is past it.
    runFor(8.3f);
    EXPECT_FALSE(clockPlayedSince(effect));
    runFor(0.1f);
    EXPECT_TRUE(clockPlayedSince(effect));
    runFor(15.f - 8.4f - 0.1f);
    EXPECT_NE(ring(1), nullptr);
    runFor(0.15f);
    EXPECT_EQ(ring(1), nullptr);
}

TEST_F(AnimationCountdownTest, EachRowOfThePhaseTable) {
    struct Case {
        float elapsed;
        engine::Color3B first;  // right after the start
        float later;            // seconds after the start
        engine::Color3B then;
    };
    // 30 s turn, thirds of 10 s.
    const std::vector<Case> cases{
        {5.f, {0, 255, 0}, 5.f, {127, 255, 0}},
        {15.f, {255, 255, 0}, 5.f, {255, 191, 0}},
        {25.f, {255, 127, 0}, 4.5f, {255, 69, 0}},
        {35.f, {0, 255, 0}, 1.f, {0, 255, 0}},
    };
    // The later colours follow from the share of a full 10 s step that has passed: 5 s takes the
    // red channel from 0 to 127 in the first row and the green one from 255 to 191 in the second,
    // and 4.5 s takes green from 127 to 69 in the third. The rows share seat 2, so a new start
    // also has to replace the ring of the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        manager->runTurnCountdownAnimation(30.f, seat(2), c.elapsed);
        frames(2);
        if (c.elapsed >= 30.f) {
            EXPECT_EQ(ring(2), nullptr) << "no time left";
            EXPECT_EQ(seat(2)->getHighlight()->getColor(), c.then);
            EXPECT_EQ(seat(2)->getHighlight()->getOpacity(), 255) << "ends after the first green step";
            continue;
        }
        ASSERT_NE(ring(2), nullptr);
        const engine::Color3B first = colour(ring(2));
        EXPECT_NEAR(first.r, c.first.r, 14);
        EXPECT_NEAR(first.g, c.first.g, 14);
        EXPECT_EQ(ring(2)->getOpacity(), 255);
        runFor(c.later);
        ASSERT_NE(ring(2), nullptr);
        EXPECT_NEAR(colour(ring(2)).r, c.then.r, 3);
        EXPECT_NEAR(colour(ring(2)).g, c.then.g, 3);
    }
}

TEST_F(AnimationCountdownTest, TheNextTurnStartRemovesEveryRingSoNoLateReport) {
    manager->runTurnCountdownAnimation(20.f, seat(3), 0.f);
    frame();
    runFor(5.f);
    // 15 s of 20 is already past the report at 13.33 s, so it falls due at once. The first frame
    // places the ring, and the sound is expected on the frame after it.
    manager->runTurnCountdownAnimation(20.f, seat(4), 15.f);
    frame();
    EXPECT_EQ(ring(3), nullptr);
    ASSERT_NE(ring(4), nullptr);
    const std::uint32_t effect = lastEffect();
    frame();
    EXPECT_TRUE(clockPlayedSince(effect)) << "the late turn reports at once";
    manager->hideAnimatedPlayerFrames();
    EXPECT_EQ(ring(4), nullptr);
    const std::uint32_t after = lastEffect();
    // Seat 3 had 8.33 s left until its report when its ring was replaced, so 20 s is ample for a
    // leftover one to show up.
    runFor(20.f);
    EXPECT_EQ(lastEffect(), after) << "the first ring's report never comes";
}

TEST_F(AnimationCountdownTest, CleanupAndCancelRemoveTheHighlights) {
    manager->runTurnCountdownAnimation(20.f, seat(6), 0.f);
    frame();
    seat(6)->getSpriteGift()->setTexture(engine::Sprite::create("2h.png")->getTexture());
    manager->cleanupPlayerFrame(seat(6));
    EXPECT_NE(ring(6), nullptr) << "queued";
    frame();
    EXPECT_EQ(ring(6), nullptr);
    EXPECT_EQ(seat(6)->getSpriteGift()->getTextureName(), TableScreenAnimationManager::kGiftPicture);
    manager->runTurnCountdownAnimation(20.f, seat(7), 0.f);
    frame();
    manager->cancelTurnCountdownAnimation(seat(1));
    frame();
    EXPECT_EQ(ring(7), nullptr) << "every seat, not only the one given";
}

}  // namespace
}  // namespace tabletest
