// The hand rankings popup: its captions, z-order and popup type, every touch taken, and closing.
#include "RewardsTestSupport.h"
#include "account/HandRankingsScreen.h"
#include "engine/LabelTTF.h"

using namespace rewardstest;

namespace {

// Opens the popup on a plain screen and drives it with taps and the back key while frames run.
// Each test starts with open(), because it stores in m_base the screen whose children closed()
// searches; calling closed() first would go through a null pointer.
class HandRankingsScreenTest : public RewardsTest {
  protected:
    // The popup becomes a child node of the plain screen, not a scene of its own, so push() from
    // the fixture does not fit here. Returns null when either step fails, which the tests must
    // check before using the result.
    HandRankingsScreen* open() {
        screenstest::FixtureScreen* base = showPlainScreen();
        if (base == nullptr) return nullptr;
        m_base = base;
        auto* popup = dynamic_cast<HandRankingsScreen*>(base->addNodeFromCCBI("HandRankingsScreen.ccbi"));
        EXPECT_NE(popup, nullptr);
        frame();
        return popup;
    }
    // Looks for the popup by type among the children of the base screen and never touches the
    // pointer from open(), which may dangle once the popup is gone. Gives up after 60 frames.
    bool closed() {
        return framesUntil(
            [this] {
                for (engine::Node* child : m_base->getChildren())
                    if (dynamic_cast<HandRankingsScreen*>(child) != nullptr) return false;
                return true;
            },
            60);
    }
    static std::string text(engine::Node* root, const char* member) {
        auto* label = dynamic_cast<engine::LabelTTF*>(findMember(root, member));
        return label != nullptr ? label->getString() : "<none>";
    }
};

TEST_F(HandRankingsScreenTest, CaptionsAreLocalisedAndThePopupIsListedAboveTheScreen) {
    HandRankingsScreen* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getZOrder(), HandRankingsScreen::kZOrder);
    // The literal pins the constant itself: the comparison above would still hold if kZOrder were
    // changed.
    EXPECT_EQ(popup->getZOrder(), 195);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::HandRankings),
              static_cast<ZelvaroPopupInterface*>(popup));
    // Member names and captions do not line up everywhere: ccb_label_straight carries "Flush" and
    // ccb_label_street carries "Straight".
    const struct {
        const char* member;
        const char* caption;
    } captions[] = {{"ccb_label_header", "Hand rankings"},
                    {"ccb_label_royal_flush", "Royal Flush"},
                    {"ccb_label_straight_flush", "Straight Flush"},
                    {"ccb_label_four_kind", "Four of a Kind"},
                    {"ccb_label_full_house", "Full House"},
                    {"ccb_label_straight", "Flush"},
                    {"ccb_label_street", "Straight"},
                    {"ccb_label_three_kind", "Three of a Kind"},
                    {"ccb_label_two_pair", "Two Pair"},
                    {"ccb_label_pair", "One Pair"},
                    {"ccb_label_highest", "High Card"}};
    for (const auto& c : captions) EXPECT_EQ(text(popup, c.member), c.caption) << c.member;
}

TEST_F(HandRankingsScreenTest, EveryTouchIsTakenAndOnlyTheBackSpriteCloses) {
    HandRankingsScreen* popup = open();
    ASSERT_NE(popup, nullptr);
    addProbe();
    const engine::Point places[] = {{5.f, 5.f},
                                    {240.f, 160.f},
                                    {475.f, 315.f},
                                    centreOf(findMember(popup, "ccb_label_pair")),
                                    centreOf(findMember(popup, "ccb_label_header"))};
    for (const engine::Point& place : places) tapAt(place);
    // Gives a close set off by one of the taps time to finish before the popup is checked.
    runFor(0.5f);
    EXPECT_EQ(probe.began, 0);
    EXPECT_TRUE(popup->isRunning());
    tap(findMember(popup, "ccb_button_back"));
    EXPECT_TRUE(closed());
    // The tap that closes the popup must not fall through to what lies below either.
    EXPECT_EQ(probe.began, 0);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::HandRankings),
              nullptr);
}

TEST_F(HandRankingsScreenTest, TheBackKeyClosesItThroughItsParent) {
    HandRankingsScreen* popup = open();
    ASSERT_NE(popup, nullptr);
    pressBack();
    EXPECT_TRUE(closed());
    // The key reached only the popup.
    EXPECT_TRUE(m_base->backEvents.empty());
}

}  // namespace
