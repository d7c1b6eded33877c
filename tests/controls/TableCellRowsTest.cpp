/*
 * Loads the three kinds of table row from layout files and checks what gets bound, what is logged
 * when binding fails, and how a row reacts to collapsing and to taps. Rows are read through the
 * shared game utilities, and a log capture opened beforehand counts the failure lines. The section
 * header ignores letter case and stays silent on a mismatch, whereas the collapsible rows log a
 * line for a member they cannot bind. The tap test puts the rows into a real table inside a popup
 * to follow the touch up to the screen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "ListTestSupport.h"
#include "controls/CellSectionHeader.h"
#include "controls/CollapseableCellBody.h"
#include "controls/CollapseableCellHeader.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"

namespace liststest {
namespace {

// Falls back to the working directory when the environment variable is not set, so the tests can
// also be started from the source root.
std::string fixture(const char* name) {
    const char* src = std::getenv("ZELVARO_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/fixtures/controls/" + name;
}

/// The binding-failure lines ("<file> function:onAssignCCBMemberVariable line:<n>") logged.
int bindingFailures(const engine::LogCapture& log) {
    // Matches the function name and any line number, so the count does not depend on which file
    // logged the failure or where.
    static const std::regex failure(R"(function:onAssignCCBMemberVariable line:\d+)");
    int count = 0;
    for (const auto& line : log.lines()) count += std::regex_search(line.text, failure) ? 1 : 0;
    return count;
}

// Gives null when the file's root node is of another class, so the callers' null checks also
// verify the row type.
template <class Row>
Row* readRow(const std::string& file) {
    return dynamic_cast<Row*>(Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(file.c_str()));
}

using RowsTest = ListTest;

TEST_F(RowsTest, TheRowFilesBindEveryMemberAndLocaliseTheirTexts) {
    engine::LogCapture log;
    auto* section = readRow<CellSectionHeader>("TableViewCellSectionHeader.ccbi");
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->getLabelHeader(), nullptr);
    EXPECT_NE(section->getSpriteBG(), nullptr);
    // The layout file carries a placeholder text; a different string shows that localisation has
    // replaced it.
    EXPECT_NE(section->getLabelHeader()->getString(), "_section header_");
    auto* header = readRow<CollapseableCellHeader>("TableViewCellCollapseableCellHeader.ccbi");
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->getLabel_title(), nullptr);
    EXPECT_NE(header->getSprite_arrow(), nullptr);
    EXPECT_NE(header->getSprite_bg(), nullptr);
    // A header starts out collapsed and is not yet linked to a body row.
    EXPECT_TRUE(header->getIsCollapsed());
    EXPECT_EQ(header->getCollapseableCellBody(), nullptr);
    auto* body = readRow<CollapseableCellBody>("TableViewCellCollapseableCellBody.ccbi");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->getLabel_text(), nullptr);
    EXPECT_EQ(bindingFailures(log), 0);
}

TEST_F(RowsTest, TheSectionHeaderBindsNamesWithoutCaseAndLeavesOtherKindsUnbound) {
    engine::LogCapture log;
    auto* capitals = readRow<CellSectionHeader>(fixture("SectionHeaderCapitals.ccbi"));
    ASSERT_NE(capitals, nullptr);
    EXPECT_NE(capitals->getLabelHeader(), nullptr) << "CCB_LABEL_HEADER";
    EXPECT_NE(capitals->getSpriteBG(), nullptr) << "SPRITE_BG";
    auto* wrong = readRow<CellSectionHeader>(fixture("SectionHeaderWrongKinds.ccbi"));
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->getLabelHeader(), nullptr);
    EXPECT_EQ(wrong->getSpriteBG(), nullptr);
    // The wrong kinds leave both members null, yet no failure is logged, unlike the collapsible
    // rows in the next test.
    EXPECT_EQ(bindingFailures(log), 0) << "the section header logs nothing";
}

TEST_F(RowsTest, CollapsibleRowsLogMembersOfTheWrongKindOrMissingAndKeepThemNull) {
    struct Case {
        const char* file;
        int failures;
    };
    // The count is the number of members that fail: one for the name with different capitals,
    // three when title, arrow and background are all of the wrong kind, and one for the absent
    // arrow. A new capture is opened per file, so the counts do not add up.
    for (const Case& c :
         {Case{"CollapseableHeaderCapitalInitials.ccbi", 1}, Case{"CollapseableHeaderWrongKinds.ccbi", 3},
          Case{"CollapseableHeaderNoArrow.ccbi", 1}}) {
        engine::LogCapture log;
        auto* header = readRow<CollapseableCellHeader>(fixture(c.file));
        ASSERT_NE(header, nullptr) << c.file;
        EXPECT_EQ(bindingFailures(log), c.failures) << c.file;
        // The file without an arrow is left out here because its one failure concerns the arrow,
        // not the title.
        if (std::string(c.file).find("NoArrow") == std::string::npos) {
            EXPECT_EQ(header->getLabel_title(), nullptr);
        }
    }
    engine::LogCapture log;
    auto* body = readRow<CollapseableCellBody>(fixture("CollapseableBodyWrongKind.ccbi"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getLabel_text(), nullptr);
    EXPECT_EQ(bindingFailures(log), 1);
}

TEST_F(RowsTest, CollapsingShowsTheArrowOfTheStateAndWithoutAnArrowOnlyStoresIt) {
    auto* header = readRow<CollapseableCellHeader>("TableViewCellCollapseableCellHeader.ccbi");
    ASSERT_NE(header, nullptr);
    engine::Sprite* arrow = header->getSprite_arrow();
    ASSERT_NE(arrow, nullptr);
    // The header is already collapsed after loading, so it is expanded first; setting it to true
    // straight away would not show that the picture changes.
    header->setIsCollapsed(false);
    EXPECT_FALSE(header->getIsCollapsed());
    EXPECT_NE(arrow->getTextureName().find("radioButton_disabled.png"), std::string::npos)
        << arrow->getTextureName();
    header->setIsCollapsed(true);
    EXPECT_NE(arrow->getTextureName().find("radio_button_enabled.png"), std::string::npos)
        << arrow->getTextureName();

    // With no arrow sprite there is no picture to swap, so the setter has to cope with null and
    // still keep the state.
    auto* bare = readRow<CollapseableCellHeader>(fixture("CollapseableHeaderNoArrow.ccbi"));
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->getSprite_arrow(), nullptr);
    bare->setIsCollapsed(false);
    EXPECT_FALSE(bare->getIsCollapsed());
}

TEST_F(RowsTest, ATapOnEachRowReachesTheDelegateAndTheScreenWhileTheRowDoesNothing) {
    auto* touches = engine::TouchDispatcher::getInstance();
    struct Case {
        const char* file;
        int priority;
    };
    for (const Case& c :
         {Case{"TableViewCellSectionHeader.ccbi", CellSectionHeader::kTouchPriority},
          Case{"TableViewCellCollapseableCellHeader.ccbi", CollapseableCellHeader::kTouchPriority},
          Case{"TableViewCellCollapseableCellBody.ccbi", CollapseableCellBody::kTouchPriority}}) {
        ListPopup* popup = addPopup();
        auto* source = new QelCCControlDynamicTableViewDataSource();
        // The sizes are set before the row is appended, so the source already knows them when it
        // builds the cell.
        source->initWithTableProxyAndProxyCellSizes(kTableSize, kRowSize);
        ASSERT_NE(source->appendCell(c.file), nullptr) << c.file;
        QelTableView* table = addList(popup, source, popup);
        // The row read from the file sits inside the cell under a fixed tag; it is this inner
        // node, not the cell, that is registered for touches.
        engine::Node* content = source->getCell(0)->getChildByTag(CELL_CONTENT_NODE_TAG);
        EXPECT_EQ(touches->getPriority(content, 99), c.priority) << c.file;
        screen->taps = 0;
        tapAt(rowCentre(table, 0));
        EXPECT_EQ(popup->touched, 1) << c.file;
        EXPECT_EQ(popup->broadcasts, 1) << c.file;
        // A single tap raises the screen's counter by two while the popup sees one touch and one
        // broadcast, so the counter is reset for each row kind.
        EXPECT_EQ(screen->taps, 2) << c.file;
        if (auto* header = dynamic_cast<CollapseableCellHeader*>(content)) {
            // The tap leaves the header collapsed: toggling is up to whoever receives the touch,
            // not the row itself.
            EXPECT_TRUE(header->getIsCollapsed());
        }
        // The popup is removed and a frame run before the next round, so the old list cannot take
        // the next tap.
        popup->remove();
        frame();
    }
}

}  // namespace
}  // namespace liststest
