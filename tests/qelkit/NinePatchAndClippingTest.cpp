/*
 * Tests two toolkit nodes without looking at pixels. For the nine-patch sprite it follows the path
 * from caps written in a file name, through cutting the texture into nine child sprites, to
 * placing and scaling them when the content size changes. For the clipping layer it reads the
 * recorded graphics state events and what a probe child saw while it was visited. Scale factor,
 * search paths, texture cache and recorded state are shared, so the tests set or reset them before
 * the step that depends on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ToolkitTestSupport.h"
#include "engine/Log.h"
#include "qelkit/ClippingLayer.h"
#include "qelkit/NinePatchSprite.h"

using engine::GLState;
using engine::Point;
using engine::Rect;
using engine::Size;
using qelkit::ClippingLayer;
using qelkit::NinePatchSprite;

namespace {

struct SpecialNameCase {
    const char* name;
    std::string file;
    int capX;
    int capY;
    bool found;
};

class SpecialFilename : public testing::TestWithParam<SpecialNameCase> {};

TEST_P(SpecialFilename, ReadsTheCapsBetweenTheBraces) {
    const SpecialNameCase& c = GetParam();
    // Starting at -1 shows that the parser writes both caps itself: the row without braces expects
    // 0 and 0 although it returns false.
    int capX = -1;
    int capY = -1;
    EXPECT_EQ(NinePatchSprite::parseSpecialFilename(c.file, capX, capY), c.found);
    EXPECT_EQ(capX, c.capX);
    EXPECT_EQ(capY, c.capY);
}

// The result tells whether a brace section was found, not whether its values are usable: {sx=}
// returns true with a cap of 0. The order of sx and sy is free, digits are read up to the first
// other character, so 7px gives 7, and a number too large for an int is clamped instead of
// wrapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialFilename,
    testing::Values(SpecialNameCase{"both", "button{sx=12,sy=8}.png", 12, 8, true},
                    SpecialNameCase{"heightOnly", "button{sy=8}.png", 0, 8, true},
                    SpecialNameCase{"none", "button.png", 0, 0, false},
                    SpecialNameCase{"reversed", "b{sy=3,sx=4}.png", 4, 3, true},
                    SpecialNameCase{"valueMissing", "b{sx=}.png", 0, 0, true},
                    SpecialNameCase{"digitsThenText", "b{sx=7px}.png", 7, 0, true},
                    SpecialNameCase{"hugeValueClamped", "b{sx=99999999999999999999}.png", 2147483647, 0,
                                    true},
                    // Caps far past what a fixed work buffer of 512 bytes would hold.
                    SpecialNameCase{"longName", std::string(580, 'n') + "{sx=12,sy=8}.png", 12, 8, true}),
    [](const testing::TestParamInfo<SpecialNameCase>& info) { return info.param.name; });

class NinePatch : public toolkittest::ToolkitTest {};

// The 30 by 20 fixture with caps (10, 9): right part 19 wide, bottom part 10 high.
TEST_F(NinePatch, CutsThePictureIntoNinePatches) {
    NinePatchSprite* sprite = NinePatchSprite::ninePatchSpriteWithFileAndCaps("patch_30x20.png", 10, 9);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getCapacity(), 9u);
    EXPECT_EQ(sprite->getCaps(), Size(10.f, 9.f));
    EXPECT_EQ(sprite->getTextureSize(), Size(30.f, 20.f));
    EXPECT_EQ(sprite->getChildrenCount(), 9u);
    // Indexed by row, then column, with row 0 at the top of the picture. The middle column and row
    // are one unit thick, which leaves 30 - 10 - 1 = 19 for the right part and 20 - 9 - 1 = 10 for
    // the bottom part.
    const Rect rects[3][3] = {
        {{0, 0, 10, 9}, {10, 0, 1, 9}, {11, 0, 19, 9}},
        {{0, 9, 10, 1}, {10, 9, 1, 1}, {11, 9, 19, 1}},
        {{0, 10, 10, 10}, {10, 10, 1, 10}, {11, 10, 19, 10}},
    };
    const float x[3] = {0.f, 10.f, 11.f};
    // Node positions grow upwards, unlike texture rows: the bottom row sits at 0 and is 10 high,
    // the middle row at 10 is 1 high, and the top row starts at 11.
    const float y[3] = {11.f, 10.f, 0.f};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
            // getPatch takes the column first, whereas the tag counts row by row: column 2 of row
            // 1 has tag 5.
            engine::Sprite* patch = sprite->getPatch(column, row);
            ASSERT_NE(patch, nullptr);
            EXPECT_EQ(patch->getTag(), row * 3 + column);
            EXPECT_EQ(patch->getTextureRect(), rects[row][column]);
            EXPECT_EQ(patch->getPosition(), Point(x[column], y[row]));
            // With the anchor at zero, a patch's position is its lower left corner, so scaling the
            // patch extends it to the right and upwards.
            EXPECT_EQ(patch->getAnchorPoint(), Point());
            EXPECT_EQ(patch->getTexture(), sprite->getTexture());
            EXPECT_EQ(patch->getBatchNode(), sprite);
        }
    }
    sprite->createPatches();  // again: still nine
    EXPECT_EQ(sprite->getChildrenCount(), 9u);
}

// dx and dy are the expected growth over the 30 by 20 picture. A width of 100 gives dx 70, so the
// middle column is scaled by 70 and the right one starts at 10 + 70 = 80. A size below the
// picture's, or one that is not a number, gives a growth of 0.
struct StretchCase {
    const char* name;
    Size size;
    float dx;
    float dy;
};

class Stretch : public NinePatch, public testing::WithParamInterface<StretchCase> {};

// Columns and rows alike: the middle one is scaled by the growth, the far one starts right after it.
TEST_P(Stretch, PlacesRowsLikeColumns) {
    const StretchCase& c = GetParam();
    NinePatchSprite* sprite = NinePatchSprite::ninePatchSpriteWithFileAndCaps("patch_30x20.png", 10, 9);
    ASSERT_EQ(sprite->getChildrenCount(), 9u);
    sprite->setContentSize(c.size);
    // Only the height is compared, because one case has a width that is not a number and would not
    // equal even itself.
    EXPECT_EQ(sprite->getContentSize().height, c.size.height);
    // The index stands for a row in the three horizontal checks and for a column in the four
    // vertical ones.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sprite->getPatch(1, i)->getScaleX(), c.dx);
        EXPECT_EQ(sprite->getPatch(0, i)->getScaleX(), 1.f);
        EXPECT_EQ(sprite->getPatch(2, i)->getPositionX(), 10.f + c.dx);
        EXPECT_EQ(sprite->getPatch(i, 1)->getScaleY(), c.dy);
        EXPECT_EQ(sprite->getPatch(i, 0)->getScaleY(), 1.f);
        EXPECT_EQ(sprite->getPatch(i, 2)->getPositionY(), 0.f);
        EXPECT_EQ(sprite->getPatch(i, 1)->getPositionY(), 10.f);
        EXPECT_EQ(sprite->getPatch(i, 0)->getPositionY(), 10.f + c.dy);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Stretch,
                         testing::Values(StretchCase{"wideAndHigh", {100.f, 50.f}, 70.f, 30.f},
                                         // The 30 by 20 picture stretched to 50: row 1 at 10, row 0 at 40.
                                         StretchCase{"highOnly", {30.f, 50.f}, 0.f, 30.f},
                                         StretchCase{"smallerThanThePicture", {20.f, 10.f}, 0.f, 0.f},
                                         StretchCase{"notANumber", {std::nanf(""), 40.f}, 0.f, 20.f}),
                         [](const testing::TestParamInfo<StretchCase>& info) { return info.param.name; });

TEST_F(NinePatch, MissingPictureGivesASpriteWithoutPatchesThatCanBeSized) {
    engine::LogCapture log;
    const std::string longName = std::string(600, 'n');
    for (const std::string& name : {std::string("missing.png"), longName, longName + "{sx=12,sy=8}.png"}) {
        SCOPED_TRACE(name.size());
        NinePatchSprite* sprite = NinePatchSprite::ninePatchSpriteWithSpecialFile(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getChildrenCount(), 0u);
        EXPECT_EQ(sprite->getPatch(1, 1), nullptr);
        sprite->setContentSize(Size(100.f, 50.f));
        EXPECT_EQ(sprite->getContentSize(), Size(100.f, 50.f));
        sprite->createPatches();
        EXPECT_EQ(sprite->getChildrenCount(), 0u);
    }
    // Counted before the sprites below are made, as their failed loads could add messages: one per
    // name in the loop, including the one with caps.
    EXPECT_EQ(log.count("not found"), 3u);
    NinePatchSprite* plain = NinePatchSprite::ninePatchSpriteWithFileAndCaps("missing.png", 4, 4);
    ASSERT_NE(plain, nullptr);
    // The factory hands out a sprite even though its picture is missing; only the direct init call
    // reports the failure.
    EXPECT_FALSE(plain->initWithFileAndCaps("missing.png", 4, 4));
}

// Caps double for a picture whose full path has "@2x" only while the content scale factor is 1.
TEST_F(NinePatch, DoubleResolutionPictureDoublesTheCapsAtScaleOne) {
    // The marker is in the directory name, not in hd_patch.png, so it can be found only by looking
    // at the resolved full path.
    const std::string dir = engine::FileUtils::getInstance().getWritablePath() + "pictures@2x";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(fixtureDir() + "/patch_30x20.png", dir + "/hd_patch.png",
                               std::filesystem::copy_options::overwrite_existing);
    engine::FileUtils::getInstance().setSearchPaths({dir});

    NinePatchSprite* doubled = NinePatchSprite::ninePatchSpriteWithFileAndCaps("hd_patch.png", 5, 4);
    ASSERT_NE(doubled->getTexture(), nullptr);
    EXPECT_EQ(doubled->getCaps(), Size(10.f, 8.f));

    // Emptying the cache makes the next sprite load the picture anew under scale factor 2, instead
    // of getting the texture loaded at factor 1.
    engine::TextureCache::getInstance()->removeAllTextures();
    director()->setContentScaleFactor(2.f);
    NinePatchSprite* kept = NinePatchSprite::ninePatchSpriteWithFileAndCaps("hd_patch.png", 5, 4);
    ASSERT_NE(kept->getTexture(), nullptr);
    EXPECT_EQ(kept->getCaps(), Size(5.f, 4.f));
    // The 30 by 20 pixels are reported in points here, divided by the scale factor of 2.
    EXPECT_EQ(kept->getTextureSize(), Size(15.f, 10.f));

    director()->setContentScaleFactor(1.f);
    NinePatchSprite* plain = NinePatchSprite::ninePatchSpriteWithFileAndCaps("patch_30x20.png", 5, 4);
    EXPECT_EQ(plain->getCaps(), Size(0.f, 0.f));  // not on the search path any more: not loaded
}

class Clipping : public toolkittest::ToolkitTest {};

// The recorder sees the matrix pushed, the scissor switched on with the layer's screen rectangle,
// the children drawn inside it, then the scissor off and the matrix popped.
TEST_F(Clipping, ClipsChildrenToItsRectangleOnScreen) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    ClippingLayer* layer = ClippingLayer::node();
    ASSERT_NE(layer, nullptr);
    layer->setPosition(Point(50.f, 40.f));
    layer->setContentSize(Size(100.f, 80.f));
    parent->addChild(layer);
    toolkittest::ProbeSprite* child = toolkittest::ProbeSprite::create(10, 10);
    layer->addChild(child);

    GLState& gl = GLState::getInstance();
    // Clearing the recorder just before the frame makes the five events below those of a single
    // visit.
    gl.reset();
    frames(1);
    using Op = GLState::Op;
    const auto& events = gl.getEvents();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].op, Op::PushMatrix);
    EXPECT_EQ(events[1].op, Op::EnableScissor);
    EXPECT_EQ(events[2].op, Op::SetScissor);
    EXPECT_EQ(events[2].scissorInPoints, Rect(50.f, 40.f, 100.f, 80.f));
    EXPECT_EQ(events[3].op, Op::DisableScissor);
    EXPECT_EQ(events[4].op, Op::PopMatrix);
    EXPECT_FALSE(gl.isScissorEnabled());
    // Depth 0 after the frame and depth 1 seen by the child show that push and pop are balanced
    // around the children.
    EXPECT_EQ(gl.getMatrixDepth(), 0);
    ASSERT_EQ(child->seen.size(), 1u);
    EXPECT_TRUE(child->seen[0].scissorEnabled);
    EXPECT_EQ(child->seen[0].scissor, Rect(50.f, 40.f, 100.f, 80.f));
    EXPECT_EQ(child->seen[0].matrixDepth, 1);

    // Moving the parent does not move the clip until the layer's own position or size is set.
    parent->setPosition(Point(10.f, 5.f));
    gl.reset();
    frames(1);
    EXPECT_EQ(gl.getScissorRect(), Rect(50.f, 40.f, 100.f, 80.f));
    // Setting the size takes the origin on screen afresh: the parent's (10, 5) plus the layer's
    // (50, 40) gives (60, 45).
    layer->setContentSize(Size(60.f, 30.f));
    gl.reset();
    frames(1);
    EXPECT_EQ(gl.getScissorRect(), Rect(60.f, 45.f, 60.f, 30.f));
    layer->setPosition(0.f, 0.f);
    EXPECT_EQ(layer->getOriginOnScreen(), Point(10.f, 5.f));

    // Hidden, it draws nothing and leaves the state alone.
    layer->setVisible(false);
    gl.reset();
    frames(1);
    EXPECT_TRUE(gl.getEvents().empty());
}

TEST_F(Clipping, SizeInPixelsUsesTheContentScaleFactor) {
    director()->setContentScaleFactor(2.f);
    ClippingLayer* layer = ClippingLayer::node();
    layer->setPosition(Point(5.f, 6.f));
    // At scale factor 2 the 200 by 160 pixels become 100 by 80 points. The position set above is
    // already in points and is not divided.
    layer->setContentSizeInPixels(Size(200.f, 160.f));
    EXPECT_EQ(layer->getContentSize(), Size(100.f, 80.f));
    EXPECT_EQ(layer->getOriginOnScreen(), Point(5.f, 6.f));
}

}  // namespace
