/*
 * Checks a message box that collects setter calls, applies them together in the next frame, and
 * once shown fades in, stays and takes itself off its parent. The fixture puts a box on a plain
 * running layer; the tests then change it, look at it before and after a frame, and compare label,
 * background and dirty flags. Because of that delay, whether a check stands before or after
 * frame() decides which values it must expect.
 */
#include <gtest/gtest.h>

#include "ControlStageTest.h"
#include "controls/QelCCMessageBox.h"

using engine::Point;
using engine::Size;

namespace {

constexpr const char* kFont = "Open Sans Regular.ttf";

class MessageBoxToastTest : public zelvaro::test::ControlStageTest {
  protected:
    /// A box on stage, not yet shown.
    QelCCMessageBox* placeBox() {
        engine::Layer* layer = stage();  // before the box: its frames drain the pool
        QelCCMessageBox* box = QelCCMessageBox::create("Hallo", kFont, 12.f, Size(4.f, 2.f));
        EXPECT_NE(box, nullptr);
        layer->addChild(box);
        // This frame runs before a test touches the box, so the flags checked later come from the
        // test's own setters.
        frame();
        return box;
    }
    // The margin is added once per axis, not once per side: a 60 x 14 label with margin 20 x 10
    // needs 80 x 24. Call it after the apply step, since it measures the label's current text.
    static Size expectedBackground(QelCCMessageBox* box, const Size& margin) {
        const Size text = box->getLabel()->getContentSize();
        return {text.width + margin.width, text.height + margin.height};
    }
};

TEST_F(MessageBoxToastTest, StartsInvisibleAndSizedToItsText) {
    QelCCMessageBox* box = placeBox();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->getLabel()->getOpacity(), 0);
    EXPECT_EQ(box->getBackground()->getOpacity(), 0);
    EXPECT_EQ(box->getLabel()->getColor(), engine::Color3B::white());
    EXPECT_EQ(box->getBackground()->getTextureName(), QelCCMessageBox::kBackgroundFile);
    EXPECT_EQ(box->getBackground()->getContentSize(), expectedBackground(box, Size(4.f, 2.f)));
    EXPECT_EQ(box->getAnchorPoint(), Point(0.5f, 0.5f));
}

TEST_F(MessageBoxToastTest, SettersInOneFrameApplyTogetherInTheNext) {
    QelCCMessageBox* box = placeBox();
    box->setContent("Erste Nachricht");
    box->setContent("Zweite Nachricht");
    box->setMargin(Size(20.f, 10.f));
    box->setPosition(Point(100.f, 50.f));
    box->setBackgroundSprite("popover_slider_bg_leer.png");
    box->show(2.f);
    // Nothing has changed yet: every setter waits for the apply step.
    EXPECT_EQ(box->getPosition(), Point());
    EXPECT_EQ(box->getLabel()->getString(), "Hallo");
    EXPECT_FALSE(box->isVisible());
    // Five kinds of change leave five bits, 0x133 together; the two setContent calls share one,
    // and the later text wins.
    EXPECT_EQ(box->getDirtyFlags(), 0x1 | 0x2 | 0x10 | 0x20 | 0x100);

    frame();
    EXPECT_EQ(box->getDirtyFlags(), 0);
    EXPECT_EQ(box->getPosition(), Point(100.f, 50.f));
    EXPECT_EQ(box->getLabel()->getString(), "Zweite Nachricht");
    EXPECT_EQ(box->getMargin(), Size(20.f, 10.f));
    EXPECT_EQ(box->getBackground()->getTextureName(), "popover_slider_bg_leer.png");
    EXPECT_EQ(box->getBackground()->getContentSize(), expectedBackground(box, Size(20.f, 10.f)));
    EXPECT_TRUE(box->isVisible());

    // One apply step only: what was changed behind the box's back after it stays.
    box->getLabel()->setString("von Hand");
    frame();
    EXPECT_EQ(box->getLabel()->getString(), "von Hand");
}

TEST_F(MessageBoxToastTest, PositionAppliesOnlyInTheNextFrame) {
    QelCCMessageBox* box = placeBox();
    box->setPosition(Point(30.f, 40.f));
    EXPECT_EQ(box->getPosition(), Point());
    frame();
    EXPECT_EQ(box->getPosition(), Point(30.f, 40.f));
    // Through a plain node and by coordinates it is deferred the same way.
    static_cast<engine::Node*>(box)->setPosition(Point(60.f, 70.f));
    box->setPosition(80.f, 90.f);
    // Two more positions are waiting, yet the old one still shows. The next frame takes the last,
    // (80, 90), and (60, 70) is never seen.
    EXPECT_EQ(box->getPosition(), Point(30.f, 40.f));
    frame();
    EXPECT_EQ(box->getPosition(), Point(80.f, 90.f));
}

TEST_F(MessageBoxToastTest, ShownBoxFadesStaysAndRemovesItself) {
    // The box leaves its parent by itself, so this reference keeps it readable for the checks
    // after that.
    engine::RefPtr<QelCCMessageBox> box(placeBox());
    box->setContent("Gewonnen");
    box->setMargin(Size(20.f, 10.f));
    box->show(2.f);
    frame();
    EXPECT_EQ(box->getBackground()->getContentSize(), expectedBackground(box.get(), Size(20.f, 10.f)));
    runFor(QelCCMessageBox::kFadeSeconds + 0.05f);
    EXPECT_EQ(box->getBackground()->getOpacity(), 255);
    EXPECT_EQ(box->getLabel()->getOpacity(), 255);
    runFor(2.f + QelCCMessageBox::kFadeSeconds - 0.2f);  // 2.35 s after showing: still there
    EXPECT_NE(box->getParent(), nullptr);
    // Of a life of 2 s plus two fades about 0.15 s is left: the 0.2 held back above less the 0.05
    // run extra before.
    EXPECT_TRUE(framesUntil([&box] { return box->getParent() == nullptr; }, 12));
    EXPECT_FALSE(box->isVisible());
}

}  // namespace
