/*
 * Checks the popup that asks a player to wait for the next hand, from its text helper up to its
 * touch handling. The helper is tested by itself first, on plain strings. The fixture then shows a
 * table screen, and the popup tests open the popup over it and read its description label. The
 * name reaches that label a frame after opening, so the text tests run a frame before they
 * compare.
 */
#include "TableTestSupport.h"
#include "engine/LabelTTF.h"
#include "table/TableWaitNextHandPopup.h"
#include "table/TextArgument.h"

namespace tablepopupstest {
namespace {

class WaitPopupTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        table = showTable();
        ASSERT_NE(table, nullptr);
    }
    static std::string description(engine::Node* popup) {
        return dynamic_cast<engine::LabelTTF*>(findMember(popup, "ccb_label_description"))->getString();
    }
    FixtureTableScreen* table = nullptr;
};

// The first `%s` is the one replaced: `%d %s` with x gives `%d x`. The rest of the format stays as
// written, `%%` included, and the inserted text is not scanned again.
TEST(TextArgumentFill, OnlyTheFirstConversionTakesTheArgumentLiterally) {
    const struct {
        const char* format;
        const char* argument;
        const char* result;
    } cases[] = {
        {"%s", "Anna", "Anna"},
        {"no conversion", "Anna", "no conversion"},
        {"%s and %s", "%n%%", "%n%% and %s"},
        {"100%% for %s", "%s", "100%% for %s"},
        {"%d %s", "x", "%d x"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextArgument::fill(c.format, c.argument), c.result) << c.format;
}

TEST_F(WaitPopupTest, ADescriptionOfOnlyTheConversionShowsExactlyTheNameFromTheNextFrame) {
    // The percent signs in the name would come out changed if it were ever used as a format.
    SessionValues::sharedSessionValues()->userName = "Ann %n%%";
    auto* popup = open<TableWaitNextHandPopup>(table, "WaitDescriptionOnly.ccbi");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(description(popup), "%s");
    frame();
    EXPECT_EQ(description(popup), "Ann %n%%");
}

TEST_F(WaitPopupTest, TheLocalisedMessageNamesThePlayer) {
    SessionValues::sharedSessionValues()->userName = "Bo";
    auto* popup = open<TableWaitNextHandPopup>(table, "TableWaitNextHandPopup.ccbi");
    ASSERT_NE(popup, nullptr);
    frame();
    EXPECT_EQ(description(popup), TextArgument::fill(loc("_wait next hand_"), "Bo"));
    EXPECT_EQ(popup->getZOrder(), 150);
}

TEST_F(WaitPopupTest, AnyTouchClosesItWithoutReachingTheTable) {
    auto* popup = open<TableWaitNextHandPopup>(table, "TableWaitNextHandPopup.ccbi");
    ASSERT_NE(popup, nullptr);
    frame();
    TableTouchProbe probe;
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, -512, true);
    // Outside the popup's picture.
    tapAt(engine::Point(5.f, 5.f));
    runFor(0.3f);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::TableWaitNextHand),
              nullptr);
    EXPECT_EQ(probe.began, 0);
    // The probe lives on this test's stack, so the dispatcher must let go of it before the test
    // returns. The checks above are EXPECTs, which let the test run on to this line after a
    // failure.
    engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
}

}  // namespace
}  // namespace tablepopupstest
