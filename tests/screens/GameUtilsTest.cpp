/*
 * Checks the shared helpers for number and chip texts, text splitting and wrapping, opacity, the
 * buy-in check and the reading of layouts. The text tests build a GameUtils of their own and
 * compare it with small tables of inputs and results. The money tests feed the check through the
 * shared session values and an installed table, and catch its user info requests in a vector. The
 * layout tests watch two shared things, the current screen and the running scene, which can change
 * at different moments.
 */
#include <climits>
#include <cmath>
#include <limits>

#include "ScreensTestSupport.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "qelkit/ResourceManager.h"
#include "standin/JvmTestHost.h"

namespace screenstest {
namespace {

using Zelvaro::GameUtils;

class GameUtilsTest : public ScreensTest {};

TEST_F(GameUtilsTest, NumbersAreGroupedByThreeWithTheLanguagesSeparator) {
    GameUtils utils;  // English: ','
    ASSERT_EQ(utils.getThousandSeparator(), ',');
    struct Case {
        long long value;
        const char* text;
    };
    // The sign is not counted as a digit, so -1234 gives "-1,234". LLONG_MIN is in the table
    // because its positive counterpart does not fit a long long, so negating it first would
    // overflow.
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1,000"},
                          {1234567, "1,234,567"},
                          {-1234, "-1,234"},
                          {LLONG_MIN, "-9,223,372,036,854,775,808"},
                          {LLONG_MAX, "9,223,372,036,854,775,807"}};
    for (const auto& c : cases) EXPECT_EQ(utils.formatNumberThousandSeparator(c.value), c.text) << c.value;
}

TEST_F(GameUtilsTest, SeparatorIsTheTranslationsFirstCharacter) {
    EXPECT_EQ(GameUtils::separatorFromTranslation("."), '.');
    // A lookup that misses gives the key back, whose first character is '_'.
    EXPECT_EQ(GameUtils::separatorFromTranslation("_format thousand delimiter_"), '_');
    // An empty translation has no first character, so the comma stands in.
    EXPECT_EQ(GameUtils::separatorFromTranslation(""), ',');
}

TEST_F(GameUtilsTest, ChipCountsHaveOneDecimalAndAUnit) {
    GameUtils utils;
    struct Case {
        unsigned value;
        const char* text;
    };
    // The unit is chosen before rounding: 999999 is below a million and stays in thousands,
    // 999.999 is rounded to one decimal, and the text is "1000.0K" rather than "1.0M".
    const Case cases[] = {{999, "999"},        {1000, "1.0K"},    {1500, "1.5K"},
                          {999999, "1000.0K"}, {1000000, "1.0M"}, {2500000, "2.5M"}};
    for (const auto& c : cases) EXPECT_EQ(utils.chipCountShortForm(c.value), c.text) << c.value;
}

TEST_F(GameUtilsTest, GermanUsesACommaInShortCountsAndAPointBetweenGroups) {
    // The order counts: the host's language first, then the cached manager and table are dropped,
    // then the texts are loaded again. A GameUtils made after that sees German.
    standin::JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", "de");
    qelkit::ResourceManager::resetInstance();
    qelkit::Loca::resetTable();
    AppStartup::enableLocalizations();
    GameUtils utils;
    EXPECT_EQ(utils.chipCountShortForm(1500), "1,5K");
    EXPECT_EQ(utils.chipCountShortForm(999), "999");
    EXPECT_EQ(utils.formatNumberThousandSeparator(1234567), "1.234.567");
    // The language lives in shared state, so it is put back and the caches are dropped again for
    // the tests that follow.
    standin::JvmTestHost::reset();
    qelkit::ResourceManager::resetInstance();
    qelkit::Loca::resetTable();
}

TEST_F(GameUtilsTest, OpacityIsTakenModulo256ForTheNodeAndFadedIntoItsChildren) {
    engine::Sprite* parent = engine::Sprite::create();
    engine::Sprite* child = engine::Sprite::create();
    engine::Sprite* grandchild = engine::Sprite::create();
    child->addChild(grandchild);
    parent->addChild(child);
    // On the running scene before the call, so that the frame loop advances the children's fades.
    engine::Director::getInstance()->getRunningScene()->addChild(parent);
    // 300 modulo 256 is 44. The node gets it at once, its direct children fade to it over 0.1
    // seconds, and despite the method's name the grandchild keeps 255.
    GameUtils().setOpacityRecursively(parent, 300, 0.1f);
    EXPECT_EQ(parent->getOpacity(), 44);
    runFor(0.2f);
    EXPECT_EQ(child->getOpacity(), 44);
    EXPECT_EQ(grandchild->getOpacity(), 255);
}

TEST_F(GameUtilsTest, SplitKeepsInnerEmptyPiecesButNoTrailingOne) {
    GameUtils utils;
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A separator at the end opens no new piece, while one at the start leaves an empty piece
    // before it. An empty text gives no pieces at all, not one empty piece.
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}}, {"a,", {"a"}}, {"", {}}, {",a", {"", "a"}}, {"abc", {"abc"}}};
    for (const auto& c : cases) EXPECT_EQ(utils.split(c.text, ','), c.pieces) << c.text;
    // This overload appends to the caller's vector and does not clear it first.
    std::vector<std::string> out{"kept"};
    utils.split("x y", ' ', out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST_F(GameUtilsTest, LineBreaksComeBeforeTheWordThatReachesTheWidth) {
    // Fixed metrics: each character is half the pixel size wide, so at size 10 a character is 5.
    GameUtils utils;
    // "aa bb" is 5 characters, 25 wide, and stays under 30. With " cc" the line would be 40, so
    // the break goes before "cc". Each word keeps a space after it, the last one too.
    EXPECT_EQ(utils.messageWithLineBreaks("aa bb cc", 30.f, "normal", 10.f), "aa bb \ncc ");
    // A word of 35 is too wide by itself: it is not cut, and it gets a break before it even at the
    // start of the text.
    EXPECT_EQ(utils.messageWithLineBreaks("aaaaaaa b", 30.f, "normal", 10.f), "\naaaaaaa \nb ");
    EXPECT_EQ(utils.messageWithLineBreaks("", 30.f, "normal", 10.f), "");
}

TEST_F(GameUtilsTest, MoneyCheckComparesTheTruncatedChipsWithTheMinimumBuyIn) {
    auto* screen = showPlainScreen();
    ASSERT_NE(screen, nullptr);
    RecordingTableSteps table;
    table.minimum = 100;
    TableSteps::install(&table);
    auto* session = SessionValues::sharedSessionValues();
    session->userId = 77;
    struct Case {
        double chips;
        bool canSit;
    };
    // The fraction is dropped before comparing with 100, so 100.9 counts as 100 and 99.9 as 99.
    // NaN has to fail, and 1e12, too large for a 32-bit integer, has to pass.
    const Case cases[] = {{100.0, true}, {100.9, true},         {99.9, false},
                          {-5.0, false}, {std::nan(""), false}, {1e12, true}};
    GameUtils utils;
    utils.setUserInfoRequest([this](int id) { userInfoRequests.push_back(id); });
    for (const auto& c : cases) {
        session->chips = c.chips;
        EXPECT_EQ(utils.checkPlayerCanSit(nullptr), c.canSit) << c.chips;
    }
    // Each check asks for the user's info once, whether it passes or fails.
    EXPECT_EQ(userInfoRequests, std::vector<int>(std::size(cases), 77));
    // Only a failed check with a screen shows the box, on the current screen.
    session->chips = 99.9;
    EXPECT_FALSE(utils.checkPlayerCanSit(screen));
    frame();
    // The check does not hand the box back, so it is found as the parent of its text label. The
    // search may give null, hence the guard before getParent().
    auto* box = dynamic_cast<MessageBoxPopup*>(
        findText(screen, "You do not have enough chips for this table.")
            ? findText(screen, "You do not have enough chips for this table.")->getParent()
            : nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getHeaderLabel()->getString(), "Information");
    EXPECT_EQ(findText(screen, "Dismiss"), box->getOkButton());
    // A count of one also shows that the failed checks without a screen listed no popup.
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopupsVisibleCount(), 1u);
}

