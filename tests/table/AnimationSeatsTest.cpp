/*
 * Checks when queued and immediate steps run, and how turning or switching seats carries what is
 * shown at one seat to another. Queued work goes through the shared action distributor and starts
 * on the next frame, so several tests look both before and after frame(). A seat key is a place on
 * the screen, while a seat index belongs to the player; the table's seatOrder maps key to index
 * and has to stay in step with the players the seats show.
 */
#include "AnimationFixture.h"

#include "FakeTableScreen.h"
#include "engine/LabelTTF.h"
#include "engine/Texture2D.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"

namespace tabletest {
namespace {

class AnimationQueueTest : public AnimationTest {};

TEST_F(AnimationQueueTest, QueuedStepsStartOnTheNextFrameInOrderImmediateOnesAtOnce) {
    seatTable(2, false);
    const std::size_t before = layerChildren();
    manager->playerPlaceBet(seat(0), 100);
    manager->playerPlaceBet(seat(1), 200);
    EXPECT_EQ(queued(), 2u);
    EXPECT_EQ(layerChildren(), before) << "nothing before the next frame";
    // The flop is asked for after the two bets but adds its three cards to the layer before them,
    // because it does not go through the queue.
    manager->showFlop(0, 1, 2, true);
    EXPECT_NE(screen->getFlipCardCommunity1(), nullptr) << "an immediate operation runs at once";
    EXPECT_EQ(layerChildren(), before + 3);
    frame();
    const std::vector<engine::LabelTTF*> labels = layerLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "+100") << "in event order";
    EXPECT_EQ(labels[1]->getString(), "+200");
}

TEST_F(AnimationQueueTest, WithoutTheTableScreenNothingQueuesAndAPendingStepDoesNothing) {
    seatTable(2, false);
    manager->playerPlaceBet(seat(0), 100);
    auto* config = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // The screen is looked for twice: when a step is asked for, so the second bet and the deal
    // queue nothing, and again when it runs, so the first bet does nothing.
    config->setCurrentScreenSilently(nullptr);
    manager->playerPlaceBet(seat(1), 200);
    manager->handOutCards(table()->getPlayerAtSeat(0), table()->playersAfterDealerClockwise(), 2.f);
    EXPECT_EQ(queued(), 1u) << "only the step queued while the screen was shown";
    const std::size_t before = layerChildren();
    frame();
    EXPECT_EQ(layerChildren(), before) << "the pending step found no screen";
    // The configuration is shared, so the screen is put back for whatever runs after this.
    config->setCurrentScreenSilently(screen);
}

TEST_F(AnimationQueueTest, PendingStepsKeepTheManagerAliveAfterItsOwnerLetItGo) {
    seatTable(2, false);
    manager->playerPlaceBet(seat(0), 100);
    manager->runTurnCountdownAnimation(20.f, seat(1), 0.f);
    // Two steps are still waiting when the manager's owner goes. They have to hold the manager
    // themselves, otherwise the frames below would run them on a freed object.
    logic->removeEventHandler();
    manager = nullptr;
    frames(3);
    EXPECT_NE(seat(1)->getHighlightTimer(), nullptr) << "the step ran on the screen it was made for";
}

TEST_F(AnimationQueueTest, LockFlagAndItsCalls) {
    EXPECT_FALSE(manager->getAnimationLocked());
    manager->lockAnimations();
    EXPECT_TRUE(manager->getAnimationLocked());
    // The lock takes effect at once, but the unlock is an action for the queue, so it runs in its
    // turn on the next frame.
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(manager->unlockAnimationsCall());
    frame();
    EXPECT_FALSE(manager->getAnimationLocked());
}

TEST_F(AnimationQueueTest, TheSceneHoldsWhatTheAnimationsPlaceNodesBy) {
    // With the layer at the origin, unscaled and not rotated, a world position can be used
    // unchanged as a position on the layer; the label checks against world() rest on this.
    EXPECT_EQ(layer()->convertToWorldSpace(engine::Point()).x, 0.f);
    EXPECT_EQ(layer()->convertToWorldSpace(engine::Point()).y, 0.f);
    EXPECT_EQ(layer()->getScaleX(), 1.f);
    EXPECT_EQ(layer()->getScaleY(), 1.f);
    EXPECT_EQ(layer()->getRotation(), 0.f);
    for (int key = 0; key < 9; ++key) {
        SCOPED_TRACE(key);
        EXPECT_EQ(seat(key)->getSpriteGift()->getParent(), seat(key)->getSpriteAvatarBox());
        EXPECT_EQ(seat(key)->getLabelBet()->getParent(), seat(key)->getContainerBet());
        EXPECT_NE(seat(key)->getSpriteDealerButton(), nullptr);
        EXPECT_NE(seat(key)->getHighlight(), nullptr);
    }
    ASSERT_NE(screen->getLabel_pot(), nullptr);
    EXPECT_NE(screen->getLabel_pot()->getParent(), screen) << "inside its pot place";
    EXPECT_NE(screen->getSpriteDealerButton(), nullptr);
    for (const char* picture :
         {"player_profile_coin.png", "table_button_gift.png", "table_cards_face_down_hd.png",
          "table_seat_of_user_frame.png", "2h.png", "As.png", "Td.png"})
        EXPECT_NE(engine::Sprite::create(picture), nullptr) << picture;
    // A result equal to the key would mean that no text was found.
    EXPECT_NE(qelkit::Loca::getLocalizedString("_winner_"), "_winner_");
}

class AnimationSeatTest : public AnimationTest {
  public:
    /// Every seat taken, named after its seat index; the identity seat order.
    void fillTable() {
        // The looped tests call this again each round, which puts the seat order back to key
        // equals index. The chips of 1000 plus the index tell the players apart, as the names do.
        table()->seatOrder.assign(9, 0);
        for (std::uint32_t index = 0; index < 9; ++index) {
            BasePlayer* player = seatPlayer(index, 100 + index, 1000 + index);
            player->setName("p" + std::to_string(index));
            seat(static_cast<int>(index))->setName(player->getName());
            table()->seatOrder[index] = static_cast<int>(index);
        }
        frame();
    }
    BasePlayer* shownAt(int key) const { return seat(key)->getBasePlayer(); }
};

TEST_F(AnimationSeatTest, SeatModifierIsPlusForTheLowerSeatsAndMinusForTheRest) {
    // Keys 0, 1, 2, 7 and 8 give plus, 3 to 6 give minus, and a visual that is not one of the
    // screen's seats falls in with the minus ones.
    const std::array<float, 9> expected{1, 1, 1, -1, -1, -1, -1, 1, 1};
    for (int key = 0; key < 9; ++key)
        EXPECT_EQ(manager->seatModifier(seat(key)), expected[static_cast<std::size_t>(key)]) << key;
    zelvaro::test::RecordingSeatVisual foreign;
    EXPECT_EQ(manager->seatModifier(&foreign), -1.f);
}

TEST_F(AnimationSeatTest, TurningRelinksRewritesTheSeatOrderAndPlacesTheDealerButton) {
    struct Case {
        std::uint8_t steps;
        int shift;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{9, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.steps));
        fillTable();
        table()->setDealer(table()->getPlayerAtSeat(4));
        // In batch mode the button jumps, so two frames are enough; otherwise its half-second move
        // would still be under way at the check.
        table()->batchMode = true;
        manager->rotateSeatsClockwise(screen->getPlayerVisuals(), c.steps);
        frames(2);
        for (int key = 0; key < 9; ++key) {
            // After one step key 0 shows index 8 and key 1 shows index 0. Adding 9 keeps the
            // remainder from going negative, and nine steps are a full turn that changes nothing.
            const int index = (key - c.shift + 9) % 9;
            ASSERT_EQ(shownAt(key), table()->getPlayerAtSeat(static_cast<std::uint32_t>(index))) << key;
            EXPECT_EQ(table()->seatOrder[static_cast<std::size_t>(key)], index);
            EXPECT_EQ(seat(key)->getLabelName()->getString(), "p" + std::to_string(index));
        }
        PlayerVisualWrapperInterface* dealerSeat = table()->getPlayerVisual(table()->getPlayerAtSeat(4));
        expectNear(world(screen->getSpriteDealerButton()), world(dealerSeat->getSpriteDealerButton()));
        table()->batchMode = false;
    }
}

