/*
 * Checks that a horizontal table reuses its columns while scrolling, that the font registry keeps
 * what it is given, that batches and nine-slice sprites work from sheet frames, and that the
 * matrix stack survives an extra pop. Frames, textures and fonts live in shared caches, so the
 * fixture empties them after each test. The sheet has to be loaded before a sprite can be made
 * from a frame name.
 */
#include <gtest/gtest.h>

#include "../input/InputTestSupport.h"
#include "engine/FontRegistry.h"
#include "engine/GLState.h"
#include "engine/Log.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TableView.h"
#include "engine/TextureCache.h"

using namespace engine;
using enginetest::StageTest;

namespace {

// Recycling rows, the engine's usual way: a row is taken from the reuse queue when there is one.
class RecyclingColumns : public TableViewDataSource {
  public:
    Size cellSizeForTable(TableView*) override { return {50.f, 80.f}; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override {
        // Gives null while the queue is empty, and only then is a new cell made. The two counters
        // tell the cases apart.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            return cell;
        }
        ++made;
        return TableViewCell::create();
    }
    unsigned numberOfCellsInTableView(TableView*) override { return 20; }
    int made = 0, reused = 0;
};

class Lists : public StageTest {
  protected:
    // Clears the shared caches before the base fixture goes, so that no frame, texture or font
    // name carries over into the next test.
    void TearDown() override {
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::getInstance()->removeAllTextures();
        FontRegistry::getInstance().removeAllFonts();
        StageTest::TearDown();
    }
};

TEST_F(Lists, HorizontalTableReusesColumnsAsItScrolls) {
    RecyclingColumns columns;
    TableView* table = TableView::create(&columns, Size(120.f, 80.f));
    table->setDirection(ScrollView::Direction::Horizontal);
    // Reloaded after the change of direction, so that the cells are laid out as columns: 20 of 50
    // points make the width of 1000.
    table->reloadData();
    scene->addChild(table);
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(1000.f, 80.f));
    EXPECT_EQ(table->getCellsInSight().size(), 3u);  // 0..120: columns 0, 1, 2
    EXPECT_EQ(table->offsetFromIndex(2), Point(100.f, 0.f));
    // Taken after the first layout, so that the cells made for it do not count against the
    // scrolling.
    const int madeAtStart = columns.made;
    // Ten steps of one column move the window from 0..120 to 500..620. Columns 3 to 12 come into
    // sight, ten in all, of which at most two may be newly made.
    for (int step = 1; step <= 10; ++step) table->setContentOffset(Point(-50.f * step, 0.f));
    EXPECT_EQ(table->cellAtIndex(10)->getPosition(), Point(500.f, 0.f));
    EXPECT_GT(columns.reused, 0);
    EXPECT_LE(columns.made - madeAtStart, 2);  // scrolling lives on the reuse queue
    // Columns that left the view must also have left the container, or the two counts would
    // differ.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), table->getCellsInSight().size());
}

TEST_F(Lists, NamedFontsKeepTheirRegistration) {
    auto& fonts = FontRegistry::getInstance();
    const char* names[] = {"default_small", "default", "normal", "bold"};
    const int sizes[] = {20, 25, 25, 25};  // scale 2.5 x 8 and x 10
    for (int i = 0; i < 4; ++i) {
        FontRegistry::NamedFont f;
        f.name = names[i];
        f.file = i == 3 ? "Open Sans Bold.ttf" : "Open Sans Regular.ttf";
        f.size = sizes[i];
        EXPECT_TRUE(fonts.registerFont(f));
    }
    // A font with no fields set is refused, and the list of names, kept in order of registration,
    // does not show it.
    EXPECT_FALSE(fonts.registerFont(FontRegistry::NamedFont{}));
    EXPECT_EQ(fonts.getFontNames(), (std::vector<std::string>{"default_small", "default", "normal", "bold"}));
    const FontRegistry::NamedFont* bold = fonts.getFont("bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->file, "Open Sans Bold.ttf");
    // Colour, stroke and style were not set above, so these are the defaults.
    EXPECT_EQ(bold->color, 0xFFFFFFFFu);
    EXPECT_EQ(bold->strokeSize, 0.f);
    EXPECT_EQ(bold->style, FontRegistry::Style::Plain);
}

TEST_F(Lists, BatchesAndNineSlicesFromSheetFrames) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    // The capacity of 2 is deliberately smaller than the three sprites added below.
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png", 2);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 2u);
    for (int i = 0; i < 3; ++i) batch->addChild(Sprite::createWithSpriteFrameName("chip_red.png"));
    EXPECT_GE(batch->getCapacity(), 3u);  // grows rather than refusing
    auto* first = static_cast<Sprite*>(batch->getChildren().front());
    EXPECT_EQ(first->getBatchNode(), batch);
    EXPECT_EQ(first->getTexture(), batch->getTexture());

    Scale9Sprite* nine = Scale9Sprite::createWithSpriteFrameName("chip_red.png", Rect(8.f, 8.f, 16.f, 16.f));
    ASSERT_NE(nine, nullptr);
    // The patches are cut from the frame's place in the sheet.
    EXPECT_EQ(nine->getPatch(1, 1)->getTextureRect(), Rect(8.f, 8.f, 16.f, 16.f));
    EXPECT_EQ(nine->getTextureName(), "sheet.png");
    nine->setPreferredSize(Size(64.f, 48.f));
    EXPECT_EQ(nine->getPreferredSize(), Size(64.f, 48.f));
    EXPECT_TRUE(nine->setSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName("chip_blue.png")));
    EXPECT_EQ(nine->getContentSize(), Size(64.f, 48.f));  // a new picture keeps the size
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("missing.png"), nullptr);
}

TEST_F(Lists, MatrixStackUnderflowIsIgnored) {
    GLState& gl = GLState::getInstance();
    gl.reset();
    gl.pushMatrix();
    gl.popMatrix();
    // Capturing starts after the balanced pair, so the one expected line belongs to the extra pop.
    LogCapture log;
    gl.popMatrix();
    EXPECT_EQ(gl.getMatrixDepth(), 0);
    EXPECT_EQ(log.lines().size(), 1u);
    gl.setBlendFunc(BlendFunc{0x0306, 0x0303});
    EXPECT_EQ(gl.getBlendFunc(), (BlendFunc{0x0306, 0x0303}));
    // The state is shared, so the blend function set above must not stay behind for later tests.
    gl.reset();
}

}  // namespace