TEST_F(GameUtilsTest, MoneyCheckFailsWhileTheTableModelIsNotInstalled) {
    // The chips are plentiful, so only the absent table can make the check fail. The user info
    // request goes out all the same.
    SessionValues::sharedSessionValues()->chips = 1e9;
    GameUtils utils;
    utils.setUserInfoRequest([this](int id) { userInfoRequests.push_back(id); });
    EXPECT_FALSE(utils.checkPlayerCanSit(nullptr));
    EXPECT_EQ(userInfoRequests.size(), 1u);
}

TEST_F(GameUtilsTest, ReadingAScreenLeavesTheCurrentScreenAsItWas) {
    auto* screen = showPlainScreen();
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    ASSERT_EQ(configuration->getCurrentScreen(), screen);
    // The layout read here builds a screen of its own, which must not take the place of the one on
    // stage.
    engine::Node* part = GameUtils::sharedGameUtils()->readNodeFromCCBI("PlainScreen.ccbi");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(configuration->getCurrentScreen(), screen);
    EXPECT_EQ(GameUtils::sharedGameUtils()->readNodeFromCCBI("NoSuchFile.ccbi"), nullptr);
}

TEST_F(GameUtilsTest, CrossFadeShowsTheReadScreenAndAMissingFileKeepsTheScene) {
    auto* screen = showPlainScreen();
    engine::Scene* before = engine::Director::getInstance()->getRunningScene();
    GameUtils::sharedGameUtils()->replaceSceneWithCCBICrossFade("NoSuchFile.ccbi", 0.2f);
    frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), before);
    GameUtils::sharedGameUtils()->replaceSceneWithCCBICrossFade("PlainScreen.ccbi", 0.2f);
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // The current screen changes within the call, before the fade has run, so code called during
    // the fade already meets the new screen.
    EXPECT_NE(configuration->getCurrentScreen(), screen);
    // Longer than the 0.2 second fade, so the running scene is the new one and not the transition.
    runFor(0.3f);
    auto* now = dynamic_cast<FixtureScreen*>(
        engine::Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(configuration->getCurrentScreen(), now);
}

}  // namespace
}  // namespace screenstest