TEST_F(AnimationSeatTest, TheUserSittingAtAnySeatEndsAtKeyZero) {
    for (std::uint32_t s = 0; s < 9; ++s) {
        SCOPED_TRACE(s);
        fillTable();
        table()->getPlayerAtSeat(s)->setSerial(kUser);
        // For a user at index 3 the steps are (0 - 3 + 9) % 9 = 6, and six steps bring index (0 -
        // 6 + 9) % 9 = 3 to key 0.
        const auto steps = static_cast<std::uint8_t>((table()->seatOrder[0] - static_cast<int>(s) + 9) % 9);
        manager->rotateSeatsClockwise(screen->getPlayerVisuals(), steps);
        frame();
        EXPECT_EQ(shownAt(0), table()->getPlayerAtSeat(s));
        EXPECT_EQ(table()->seatOrder[0], static_cast<int>(s));
        table()->getPlayerAtSeat(s)->setSerial(100 + s);
    }
}

TEST_F(AnimationSeatTest, ARingAtFortyPercentGoesOnOnTheOtherSeat) {
    fillTable();
    table()->bettingStructure.turnTime = 20;
    manager->runTurnCountdownAnimation(20.f, seat(3), 0.f);
    frame();
    runFor(8.f);
    ASSERT_NE(seat(3)->getHighlightTimer(), nullptr);
    EXPECT_NEAR(seat(3)->getHighlightTimer()->getPercentage(), 40.f, 0.5f);
    // The call is given no times, so the new ring must take over the 8 s already used: it starts
    // at 40 percent and ends 12 s later, not 20.
    manager->switchSeats(seat(3), seat(4));
    EXPECT_EQ(seat(3)->getHighlightTimer(), nullptr);
    frame();
    ASSERT_NE(seat(4)->getHighlightTimer(), nullptr);
    EXPECT_NEAR(seat(4)->getHighlightTimer()->getPercentage(), 40.f, 0.5f);
    EXPECT_EQ(seat(4)->getBasePlayer(), table()->getPlayerAtSeat(3)) << "the ring follows the player";
    runFor(11.9f);
    EXPECT_NE(seat(4)->getHighlightTimer(), nullptr);
    runFor(0.2f);
    EXPECT_EQ(seat(4)->getHighlightTimer(), nullptr) << "the same turn time: 12 s were left";
}

