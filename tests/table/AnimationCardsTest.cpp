/*
 * Checks the table's card animations: the deal, the board cards, and the showdown with its winner
 * and folded cards. The tests call the manager, step the frame loop by hand and then read sprites,
 * opacities and the queue, so what they expect depends on how many frames have run.
 * AnimationDealTest starts from a seated table with a dealer, while AnimationShowdownTest builds
 * on AnimationBoardTest to reuse its face check and adds a filled board.
 */
#include "AnimationFixture.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"
#include "frame/SoundPlayer.h"
#include "game/FlipCard.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"

namespace tabletest {
namespace {

class AnimationDealTest : public AnimationTest {
  public:
    /// The user at seat 0 with two known cards, three others at seats 1..3, the dealer at seat 3.
    void SetUp() override {
        AnimationTest::SetUp();
        seatTable(4, true);
        user()->cardLeft = 12;
        user()->cardRight = 25;
        table()->setDealer(table()->getPlayerAtSeat(3));
        frame();
    }
    static BasePlayer* user() { return table()->getPlayerAtSeat(0); }
    // The user comes third and the dealer last. The user's cards need no flight, so a deal to this
    // list makes six: seats 1, 2 and 3, first the left cards and then the right ones.
    static std::vector<BasePlayer*> players() {
        return {table()->getPlayerAtSeat(1), table()->getPlayerAtSeat(2), user(),
                table()->getPlayerAtSeat(3)};
    }
    /// The mini cards shown, "1L 2L ...", in the order of the deal's passes.
    std::string shownMinis() const {
        std::string shown;
        for (const char side : {'L', 'R'})
            for (int key = 1; key <= 3; ++key) {
                const engine::Sprite* mini =
                    side == 'L' ? seat(key)->getSpriteCardLeftMini() : seat(key)->getSpriteCardRightMini();
                // A card that is visible but still partly transparent does not count, so the text
                // changes only on the frame a card is fully shown.
                if (mini->isVisible() && mini->getOpacity() == 255)
                    shown += (shown.empty() ? "" : " ") + std::to_string(key) + side;
            }
        return shown;
    }
};

TEST_F(AnimationDealTest, FourPlayersGetSixFlightsLeftsFirstAndTheUsersCardsAtOnce) {
    // Only the growth of this id is used below, so sounds played before the deal do not count.
    const std::uint32_t effects = SoundPlayer::sharedSoundPlayer()->getLastEffectId();
    const std::size_t before = layerChildren();
    // Locked here so that the release at the end of the sequence can be seen below.
    manager->lockAnimations();
    manager->handOutCards(table()->getPlayerAtSeat(3), players(), 2.f);

    EXPECT_EQ(queued(), 1u) << "one sequence";
    EXPECT_EQ(layerChildren(), before + 6 + 2) << "six flying backs and the user's two cards";
    for (int side = 0; side < 2; ++side) {
        FlipCard* card = side == 0 ? seat(0)->getFlipCardLeft() : seat(0)->getFlipCardRight();
        engine::Sprite* place = side == 0 ? seat(0)->getSpriteCardLeft() : seat(0)->getSpriteCardRight();
        ASSERT_NE(card, nullptr);
        expectNear(card->getPosition(), centreOf(place));
        EXPECT_EQ(card->getRotation(), place->getRotation());
        EXPECT_EQ(card->getTextureName(), FlipCard::kBackPicture);
        EXPECT_TRUE(card->isVisible());
    }
    EXPECT_EQ(shownMinis(), "") << "every seat's cards hidden first";

    // The frame on which each mini card is shown: the sequence starts on the next frame, then a
    // card lands every 0.25 s (15 frames).
    std::vector<std::pair<int, std::string>> changes;
    std::string last;
    for (int f = 1; f <= 100; ++f) {
        frame();
        // `last` is assigned inside the argument, so the entry holds the new text and the next
        // frame is compared with it.
        if (shownMinis() != last) changes.emplace_back(f, last = shownMinis());
        // The sixth card lands on frame 6 * 15 = 90, so one frame earlier the lock must still be
        // held.
        if (f == 89) {
            EXPECT_TRUE(manager->getAnimationLocked());
        }
    }
    // Card n lands on frame 15n. The loop runs ten frames past the last landing, so a late extra
    // change would appear as a seventh entry and fail the comparison.
    const std::vector<std::pair<int, std::string>> expected{
        {15, "1L"},          {30, "1L 2L"},          {45, "1L 2L 3L"},
        {60, "1L 2L 3L 1R"}, {75, "1L 2L 3L 1R 2R"}, {90, "1L 2L 3L 1R 2R 3R"}};
    EXPECT_EQ(changes, expected);
    EXPECT_FALSE(manager->getAnimationLocked()) << "unlocked at the end of the sequence";
    EXPECT_EQ(SoundPlayer::sharedSoundPlayer()->getLastEffectId() - effects, 6u) << "six deal sounds";
    EXPECT_EQ(SoundPlayer::sharedSoundPlayer()->getLastSound(), SoundEffects::Deal);
    EXPECT_EQ(layerChildren(), before + 2) << "the landed backs removed themselves";
}

TEST_F(AnimationDealTest, APlayerFoldingWhileHisCardFliesKeepsItHidden) {
    manager->handOutCards(table()->getPlayerAtSeat(3), players(), 2.f);
    // Frame 20 lies between the first landing (15) and the second (30), so seat 2 folds before
    // either of his cards is down. Both must stay hidden while the other seats' cards still land,
    // which means the status has to be read at the landing and not when the deal is queued.
    frames(20);
    table()->getPlayerAtSeat(2)->handStatus = BasePlayer::kFolded;
    frames(120);
    EXPECT_EQ(shownMinis(), "1L 3L 1R 3R");
}

TEST_F(AnimationDealTest, ADealerWithoutASeatVisualDealsNothing) {
    BasePlayer* nobody = table()->getPlayerAtSeat(8);
    nobody->setSerial(0);
    manager->lockAnimations();
    const std::size_t before = layerChildren();
    // With a null dealer no sequence is made, and the unlock is part of that sequence. The lock
    // taken above therefore stays, even after more frames than a whole deal needs.
    manager->handOutCards(nullptr, players(), 2.f);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(layerChildren(), before);
    frames(120);
    EXPECT_TRUE(manager->getAnimationLocked()) << "no unlock queued";
}

TEST_F(AnimationDealTest, LeavingTheTableInTheMiddleOfADealTouchesNoFreedNode) {
    manager->handOutCards(table()->getPlayerAtSeat(3), players(), 2.f);
    frames(20);
    // The scene goes away with one card landed and five still to come. The 150 frames afterwards
    // outlast the rest of the deal, so a step left in the queue would have had its turn.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    screen = nullptr;
    manager = nullptr;
    frames(150);
    EXPECT_EQ(queued(), 0u);
}

class AnimationBoardTest : public AnimationTest {
  public:
    // Compares the card's current picture with the one for `value`; false means any other picture,
    // the back included.
    static bool showsFace(FlipCard* card, cards::Card value) {
        return card->getTextureName() == FlipCard::getFileNameForCardId(value);
    }
};

TEST_F(AnimationBoardTest, FlopCardsTurnOverHalfASecondApartByAQuarter) {
    manager->showFlop(0, 14, 28, true);
    FlipCard* cards[3] = {screen->getFlipCardCommunity1(), screen->getFlipCardCommunity2(),
                          screen->getFlipCardCommunity3()};
    for (FlipCard* card : cards) {
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getOpacity(), 0);
        EXPECT_EQ(card->getParent(), layer());
    }
    expectNear(cards[0]->getPosition(), world(screen->getSprite_commuity_card_1()));
    expectNear(cards[2]->getPosition(), world(screen->getSprite_commuity_card_3()));
    runFor(0.5f);
    EXPECT_EQ(cards[0]->getOpacity(), 255) << "faded in 0.5 s";
    // Each card changes side halfway through its 0.5 s turn, 0.25 s after it starts.
    const std::array<float, 3> starts{0.5f, 0.75f, 1.f};
    const std::array<cards::Card, 3> values{0, 14, 28};
    float at = 0.5f;
    // `at` is the time already run, so each wait is only the rest of the way. The first card is
    // checked at 0.7 and 0.8 s around its change at 0.75, the second at 0.95 and 1.05 around 1.0,
    // the third at 1.2 and 1.3 around 1.25.
    for (std::size_t i = 0; i < 3; ++i) {
        runFor(starts[i] + 0.2f - at);
        EXPECT_FALSE(showsFace(cards[i], values[i])) << i << " still its back";
        runFor(0.1f);
        EXPECT_TRUE(showsFace(cards[i], values[i])) << i << " its face";
        at = starts[i] + 0.3f;
    }
}

TEST_F(AnimationBoardTest, ABoardCardOutsideTheWinningCardsIsDimmed) {
    // Cards 0 and 14 win and 28 does not, so the first board card keeps opacity 255 and the third
    // drops to 128.
    table()->winningCards = {0, 14};
    manager->showFlop(0, 14, 28, false);
    runFor(0.6f);
    EXPECT_EQ(screen->getFlipCardCommunity1()->getOpacity(), 255);
    EXPECT_EQ(screen->getFlipCardCommunity3()->getOpacity(), 128);
    EXPECT_TRUE(showsFace(screen->getFlipCardCommunity3(), 28)) << "the replay shows faces without flips";
    table()->winningCards.clear();
}

TEST_F(AnimationBoardTest, TheTurnIsShownOnceAndTheReplayDoesNotFlip) {
    manager->showTurn(5, true);
    FlipCard* turn = screen->getFlipCardCommunity4();
    ASSERT_NE(turn, nullptr);
    // A different value is used on purpose: the same card object must remain, and it must later
    // turn up 5, not 6.
    manager->showTurn(6, true);
    EXPECT_EQ(screen->getFlipCardCommunity4(), turn) << "a second turn changes nothing";
    runFor(1.1f);
    EXPECT_TRUE(showsFace(turn, 5));
    manager->showRiver(7, false);
    // No frame runs between the call and this check, so without the flip the face has to be there
    // at once.
    EXPECT_TRUE(showsFace(screen->getFlipCardCommunity5(), 7));
    manager->removeFlipCardsCommunity();
    EXPECT_EQ(screen->getFlipCardCommunity4(), nullptr);
    EXPECT_EQ(screen->getFlipCardCommunity5(), nullptr);
}

class AnimationShowdownTest : public AnimationBoardTest {
  public:
    void SetUp() override {
        AnimationBoardTest::SetUp();
        seatTable(3, true);
        other()->cardLeft = 10;
        other()->cardRight = 11;
        // The board ids 0 to 4 do not overlap seat 2's cards 10 and 11, so an id in a best hand
        // belongs to either the board or the hole, never both.
        table()->board = {0, 1, 2, 3, 4};
        frame();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the board is filled after the base set-up and emptied before
        // the base tear-down.
        table()->board.clear();
        AnimationBoardTest::TearDown();
    }
    static BasePlayer* other() { return table()->getPlayerAtSeat(2); }
};

TEST_F(AnimationShowdownTest, ShowdownCardsOfTheUsersOwnSeatAreNotShown) {
    manager->showShowdownCards(seat(0), 1, 2, 255, 255);
    EXPECT_EQ(seat(0)->getFlipCardLeft(), nullptr);
    // The two opacities are for the left and the right card, in that order; the right one must
    // still be at 128 after its turn.
    manager->showShowdownCards(seat(2), 10, 11, 255, 128);
    ASSERT_NE(seat(2)->getFlipCardLeft(), nullptr);
    runFor(1.3f);
    EXPECT_TRUE(showsFace(seat(2)->getFlipCardRight(), 11));
    EXPECT_EQ(seat(2)->getFlipCardRight()->getOpacity(), 128);
}

TEST_F(AnimationShowdownTest, TheBestHandLightsItsCardsAndShowsAnotherPlayersCards) {
    struct Case {
        const char* name;
        std::vector<cards::Card> best;
        bool showBest;
        bool flop, turn;  // the board cards shown before
        cards::Card right;
        bool faceUpBefore;
        std::uint8_t left, rightOpacity;  // 0: no face-up cards afterwards
        bool turnShown;
    };
    // A hole card gets 255 when it is in the best hand and `showBest` is set, otherwise 128. In
    // the first row 10 is in the hand and 11 is not, giving 255 and 128; with `showBest` false
    // both get 128. The third row starts without the turn, card 3, which the call must add because
    // the best hand needs it.
    const std::vector<Case> cases{
        {"in the hole", {10, 0, 1, 2, 3}, true, true, true, 11, false, 255, 128, true},
        {"on a present board card", {0, 1, 2, 3, 11}, true, true, true, 11, false, 128, 255, true},
        {"on a missing board card", {3, 10, 11, 0, 1}, true, true, false, 11, false, 255, 255, true},
        {"showBest false", {10, 11, 0, 1, 2}, false, true, true, 11, false, 128, 128, true},
        {"a card not known", {10, 11, 0, 1, 2}, true, true, true, cards::kHidden, false, 0, 0, true},
        {"already shown", {10, 11, 0, 1, 2}, true, true, true, 11, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one table, so each starts by dropping the board and hole cards of the row
        // before.
        manager->removeFlipCardsCommunity();
        seat(2)->removeFlipCards();
        if (c.flop) manager->showFlop(0, 1, 2, false);
        if (c.turn) manager->showTurn(3, false);
        other()->cardRight = c.right;
        FlipCard* before = nullptr;
        if (c.faceUpBefore) {
            manager->showShowdownCards(seat(2), 10, 11, 50, 50);
            before = seat(2)->getFlipCardLeft();
        }
        runFor(0.6f);
        // Card 0 is in the best hand of every row, so a change from 100 to 255 can only come from
        // the call below. With `showBest` false the 100 must survive.
        screen->getFlipCardCommunity1()->setOpacity(100);
        manager->playerShowBestHand(seat(2), c.best, c.showBest);
        EXPECT_EQ(screen->getFlipCardCommunity1()->getOpacity(), c.showBest ? 255 : 100);
        EXPECT_EQ(screen->getFlipCardCommunity4() != nullptr, c.turnShown);
        // Tested before `left`, because this row also has `left` 0 and yet keeps its cards: the
        // same object must still be there.
        if (c.faceUpBefore) {
            EXPECT_EQ(seat(2)->getFlipCardLeft(), before) << "nothing new";
        } else if (c.left == 0) {
            EXPECT_EQ(seat(2)->getFlipCardLeft(), nullptr);
        } else {
            ASSERT_NE(seat(2)->getFlipCardLeft(), nullptr);
            runFor(1.3f);
            EXPECT_EQ(seat(2)->getFlipCardLeft()->getOpacity(), c.left);
            EXPECT_EQ(seat(2)->getFlipCardRight()->getOpacity(), c.rightOpacity);
            EXPECT_TRUE(showsFace(seat(2)->getFlipCardLeft(), 10));
        }
    }
}

TEST_F(AnimationShowdownTest, AWinnerIsMarkedAtOnceAndTintedByTheNextStep) {
    // The winner flag is set within the call, but the highlight and the name label change only
    // when the queued step runs on the next frame.
    manager->highlightWinner(other());
    EXPECT_TRUE(seat(2)->getShowWinner());
    EXPECT_FALSE(seat(2)->getHighlight()->isVisible());
    frame();
    EXPECT_TRUE(seat(2)->getHighlight()->isVisible());
    EXPECT_EQ(seat(2)->getLabelName()->getString(), qelkit::Loca::getLocalizedString("_winner_"));
    runFor(0.35f);
    EXPECT_EQ(seat(2)->getHighlight()->getColor(), (engine::Color3B{255, 255, 0}));
    runFor(0.35f);
    EXPECT_EQ(seat(2)->getHighlight()->getColor(), (engine::Color3B{255, 127, 0}));

    BasePlayer* unseated = table()->getPlayerAtSeat(7);
    unseated->setSerial(0);
    manager->highlightWinner(nullptr);
    // Zero also shows that the first winner's step has already left the queue by this time.
    EXPECT_EQ(queued(), 0u) << "no seat visual: nothing marked, nothing queued";
}

TEST_F(AnimationShowdownTest, FoldedMiniCardsFadeOutInASecond) {
    // No deal runs in this test, so the mini cards are made fully visible by hand to give the fade
    // something to start from.
    for (engine::Sprite* mini : {seat(1)->getSpriteCardLeftMini(), seat(1)->getSpriteCardRightMini()}) {
        mini->setVisible(true);
        mini->setOpacity(255);
    }
    manager->foldPlayerCards(seat(1));
    runFor(0.5f);
    // Halfway through, the card must still be partly there, which rules out hiding it at once.
    EXPECT_GT(seat(1)->getSpriteCardLeftMini()->getOpacity(), 0);
    runFor(0.5f);
    EXPECT_EQ(seat(1)->getSpriteCardRightMini()->getOpacity(), 0);
}

}  // namespace
}  // namespace tabletest
