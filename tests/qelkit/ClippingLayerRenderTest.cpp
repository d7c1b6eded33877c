/*
 * Renders a real frame in software and inspects its pixels to prove that a clipping layer confines
 * an oversized child to its own rectangle. The expected rectangle comes from the layer's origin on
 * screen and its content size, with a moved parent adding its offset.
 */
#include <gtest/gtest.h>

#include "ToolkitTestSupport.h"
#include "engine/LayerColor.h"
#include "engine/SoftwareRenderer.h"
#include "qelkit/ClippingLayer.h"

namespace {

using engine::Point;
using engine::Rect;
using engine::Size;

class ClippingRender : public toolkittest::ToolkitTest {};

// The renderer clips the layer's subtree to the rectangle its visit gives the scissor.
TEST_F(ClippingRender, DrawsTheChildrenOnlyInsideItsRectangleOnScreen) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(Point(20.f, 10.f));
    scene->addChild(parent);
    qelkit::ClippingLayer* layer = qelkit::ClippingLayer::node();
    ASSERT_NE(layer, nullptr);
    parent->addChild(layer);  // the origin on screen is taken when the position is set
    layer->setPosition(Point(30.f, 30.f));
    layer->setContentSize(Size(100.f, 80.f));
    engine::LayerColor* child = engine::LayerColor::create(engine::Color4B{0, 255, 0, 255}, 400.f, 300.f);
    // In layer coordinates the child spans -50 to 350 by -50 to 250, so it sticks out on all four
    // sides of the 100 by 80 layer.
    child->setPosition(Point(-50.f, -50.f));
    layer->addChild(child);
    frames(1);

    const Rect clip(layer->getOriginOnScreen(), layer->getContentSize());
    EXPECT_EQ(clip, Rect(50.f, 40.f, 100.f, 80.f));
    engine::SoftwareRenderer renderer(1.f);
    const engine::RenderImage image = renderer.renderRunningScene();
    std::size_t green = 0;
    for (unsigned y = 0; y < image.height(); ++y) {
        for (unsigned x = 0; x < image.width(); ++x) {
            if (image.straightPixel(x, y).g == 0) continue;
            ++green;
            // Image rows count from the top but points from the bottom, so y is turned over; the
            // half takes the pixel's centre.
            const Point world(x + 0.5f, image.height() - y - 0.5f);
            EXPECT_TRUE(clip.containsPoint(world)) << world.x << ", " << world.y;
        }
    }
    // Together with the containment check, the count of 8000 shows that the rectangle is also
    // filled without gaps.
    EXPECT_EQ(green, 100u * 80u);
}

}  // namespace