TEST_F(AnimationSeatTest, OnlyTheFirstOfTwoSwitchedSeatsAWinner) {
    fillTable();
    seat(2)->setShowWinner(true);
    // The winner flag travels with the player, so seat 5 shows the winner text in place of a name,
    // while seat 2 drops the highlight and shows p5.
    manager->switchSeats(seat(2), seat(5));
    frame();
    const std::string winner = qelkit::Loca::getLocalizedString("_winner_");
    EXPECT_TRUE(seat(5)->getShowWinner());
    EXPECT_TRUE(seat(5)->getHighlight()->isVisible());
    EXPECT_EQ(seat(5)->getLabelName()->getString(), winner);
    EXPECT_FALSE(seat(2)->getShowWinner());
    EXPECT_FALSE(seat(2)->getHighlight()->isVisible());
    EXPECT_EQ(seat(2)->getLabelName()->getString(), "p5");
    runFor(0.34f);
    EXPECT_EQ(seat(5)->getHighlight()->getColor(), (engine::Color3B{255, 255, 0})) << "the winner tint";
}

TEST_F(AnimationSeatTest, MiniCardsGiftAndAvatarPicturesAreExchangedWithBalancedReferences) {
    fillTable();
    frame();
    engine::Texture2D* gift = engine::Sprite::create("player_profile_coin.png")->getTexture();
    seat(1)->getSpriteGift()->setTexture(gift);
    engine::Texture2D* giftOther = seat(6)->getSpriteGift()->getTexture();
    engine::Texture2D* avatar = seat(1)->getRestImageAvatar()->getTexture();
    engine::Texture2D* avatarOther = engine::Sprite::create("2h.png")->getTexture();
    seat(6)->getRestImageAvatar()->setTexture(avatarOther);
    // Counted once both pictures are in place. The switch moves each from one seat to the other,
    // so the counts must come out equal: a higher one would be a leak, a lower one a picture freed
    // too early.
    const unsigned giftCount = gift->getReferenceCount();
    const unsigned avatarCount = avatarOther->getReferenceCount();
    for (engine::Sprite* mini : {seat(1)->getSpriteCardLeftMini(), seat(1)->getSpriteCardRightMini()}) {
        mini->setVisible(true);
        mini->setOpacity(255);
    }
    for (engine::Sprite* mini : {seat(6)->getSpriteCardLeftMini(), seat(6)->getSpriteCardRightMini()})
        mini->setVisible(false);

    manager->switchSeats(seat(1), seat(6));
    EXPECT_EQ(seat(6)->getSpriteGift()->getTexture(), gift);
    EXPECT_EQ(seat(1)->getSpriteGift()->getTexture(), giftOther);
    EXPECT_EQ(seat(6)->getRestImageAvatar()->getTexture(), avatar);
    EXPECT_EQ(seat(1)->getRestImageAvatar()->getTexture(), avatarOther);
    EXPECT_EQ(gift->getReferenceCount(), giftCount);
    EXPECT_EQ(avatarOther->getReferenceCount(), avatarCount);
    EXPECT_TRUE(seat(6)->getSpriteCardRightMini()->isVisible());
    EXPECT_EQ(seat(6)->getSpriteCardLeftMini()->getOpacity(), 255);
    EXPECT_FALSE(seat(1)->getSpriteCardLeftMini()->isVisible());
    EXPECT_EQ(seat(1)->getSpriteCardRightMini()->getOpacity(), 0);
    EXPECT_EQ(seat(1)->getBasePlayer(), table()->getPlayerAtSeat(6));
    frame();
    EXPECT_EQ(seat(1)->getLabelChips()->getString(), "1,006");
}

