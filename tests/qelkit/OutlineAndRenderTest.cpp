/*
 * Tests the outlined label and the helpers that draw sprites into render textures. The label
 * surrounds a main text with eight shifted copies and rebuilds them when the text changes, so the
 * tests watch child counts, object identity, z-order, colour and opacity through such changes. The
 * helpers borrow a caller's sprite, move and recolour it while drawing, and put back what they
 * promise to restore; the draw records of the render texture show each state it was drawn in.
 * Fixed font metrics make the text sizes predictable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "engine/LabelTTF.h"
#include "engine/RenderTexture.h"
#include "qelkit/RenderUtils.h"
#include "qelkit/TTFOutlineLabel.h"

using engine::BlendFunc;
using engine::Color3B;
using engine::LabelTTF;
using engine::Point;
using engine::RenderTexture;
using engine::Size;
using qelkit::RenderUtils;
using qelkit::TTFOutlineLabel;

namespace {

const std::string kFont = "Open Sans Regular.ttf";
constexpr Color3B kOutline{10, 20, 30};

class OutlineLabel : public toolkittest::ToolkitTest {
  protected:
    // The metrics must be installed before a label is made, since its size is measured from them.
    // A character is half the font size wide, so 10 at font size 20.
    void SetUp() override {
        ToolkitTest::SetUp();
        // Lines as high as the font size: ten characters at 20 are 100 by 20.
        engine::FontMetrics::install(std::make_unique<engine::FixedFontMetrics>(0.5, 1.0));
    }
    static TTFOutlineLabel* make(const std::string& text, float outlineWidth = 4.f) {
        return TTFOutlineLabel::labelWithString(text, kFont, 20.f, outlineWidth, kOutline);
    }
};

TEST_F(OutlineLabel, EightCopiesSurroundTheTextAtHalfTheOutlineWidth) {
    TTFOutlineLabel* label = make("abcdefghij");
    ASSERT_NE(label, nullptr);
    // The order runs clockwise from the upper left. The offset is half the outline width of 4,
    // hence 2 on each axis.
    const Point expected[] = {{-2.f, 2.f}, {0.f, 2.f},  {2.f, 2.f},   {2.f, 0.f},
                              {2.f, -2.f}, {0.f, -2.f}, {-2.f, -2.f}, {-2.f, 0.f}};
    const auto& copies = label->getCopies();
    ASSERT_EQ(copies.size(), 8u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copies[i]->getPosition(), expected[i]);
        EXPECT_EQ(copies[i]->getColor(), kOutline);
        EXPECT_EQ(copies[i]->getString(), "abcdefghij");
        EXPECT_EQ(copies[i]->getZOrder(), 0);
        EXPECT_EQ(copies[i]->getParent(), label);
    }
    // The higher z-order puts the text over its copies, which share z-order 0.
    EXPECT_EQ(label->getMainLabel()->getZOrder(), 1);
    EXPECT_EQ(label->getChildrenCount(), 9u);
    // The measured text of 100 by 20 grows by the full outline width of 4, which is half of it on
    // each side.
    EXPECT_EQ(label->getContentSize(), Size(104.f, 24.f));
}

TEST_F(OutlineLabel, BoxedMainLabelLeavesRoomForTheOutline) {
    TTFOutlineLabel* label = TTFOutlineLabel::labelWithString(
        "ab", Size(100.f, 30.f), engine::TextAlignment::Right, kFont, 20.f, 2.f, kOutline);
    ASSERT_NE(label, nullptr);
    // The text box is larger than the 100 by 30 passed in. The copies must use the same box and
    // alignment, or their lines could break or sit differently from the main text.
    EXPECT_EQ(label->getMainLabel()->getDimensions(), Size(105.f, 40.f));
    EXPECT_EQ(label->getMainLabel()->getHorizontalAlignment(), engine::TextAlignment::Right);
    for (const auto& copy : label->getCopies()) {
        EXPECT_EQ(copy->getDimensions(), Size(105.f, 40.f));
        EXPECT_EQ(copy->getHorizontalAlignment(), engine::TextAlignment::Right);
    }
}

TEST_F(OutlineLabel, RebuildingReplacesTheCopiesAndTheSameTextRebuildsNothing) {
    TTFOutlineLabel* label = make("abc");
    // These references keep the old copies alive after the label lets go of them. Without them the
    // new copies could reuse the old addresses, and asking an old copy for its parent would touch
    // freed memory.
    const std::vector<engine::RefPtr<LabelTTF>> first = label->getCopies();
    label->updateOutline();
    ASSERT_EQ(label->getCopies().size(), 8u);
    EXPECT_EQ(label->getChildrenCount(), 9u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(label->getCopies()[i], first[i]);
        EXPECT_EQ(first[i]->getParent(), nullptr);
    }
    const std::vector<engine::RefPtr<LabelTTF>> second = label->getCopies();
    label->setText("abc");
    // Comparing the pointers proves that the same objects are still in place, which equal texts
    // alone would not show.
    EXPECT_EQ(label->getCopies(), second);

    // The colour applies to the main text only; the rebuild that follows must still give the
    // copies the outline colour.
    label->setColor(Color3B{1, 2, 3});
    label->setText("xyz");
    EXPECT_EQ(label->getText(), "xyz");
    EXPECT_EQ(label->getChildrenCount(), 9u);
    for (const auto& copy : label->getCopies()) {
        EXPECT_EQ(copy->getString(), "xyz");
        EXPECT_EQ(copy->getColor(), kOutline);
    }
    EXPECT_EQ(label->getMainLabel()->getColor(), (Color3B{1, 2, 3}));
}

TEST_F(OutlineLabel, EmptyTextHidesTheTextAndItsCopies) {
    TTFOutlineLabel* label = make("abc");
    label->setText("");
    // The main label leaves the tree together with its copies, so nothing is left to draw, but it
    // can still be reached and is put back by the next text.
    EXPECT_EQ(label->getChildrenCount(), 0u);
    EXPECT_TRUE(label->getCopies().empty());
    EXPECT_EQ(label->getText(), "");
    label->updateOutline();  // nothing to outline
    EXPECT_EQ(label->getChildrenCount(), 0u);

    // The old text comes back whole, the main label now beside its copies at z-order 0.
    label->setText("abc");
    EXPECT_EQ(label->getChildrenCount(), 9u);
    EXPECT_EQ(label->getCopies().size(), 8u);
    EXPECT_EQ(label->getMainLabel()->getParent(), label);
    // With equal z-orders the order among the children decides what is on top, so the main label
    // has to come after the copies.
    EXPECT_EQ(label->getMainLabel()->getZOrder(), 0);
    EXPECT_EQ(label->getChildren().back(), label->getMainLabel());  // drawn over the copies
}

TEST_F(OutlineLabel, DrawsCopiesInTheOutlineColourThenTheText) {
    TTFOutlineLabel* label = make("abc");
    label->setColor(Color3B{200, 100, 0});
    RenderTexture* target = RenderTexture::create(100, 40);
    // Between begin and end the visit draws into this texture, which records each draw with the
    // node and the colour it had at that moment.
    target->begin();
    label->visit();
    target->end();
    const auto& records = target->getDrawRecords();
    ASSERT_EQ(records.size(), 9u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(records[i].node.get(), label->getCopies()[i].get());
        EXPECT_EQ(records[i].color, kOutline);
    }
    EXPECT_EQ(records[8].node.get(), label->getMainLabel());
    EXPECT_EQ(records[8].color, (Color3B{200, 100, 0}));
}

// Colour and opacity through the engine's node: the main label's values; opacity reaches the copies.
TEST_F(OutlineLabel, ColourAndOpacityAreTheMainLabels) {
    TTFOutlineLabel* label = make("abc");
    // Calling through the base class checks that the label's own versions of these methods are
    // reached from engine code that knows only nodes.
    engine::Node* node = label;
    node->setOpacity(77);
    EXPECT_EQ(node->getOpacity(), 77);
    EXPECT_EQ(node->getDisplayedOpacity(), 77);
    for (const auto& copy : label->getCopies()) EXPECT_EQ(copy->getOpacity(), 77);
    label->setText("new");  // a rebuilt outline keeps the opacity
    for (const auto& copy : label->getCopies()) EXPECT_EQ(copy->getOpacity(), 77);
    node->setColor(Color3B{5, 6, 7});
    EXPECT_EQ(node->getColor(), (Color3B{5, 6, 7}));
    EXPECT_EQ(node->getDisplayedColor(), (Color3B{5, 6, 7}));
    node->setOpacityModifyRGB(true);
    EXPECT_TRUE(node->isOpacityModifyRGB());
    EXPECT_TRUE(label->getMainLabel()->isOpacityModifyRGB());
    // Both cascades are off because the label passes opacity to its copies itself, while the
    // copies keep their own outline colour.
    EXPECT_FALSE(node->isCascadeColorEnabled());
    EXPECT_FALSE(node->isCascadeOpacityEnabled());

    // Not initialised: no main label.
    auto* bare = new TTFOutlineLabel();
    engine::Node* bareNode = bare;
    bare->setColor(Color3B{9, 9, 9});
    bare->setOpacity(50);
    bare->setText("ignored");
    EXPECT_EQ(bareNode->getColor(), (Color3B{9, 9, 9}));
    EXPECT_EQ(bareNode->getDisplayedColor(), (Color3B{9, 9, 9}));
    EXPECT_EQ(bareNode->getOpacity(), 0);
    EXPECT_EQ(bareNode->getDisplayedOpacity(), 0);
    EXPECT_FALSE(bareNode->isOpacityModifyRGB());
    EXPECT_EQ(bare->getText(), "");
    EXPECT_EQ(bare->getContentSize(), Size());
    // The label was made with plain new and not handed to a parent, so the test gives up its
    // reference itself.
    bare->release();
}

class RenderUtilsTest : public toolkittest::ToolkitTest {};

TEST_F(RenderUtilsTest, StrokeDrawsTheSpriteAroundItselfAndRestoresIt) {
    engine::Sprite* sprite = plainSprite(50, 20);
    sprite->setPosition(Point(7.f, 8.f));
    sprite->setColor(Color3B{1, 2, 3});
    // A hidden sprite must still be drawn into the stroke and be hidden again afterwards. The
    // other properties also get distinct values, so that a missed restore shows up below.
    sprite->setVisible(false);
    const BlendFunc ownBlend{0x0303, 0x0302};
    sprite->setBlendFunc(ownBlend);

    RenderTexture* stroke = RenderUtils::createStroke(sprite, 3.f, Color3B{255, 0, 0});
    ASSERT_NE(stroke, nullptr);
    // The stroke size of 3 is added on both sides: 50 + 6 by 20 + 6.
    EXPECT_EQ(stroke->getContentSize(), Size(56.f, 26.f));
    EXPECT_EQ(stroke->getTexture()->getPixelsWide(), 56u);
    EXPECT_EQ(stroke->getTexture()->getPixelsHigh(), 26u);
    EXPECT_EQ(stroke->getPosition(), Point());
    EXPECT_FALSE(stroke->isDrawing());

    const auto& records = stroke->getDrawRecords();
    // Steps of 15 degrees make one full turn in 360 / 15 = 24 draws.
    ASSERT_EQ(records.size(), 24u);
    // Around (50 * 0.5 + 3, 20 * 0.5 + 3), starting straight up and turning clockwise.
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const double radians = static_cast<double>(i) * 15.0 * 0.017453292;
        EXPECT_NEAR(records[i].position.x, 28.0 + std::sin(radians) * 3.0, 1e-4);
        EXPECT_NEAR(records[i].position.y, 13.0 + std::cos(radians) * 3.0, 1e-4);
        EXPECT_EQ(records[i].color, (Color3B{255, 0, 0}));
        EXPECT_EQ(records[i].blend, (BlendFunc{0x0302, 1}));
    }
    // At index 0 the sine is 0 and the cosine 1, so the sprite stands 3 above the centre (28, 13).
    // Index 6 is 90 degrees, 3 to the right of it.
    EXPECT_EQ(records[0].position, Point(28.f, 16.f));
    EXPECT_NEAR(records[6].position.x, 31.f, 1e-4);

    EXPECT_EQ(sprite->getPosition(), Point(7.f, 8.f));
    EXPECT_EQ(sprite->getColor(), (Color3B{1, 2, 3}));
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getBlendFunc(), ownBlend);
    // No render texture may stay active, or later drawing would land in the stroke.
    EXPECT_EQ(RenderTexture::getActive(), nullptr);
}

TEST_F(RenderUtilsTest, StrokeFollowsTheAnchorPoint) {
    engine::Sprite* sprite = plainSprite(50, 20);
    sprite->setAnchorPoint(Point(0.f, 1.f));
    RenderTexture* stroke = RenderUtils::createStroke(sprite, 2.f, Color3B{});
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->getDrawRecords().front().position, Point(2.f, 24.f));  // (0 + 2, 20 + 2) + (0, 2)
    // Null comes back for a missing sprite, for a stroke size that is not a number, and for 3.0e9,
    // which no 32-bit signed int can hold as a texture size.
    EXPECT_EQ(RenderUtils::createStroke(nullptr, 2.f, Color3B{}), nullptr);
    EXPECT_EQ(RenderUtils::createStroke(sprite, std::nanf(""), Color3B{}), nullptr);
    EXPECT_EQ(RenderUtils::createStroke(sprite, 3.0e9f, Color3B{}), nullptr);
}

TEST_F(RenderUtilsTest, MaskDrawsTheSpriteOnTheBackgroundIntoANewFlippedSprite) {
    // The helper returns only the finished sprite, so the probes, which note the target active at
    // each visit, give access to the render texture in between.
    toolkittest::ProbeSprite* background = toolkittest::ProbeSprite::create(50, 20);
    toolkittest::ProbeSprite* sprite = toolkittest::ProbeSprite::create(10, 10);
    background->setPosition(Point(100.f, 100.f));
    sprite->setPosition(Point(1.f, 2.f));

    engine::Sprite* result = RenderUtils::renderOnBackgroundMask(sprite, Point(5.f, -3.f), background);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getContentSize(), Size(50.f, 20.f));
    EXPECT_TRUE(result->isFlipY());

    ASSERT_EQ(background->seen.size(), 1u);
    ASSERT_EQ(sprite->seen.size(), 1u);
    RenderTexture* target = background->seen[0].target;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(sprite->seen[0].target, target);
    EXPECT_EQ(result->getTexture(), target->getTexture());
    const auto& records = target->getDrawRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].node.get(), background);
    // The background is centred in a target of its own size, 50 / 2 and 20 / 2. The sprite is
    // placed relative to that centre: (25 + 5, 10 - 3) = (30, 7).
    EXPECT_EQ(records[0].position, Point(25.f, 10.f));
    EXPECT_EQ(records[0].blend, (BlendFunc{1, 1}));
    EXPECT_EQ(records[1].node.get(), sprite);
    EXPECT_EQ(records[1].position, Point(30.f, 7.f));
    EXPECT_EQ(records[1].blend, (BlendFunc{0x0306, 0x0303}));

    // Positions come back; the blend functions stay as they were set for the drawing.
    EXPECT_EQ(background->getPosition(), Point(100.f, 100.f));
    EXPECT_EQ(sprite->getPosition(), Point(1.f, 2.f));
    EXPECT_EQ(background->getBlendFunc(), (BlendFunc{1, 1}));
    EXPECT_EQ(sprite->getBlendFunc(), (BlendFunc{0x0306, 0x0303}));

    EXPECT_EQ(RenderUtils::renderOnBackgroundMask(nullptr, Point(), background), nullptr);
    // A background created without a picture gives no mask, just like a null sprite.
    EXPECT_EQ(RenderUtils::renderOnBackgroundMask(sprite, Point(), engine::Sprite::create()), nullptr);
}

}  // namespace
