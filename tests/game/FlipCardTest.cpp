/*
 * Checks which picture a FlipCard shows before and after a turn, and how card numbers, texts,
 * pictures and suits map to each other. A card number is suit * 13 + rank, with the suits in the
 * order h, d, c, s and the ranks from 2 to ace, so 0 is 2h and 51 is As. The drawing tests need a
 * running scene and the package's picture folders. They add the card to the scene and run frames,
 * because a turn is spread over time.
 */
#include "FrameLoop.h"

#include "app/AppStartup.h"
#include "engine/FileUtils.h"
#include "engine/Texture2D.h"
#include "game/FlipCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cards drawn from the package's pictures, flipped with a fixed frame time.
class FlipCardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        // Picks the picture folders for a frame height of 320. The paths are shared by the
        // process, so the old ones are saved first and put back in TearDown.
        engine::FileUtils::getInstance().setSearchPaths(
            AppStartup::searchPathsFor(AppStartup::tierForFrameHeight(320.f)));
        zelvaro::test::ensureRunningScene();
    }
    void TearDown() override {
        zelvaro::test::runFrame();
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }
    // The picture file the card displays, without its folder.
    static std::string shown(const FlipCard* card) {
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // returned.
        const std::string name = card->getTextureName();
        return name.substr(name.find_last_of('/') + 1);
    }
    static void flipOnce(FlipCard* card) {
        card->flipHorizontal();
        // The turn has to be complete within these 40 frames, as the callers check the new side
        // right afterwards.
        for (int frame = 0; frame < 40; ++frame) zelvaro::test::runFrame();
    }

  private:
    std::vector<std::string> m_savedPaths;
};

TEST_F(FlipCardTest, ShowsAndTurnsItsTwoSides) {
    struct Case {
        cards::Card card;
        bool faceDown;
        const char* before;
        const char* after;
    };
    // Card 5 is suit 0, rank 5, hence 7h; card 51 is 3 * 13 + 12, hence As. 100 is no card and
    // shows the back on both sides.
    const std::vector<Case> cases{{5, false, "7h.png", FlipCard::kBackPicture},
                                  {51, true, FlipCard::kBackPicture, "As.png"},
                                  {100, true, FlipCard::kBackPicture, FlipCard::kBackPicture}};
    for (const Case& c : cases) {
        FlipCard* card = FlipCard::createWithId(c.card, c.faceDown);
        ASSERT_NE(card, nullptr) << c.card;
        engine::Director::getInstance()->getRunningScene()->addChild(card);
        EXPECT_EQ(shown(card), c.before) << c.card;
        flipOnce(card);
        EXPECT_EQ(shown(card), c.after) << c.card;
        card->removeFromParent();
    }
}

TEST_F(FlipCardTest, ANewCardFaceDownShowsOnTheNextSideChange) {
    FlipCard* card = FlipCard::createWithId(51, true);
    ASSERT_NE(card, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(card);
    // With false the picture stays as it is and the new card appears at the next turn. With true,
    // as for card 13 below, it is shown at once.
    card->setCard(0, false);
    EXPECT_EQ(shown(card), FlipCard::kBackPicture);
    flipOnce(card);
    EXPECT_EQ(shown(card), "2h.png");
    card->setCard(13, true);
    EXPECT_EQ(shown(card), "2d.png");
    card->removeFromParent();
}

TEST(FlipCardValues, TextsPicturesAndSuits) {
    // Td is 1 * 13 + 8 = 21 and Ts is 3 * 13 + 8 = 47. Lower-case ranks, a wrong length and
    // unknown letters all give 100.
    const std::vector<std::pair<std::string, cards::Card>> texts{
        {"Td", 21}, {"2h", 0},   {"Ah", 12},   {"2d", 13}, {"2c", 26},  {"2s", 39}, {"Ts", 47},
        {"As", 51}, {"td", 100}, {"Tdd", 100}, {"", 100},  {"1h", 100}, {"Tx", 100}};
    for (const auto& [text, card] : texts) EXPECT_EQ(FlipCard::getCardByString(text), card) << text;
    for (cards::Card card = 0; card < 52; ++card)
        EXPECT_EQ(FlipCard::getCardByString(FlipCard::getCardString(card)), card) << card;
    // Values just outside 0 to 51 and far from it are treated alike. Colour 0 is also the colour
    // of hearts, so it can't be used to detect an invalid card.
    for (const cards::Card notACard : {63, 100, 52, -1, 255}) {
        EXPECT_EQ(FlipCard::getCardString(notACard), "") << notACard;
        EXPECT_EQ(FlipCard::getFileNameForCardId(notACard), FlipCard::kBackPicture) << notACard;
        EXPECT_EQ(FlipCard::getCardColor(notACard), 0) << notACard;
    }
    EXPECT_EQ(FlipCard::getFileNameForCardId(47), "Ts.png");
    // The pairs sit on the suit borders: 12 / 13 is 0 and 13 / 13 is 1.
    const std::vector<std::pair<cards::Card, int>> colours{{0, 0},  {12, 0}, {13, 1}, {25, 1},
                                                           {26, 2}, {38, 2}, {39, 3}, {51, 3}};
    for (const auto& [card, colour] : colours) EXPECT_EQ(FlipCard::getCardColor(card), colour) << card;
}

}  // namespace