TEST_F(AnimationSeatTest, OperationsNoEventCalls) {
    fillTable();
    const engine::Point boxA = world(seat(1)->getSpriteAvatarBox());
    const engine::Point boxB = world(seat(5)->getSpriteAvatarBox());
    manager->switchPositions(seat(1), seat(5));
    // A null second seat is ignored and does not disturb the move just started.
    manager->switchPositions(seat(1), nullptr);
    runFor(0.5f);
    // The exchange takes about a second: under way at 0.5 s, done at 1.02 s.
    EXPECT_GT(std::abs(world(seat(1)->getSpriteAvatarBox()).x - boxB.x), 1.f) << "still moving";
    runFor(0.52f);
    expectNear(world(seat(1)->getSpriteAvatarBox()), boxB);
    expectNear(world(seat(5)->getSpriteAvatarBox()), boxA);

    manager->highlightShowdownParticipants(table()->getPlayerAtSeat(2), table()->getPlayerAtSeat(3));
    runFor(0.15f);
    EXPECT_NEAR(seat(2)->getSpriteAvatarBox()->getRotation(), -0.5f, 1e-4f);
    runFor(0.15f);
    EXPECT_NEAR(seat(3)->getSpriteAvatarBox()->getRotation(), 0.5f, 1e-4f);

    manager->hideCommunityCards();
    EXPECT_FALSE(screen->getSprite_commuity_card_1()->isVisible());
    EXPECT_FALSE(screen->getSprite_commuity_card_5()->isVisible());

    table()->batchMode = true;
    table()->setDealer(table()->getPlayerAtSeat(3));
    ASSERT_TRUE(manager->passDealerButtonToNextPlayer());
    // The next dealer is asked for after the pass, so the pass must move only the button and leave
    // the table's dealer at seat 3.
    expectNear(world(screen->getSpriteDealerButton()),
               world(table()->getPlayerVisual(table()->getNextDealer())->getSpriteDealerButton()));
    table()->batchMode = false;
    manager->highlightCurrentDealerButton();
    runFor(0.25f);
    // The pulse grows to 1.2 in 0.25 s and is back at normal size after another 0.25 s.
    EXPECT_NEAR(screen->getSpriteDealerButton()->getScale(), 1.2f, 1e-4f);
    runFor(0.25f);
    EXPECT_NEAR(screen->getSpriteDealerButton()->getScale(), 1.f, 1e-4f);
}

}  // namespace
}  // namespace tabletest
