/*
 * Builds small scenes from engine nodes, draws them with SoftwareRenderer and compares single
 * pixels with expected colours. The fixture supplies a stage of 480 x 320 points, a scratch folder
 * for generated pictures and, where the system has it, a font. Most tests add nodes to the scene,
 * call draw() and probe the image at world points, whose y grows upwards while image rows count
 * from the top. Tests that loop over cases remove their node at the end of a pass so that the next
 * case starts from the same backdrop. The last test leaves the scene aside and checks that PNG
 * files keep pixels and text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../input/InputTestSupport.h"
#include "ScratchFolder.h"
#include "engine/FontMetrics.h"
#include "engine/FontRegistry.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/PngFile.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/RichTextLabel.h"
#include "engine/Scale9Sprite.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;
using enginetest::StageTest;

namespace {

namespace fs = std::filesystem;

// Each channel of the pure colours is 0 or 255, so a swapped channel or a wrong quadrant cannot
// pass by accident. The grey serves as a backdrop that shows whether blending took the destination
// into account.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGrey{100, 100, 100, 255};

// Small scenes drawn by the software renderer and read back at chosen world points. Pictures are
// written by the tests into a scratch folder on the search paths.
class Rendering : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        m_folder = std::make_unique<zelvaro::test::ScratchFolder>("render");
        ASSERT_FALSE(m_folder->path().empty());
        const fs::path system = "/usr/share/fonts/truetype/open-sans";
        // Only the label tests need the font. They skip themselves when it is not installed, and
        // the others run regardless.
        m_haveFonts = fs::exists(system / "OpenSans-Regular.ttf");
        if (m_haveFonts)
            fs::copy_file(system / "OpenSans-Regular.ttf", m_folder->file("Open Sans Regular.ttf"),
                          fs::copy_options::overwrite_existing);
        // The scratch folder is on the search paths, so the labels can name the copied font by its
        // bare file name.
        FileUtils::getInstance().setSearchPaths({fixtureDir(), m_folder->path()});
        FontRegistry::getInstance().clearResolutions();
    }
    void TearDown() override {
        FontRegistry::getInstance().clearResolutions();
        TextureCache::getInstance()->removeAllTextures();
        StageTest::TearDown();
        // The folder is let go last, after the textures made from its pictures have been removed
        // and the stage is down.
        m_folder.reset();
    }

    /// Writes a picture of `width` x `height` whose pixel (x, y from the top) is `at(x, y)`.
    template <class F>
    std::string picture(const std::string& name, unsigned width, unsigned height, F at) {
        RenderImage image(width, height);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) image.setPixel(x, y, at(x, y));
        const std::string path = m_folder->file(name);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. A failed
        // write is reported here, and the test goes on with a path that may not load.
        EXPECT_TRUE(PngFile::write(path, image));
        return path;
    }
    /// 8 x 8 in four solid quadrants: red top left, green top right, blue bottom left, white
    /// bottom right.
    std::string quadrants(const std::string& name = "quadrants.png") {
        return picture(name, 8, 8, [](unsigned x, unsigned y) {
            if (y < 4) return x < 4 ? kRed : kGreen;
            return x < 4 ? kBlue : kWhite;
        });
    }
    RenderImage draw(float scale = 1.f) {
        // A new renderer for each picture, so nothing is carried over from one scale to the next.
        // The image measures the stage times the scale, for example 720 x 480 pixels at 1.5.
        SoftwareRenderer renderer(scale);
        return renderer.renderRunningScene();
    }

    std::unique_ptr<zelvaro::test::ScratchFolder> m_folder;
    bool m_haveFonts = false;
};

// The default tolerance of 2 out of 255 leaves room for rounding in blending and in the conversion
// back from premultiplied colour, and still tells the test colours apart.
void expectNear(const Color4B& got, const Color4B& want, const std::string& where, int tolerance = 2) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
    EXPECT_NEAR(got.a, want.a, tolerance) << where;
}

std::string at(const Point& p) {
    return "at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Computes the expected colour of a straight colour laid over an opaque backdrop. Red over the
// grey of 100 at alpha 128/255 gives 255 * 0.502 + 100 * 0.498 = 177.8, stored as 178 for red, and
// 50 for green and blue. Adding 0.5 before the cast rounds to the nearest value instead of cutting
// off.
Color4B over(const Color4B& c, const Color4B& backdrop, float alpha) {
    const auto mix = [&](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(a * alpha + b * (1.f - alpha) + 0.5f);
    };
    return Color4B{mix(c.r, backdrop.r), mix(c.g, backdrop.g), mix(c.b, backdrop.b), 255};
}

TEST_F(Rendering, ColourLayerFillsItsRectangleAtEveryScale) {
    LayerColor* layer = LayerColor::create(Color4B{255, 0, 0, 255}, 100.f, 50.f);
    layer->setPosition(10.f, 20.f);
    scene->addChild(layer);
    // The layer spans x 10 to 110 and y 20 to 70. At scale 1.5 these edges fall on the whole
    // pixels 15, 165, 30 and 105, so no edge pixel is partly covered. The probes half a point
    // inside and outside can therefore expect pure red and pure black.
    for (float scale : {1.f, 2.f, 1.5f}) {
        const RenderImage image = draw(scale);
        EXPECT_EQ(image.width(), static_cast<unsigned>(480 * scale));
        EXPECT_EQ(image.height(), static_cast<unsigned>(320 * scale));
        for (const Point& p : {Point(10.5f, 20.5f), Point(60.f, 45.f), Point(109.5f, 69.5f)})
            expectNear(image.straightPixelAtPoint(p, scale), kRed, at(p));
        for (const Point& p :
             {Point(9.5f, 45.f), Point(110.5f, 45.f), Point(60.f, 19.5f), Point(60.f, 70.5f)})
            expectNear(image.straightPixelAtPoint(p, scale), kBlack, at(p));
    }
    // The stage behind the layer is black, so opacity 128 leaves 255 * 128 / 255 = 128 of red, and
    // the result is still opaque.
    layer->setOpacity(128);
    expectNear(draw().straightPixelAtPoint({60.f, 45.f}, 1.f), Color4B{128, 0, 0, 255}, "half opacity");
}

TEST_F(Rendering, BlendFunctionsOfTheNodes) {
    scene->addChild(LayerColor::create(kGrey, 480.f, 320.f));
    struct Case {
        BlendFunc blend;
        Color4B want;
    };
    // The two normal pairs expect the same colour, which holds only if alpha is applied exactly
    // once for either form of source. In the additive cases red adds its 128 to the backdrop's 100
    // and gives 228, while green and blue stay at 100.
    const Case cases[] = {
        {BlendFunc{1, 0x0303}, over(kRed, kGrey, 128.f / 255.f)},       // normal, premultiplied
        {BlendFunc{0x0302, 0x0303}, over(kRed, kGrey, 128.f / 255.f)},  // normal, straight source
        {BlendFunc{1, 1}, Color4B{228, 100, 100, 255}},                 // additive
        {BlendFunc{0x0302, 1}, Color4B{228, 100, 100, 255}},
    };
    for (const Case& c : cases) {
        LayerColor* layer = LayerColor::create(Color4B{255, 0, 0, 128}, 50.f, 50.f);
        layer->setBlendFunc(c.blend);
        scene->addChild(layer);
        expectNear(draw().straightPixelAtPoint({25.f, 25.f}, 1.f), c.want,
                   "blend " + std::to_string(c.blend.src) + "/" + std::to_string(c.blend.dst));
        // Without this the next layer would blend over the previous one instead of over the grey.
        scene->removeChild(layer);
    }
}

TEST_F(Rendering, SpriteFollowsItsTransformFlipsAndOpacity) {
    const std::string file = quadrants();
    // The frame stored a quarter turn clockwise, as sheets keep rotated frames.
    const std::string turned = picture("turned.png", 8, 8, [](unsigned x, unsigned y) {
        // Turning the picture clockwise moves red from top left to top right and blue from bottom
        // left to top left. The "rotated frame" case expects the same points as the plain one, so
        // the sprite has to undo this turn.
        if (y < 4) return x < 4 ? kBlue : kRed;
        return x < 4 ? kWhite : kGreen;
    });
    scene->addChild(LayerColor::create(kGrey, 480.f, 320.f));
    struct Case {
        const char* name;
        float rotation;
        bool flipX, flipY, rotatedFrame;
        std::uint8_t opacity;
        // Where red, green, blue and white show, the sprite's anchor at (100, 100), scale 2.
        Point red, green, blue, white;
    };
    // At scale 2 the 8 x 8 picture covers 92 to 108 on both axes, so the quadrant centres lie at
    // 96 and 104. World y grows upwards, which puts the top left red at (96, 104). A positive
    // rotation turns clockwise, so 90 degrees carry it to (104, 104); a flip in x takes it there
    // too, but then green lands at (96, 104) instead of (104, 96).
    const Case cases[] = {
        {"plain", 0.f, false, false, false, 255, {96, 104}, {104, 104}, {96, 96}, {104, 96}},
        {"rotated 90", 90.f, false, false, false, 255, {104, 104}, {104, 96}, {96, 104}, {96, 96}},
        {"flipped x", 0.f, true, false, false, 255, {104, 104}, {96, 104}, {104, 96}, {96, 96}},
        {"flipped y", 0.f, false, true, false, 255, {96, 96}, {104, 96}, {96, 104}, {104, 104}},
        {"rotated frame", 0.f, false, false, true, 255, {96, 104}, {104, 104}, {96, 96}, {104, 96}},
        {"half opacity", 0.f, false, false, false, 128, {96, 104}, {104, 104}, {96, 96}, {104, 96}},
    };
    for (const Case& c : cases) {
        Sprite* sprite = nullptr;
        if (c.rotatedFrame) {
            Texture2D* texture = TextureCache::getInstance()->addImage(turned);
            ASSERT_NE(texture, nullptr);
            sprite = Sprite::create();
            // The last argument marks the frame as stored turned, and the rectangle gives the
            // frame's size in its upright position. Both sides are 8 here, so the picture's
            // quadrants alone show whether the turn was undone.
            ASSERT_TRUE(sprite->initWithTexture(texture, Rect(0.f, 0.f, 8.f, 8.f), true));
        } else {
            sprite = Sprite::create(file);
        }
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100.f, 100.f);
        sprite->setScale(2.f);
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setOpacity(c.opacity);
        scene->addChild(sprite);
        const RenderImage image = draw();
        // At opacity 255 this is 1 and over() returns the plain colour; at 128 each quadrant is
        // mixed with the grey layer behind it.
        const float alpha = c.opacity / 255.f;
        for (const auto& [p, colour] : {std::pair{c.red, kRed}, std::pair{c.green, kGreen},
                                        std::pair{c.blue, kBlue}, std::pair{c.white, kWhite}})
            expectNear(image.straightPixelAtPoint(p, 1.f), over(colour, kGrey, alpha),
                       std::string(c.name) + " " + at(p));
        // Nothing outside its 16 x 16 points.
        expectNear(image.straightPixelAtPoint({91.5f, 100.f}, 1.f), kGrey, std::string(c.name) + " outside");
        expectNear(image.straightPixelAtPoint({100.f, 108.5f}, 1.f), kGrey, std::string(c.name) + " outside");
        scene->removeChild(sprite);
    }
}

TEST_F(Rendering, NineSliceCornersKeepTheirSize) {
    // 12 x 12: 4 x 4 red corners, green edges, a blue centre.
    const std::string file = picture("nine.png", 12, 12, [](unsigned x, unsigned y) {
        const bool edgeX = x < 4 || x >= 8, edgeY = y < 4 || y >= 8;
        if (edgeX && edgeY) return kRed;
        return edgeX || edgeY ? kGreen : kBlue;
    });
    // The second rectangle is the stretchable centre. It leaves a border of 4 on each side, which
    // is also the size of the red corners.
    Scale9Sprite* nine = Scale9Sprite::create(file, Rect(0.f, 0.f, 12.f, 12.f), Rect(4.f, 4.f, 4.f, 4.f));
    ASSERT_NE(nine, nullptr);
    // Puts the lower left corner at the node's position, so the probes below are offsets from
    // (100, 100).
    nine->setAnchorPoint(Point(0.f, 0.f));
    nine->setPosition(100.f, 100.f);
    nine->setContentSize(Size(60.f, 40.f));
    scene->addChild(nine);
    for (float scale : {1.f, 2.f}) {
        const RenderImage image = draw(scale);
        const auto probe = [&](float x, float y) {
            return image.straightPixelAtPoint({100.f + x, 100.f + y}, scale);
        };
        // At 60 x 40 the corners must stay 4 points wide, so the centre runs from 4 to 56 across
        // and from 4 to 36 up. Probes at 3.5 and 4.5, and at 55.5 and 56.5, sit on either side of
        // these seams; corners stretched with the node would be 20 points wide and turn the edge
        // probes red.
        for (const Point& corner :
             {Point(2, 2), Point(3.5f, 3.5f), Point(58, 2), Point(2, 38), Point(56.5f, 36.5f)})
            expectNear(probe(corner.x, corner.y), kRed, "corner " + at(corner));
        for (const Point& edge :
             {Point(4.5f, 2), Point(55.5f, 2), Point(30, 2), Point(2, 20), Point(58, 20), Point(30, 38)})
            expectNear(probe(edge.x, edge.y), kGreen, "edge " + at(edge));
        for (const Point& centre : {Point(30, 20), Point(4.5f, 4.5f), Point(55.5f, 35.5f)})
            expectNear(probe(centre.x, centre.y), kBlue, "centre " + at(centre));
        expectNear(probe(60.5f, 20.f), kBlack, "outside");
    }
}

TEST_F(Rendering, ProgressTimerShowsItsSweepOrBar) {
    const std::string file = picture("white.png", 40, 40, [](unsigned, unsigned) { return kWhite; });
    struct Case {
        const char* name;
        ProgressTimer::Type type;
        float percentage;
        bool reverse;
        Point midpoint, rate;
        std::vector<Point> shown, hidden;  // offsets from the centre
    };
    // The radial sweep starts at the top and runs clockwise, so 25 percent shows the upper right
    // quarter, and the reversed sweep shows the upper left one. At 75 percent only the upper left
    // quarter is missing. The bar grows from its midpoint at the left edge along x alone, so half
    // of the 40 points end at the centre, and the probes at -2 and 2 bracket that edge.
    const Case cases[] = {
        {"radial 25",
         ProgressTimer::Type::Radial,
         25.f,
         false,
         {0.5f, 0.5f},
         {1, 1},
         {{5, 15}, {15, 5}, {15, 15}},
         {{-5, 15}, {-15, -5}, {5, -15}, {15, -2}}},
        {"radial 25 reversed",
         ProgressTimer::Type::Radial,
         25.f,
         true,
         {0.5f, 0.5f},
         {1, 1},
         {{-5, 15}, {-15, 5}},
         {{5, 15}, {15, 5}, {-5, -15}}},
        {"radial 75",
         ProgressTimer::Type::Radial,
         75.f,
         false,
         {0.5f, 0.5f},
         {1, 1},
         {{5, 15}, {5, -15}, {-15, -5}},
         {{-15, 5}, {-5, 15}}},
        {"bar half",
         ProgressTimer::Type::Bar,
         50.f,
         false,
         {0.f, 0.5f},
         {1, 0},
         {{-15, 15}, {-2, -15}},
         {{2, 15}, {15, -15}}},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setType(c.type);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        timer->setAnchorPoint(Point(0.5f, 0.5f));
        timer->setPosition(100.f, 100.f);
        scene->addChild(timer);
        const RenderImage image = draw();
        // The offsets count from the timer's position, which is its centre because of the 0.5
        // anchor. Nothing lies behind the timer, so a hidden part reads as the black of the empty
        // stage.
        for (const Point& p : c.shown)
            expectNear(image.straightPixelAtPoint({100.f + p.x, 100.f + p.y}, 1.f), kWhite,
                       std::string(c.name) + " shown " + at(p));
        for (const Point& p : c.hidden)
            expectNear(image.straightPixelAtPoint({100.f + p.x, 100.f + p.y}, 1.f), kBlack,
                       std::string(c.name) + " hidden " + at(p));
        scene->removeChild(timer);
    }
}

// A node that clips its subtree, as toolkit clipping layers and scroll views do.
class ClipNode : public Node {
  public:
    static ClipNode* create() { return createWithInit<ClipNode>(); }
    // Hands the rectangle on as it is, without applying the node's own transform, so a test has to
    // give it in world points.
    bool getClipRectInWorld(Rect& out) const override {
        out = clip;
        return true;
    }
    Rect clip;
};

TEST_F(Rendering, ClippedChildDrawsNothingOutsideItsClip) {
    ClipNode* clipper = ClipNode::create();
    // The clip spans x 50 to 90 and y 60 to 90. The child covers all of it and reaches far beyond,
    // so the visible green must have exactly the size of the clip.
    clipper->clip = Rect(50.f, 60.f, 40.f, 30.f);
    LayerColor* child = LayerColor::create(kGreen, 300.f, 300.f);
    clipper->addChild(child);
    scene->addChild(clipper);
    // A sibling after the clipping node is not clipped.
    LayerColor* after = LayerColor::create(kBlue, 10.f, 10.f);
    after->setPosition(200.f, 200.f);
    scene->addChild(after);
    for (float scale : {1.f, 2.f}) {
        const RenderImage image = draw(scale);
        std::size_t green = 0;
        for (unsigned y = 0; y < image.height(); ++y) {
            for (unsigned x = 0; x < image.width(); ++x) {
                // Of the colours in this scene only the child's has any green, so the black stage
                // and the blue sibling are passed over.
                if (image.straightPixel(x, y).g == 0) continue;
                ++green;
                // Converts the centre of the pixel to a world point. Rows count from the top, so y
                // is turned over: at scale 2 the image is 640 high, and row 0 lies at (640 - 0.5)
                // / 2 = 319.75.
                const Point world((x + 0.5f) / scale, (image.height() - y - 0.5f) / scale);
                EXPECT_TRUE(clipper->clip.containsPoint(world)) << at(world);
            }
        }
        // The loop catches green outside the clip; the count also catches green missing inside it.
        // It is 1200 pixels at scale 1 and 4800 at scale 2.
        EXPECT_EQ(green, static_cast<std::size_t>(40 * 30 * scale * scale));
        expectNear(image.straightPixelAtPoint({205.f, 205.f}, scale), kBlue, "sibling");
    }
}

TEST_F(Rendering, ZOrderTiesDrawInVisitOrder) {
    LayerColor* parent = LayerColor::create(kBlue, 100.f, 100.f);
    scene->addChild(parent);
    LayerColor* first = LayerColor::create(kRed, 50.f, 50.f);
    LayerColor* second = LayerColor::create(kGreen, 50.f, 50.f);
    // As large as the parent, so it would hide the blue fill altogether if a child with a negative
    // z were drawn after its parent.
    LayerColor* below = LayerColor::create(kWhite, 100.f, 100.f);
    LayerColor* above = LayerColor::create(kWhite, 10.f, 10.f);
    above->setPosition(80.f, 80.f);
    parent->addChild(first);
    parent->addChild(second);
    parent->addChild(below, -1);  // under the parent's own fill
    parent->addChild(above, 1);
    RenderImage image = draw();
    expectNear(image.straightPixelAtPoint({25.f, 25.f}, 1.f), kGreen, "the later of a tie on top");
    expectNear(image.straightPixelAtPoint({75.f, 25.f}, 1.f), kBlue, "z < 0 under the parent");
    expectNear(image.straightPixelAtPoint({85.f, 85.f}, 1.f), kWhite, "z > 0 over the parent");
    parent->reorderChild(first, 0);  // moves behind the other children of its z-order: drawn later
    image = draw();
    expectNear(image.straightPixelAtPoint({25.f, 25.f}, 1.f), kRed, "reordered");
    // Hiding the red layer uncovers the green one, which occupies the same 50 x 50 points
    // underneath.
    first->setVisible(false);
    expectNear(draw().straightPixelAtPoint({25.f, 25.f}, 1.f), kGreen, "hidden");
}

TEST_F(Rendering, OpacityAndColourCascadeAsTheEngineCascades) {
    scene->addChild(LayerColor::create(kBlack, 480.f, 320.f));
    Node* parent = Node::create();
    scene->addChild(parent);
    LayerColor* child = LayerColor::create(kWhite, 50.f, 50.f);
    parent->addChild(child);
    // The child itself stays white and opaque, so any tint or fade in the picture must come from
    // the parent. White times red gives red, and opacity 128 over the black layer leaves 128 of
    // it.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor(Color3B{255, 0, 0});
    expectNear(draw().straightPixelAtPoint({25.f, 25.f}, 1.f), Color4B{128, 0, 0, 255}, "cascaded");
}

TEST_F(Rendering, GradientRunsFromStartAtTopToEndAtBottom) {
    LayerGradient* layer = LayerGradient::create(kRed, kBlue);
    layer->setContentSize(Size(100.f, 100.f));
    scene->addChild(layer);
    const RenderImage image = draw();
    const Color4B top = image.straightPixelAtPoint({50.f, 99.5f}, 1.f);
    const Color4B bottom = image.straightPixelAtPoint({50.f, 0.5f}, 1.f);
    const Color4B middle = image.straightPixelAtPoint({50.f, 50.f}, 1.f);
    EXPECT_GT(top.r, 250);
    EXPECT_GT(bottom.b, 250);
    // Halfway down, both colours have a share of one half, about 127.5. The tolerance of 3 allows
    // for the probe taking the pixel next to the exact middle.
    EXPECT_NEAR(middle.r, 128, 3);
    EXPECT_NEAR(middle.b, 128, 3);
}

TEST_F(Rendering, RenderTextureShowsWhatWasDrawnIntoIt) {
    Sprite* sprite = Sprite::create(quadrants());
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(32.f, 32.f);
    RenderTexture* target = RenderTexture::create(64, 64);
    ASSERT_NE(target, nullptr);
    // What is visited between this call and end() is drawn into the texture. The sprite never
    // joins the scene, so its colours can reach the final picture only through the target.
    target->beginWithClear(0.f, 0.f, 1.f, 1.f);
    sprite->visit();
    target->end();
    target->setPosition(200.f, 100.f);
    scene->addChild(target);
    // The 64 x 64 target is centred on (200, 100) and covers x 168 to 232 and y 68 to 132. Its
    // inner point (32, 32) falls on (200, 100), so the 8 x 8 sprite covers 196 to 204 by 96 to
    // 104, and the probes 2 points off the centre hit its four quadrants.
    const RenderImage image = draw();
    // The target's picture is centred on its position; the sprite sits at its (32, 32).
    expectNear(image.straightPixelAtPoint({198.f, 102.f}, 1.f), kRed, "top left");
    expectNear(image.straightPixelAtPoint({202.f, 102.f}, 1.f), kGreen, "top right");
    expectNear(image.straightPixelAtPoint({198.f, 98.f}, 1.f), kBlue, "bottom left");
    expectNear(image.straightPixelAtPoint({202.f, 98.f}, 1.f), kWhite, "bottom right");
    expectNear(image.straightPixelAtPoint({180.f, 80.f}, 1.f), kBlue, "cleared");
    expectNear(image.straightPixelAtPoint({160.f, 60.f}, 1.f), kBlack, "outside");
}

// The bounds of the drawn pixels in world points. They start inside out, so the first pixel found
// sets all four; as long as pixels is 0 they mean nothing.
struct Ink {
    std::size_t pixels = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

Ink inkOf(const RenderImage& image, float scale) {
    Ink ink;
    for (unsigned y = 0; y < image.height(); ++y) {
        for (unsigned x = 0; x < image.width(); ++x) {
            // Reads red only, which suits light text on the black stage. Values under 16 are taken
            // as background, so the faintest rim of smoothed glyphs does not widen the bounds.
            if (image.straightPixel(x, y).r < 16) continue;
            ++ink.pixels;
            const float wx = (x + 0.5f) / scale, wy = (image.height() - y - 0.5f) / scale;
            ink.minX = std::min(ink.minX, wx);
            ink.maxX = std::max(ink.maxX, wx);
            ink.minY = std::min(ink.minY, wy);
            ink.maxY = std::max(ink.maxY, wy);
        }
    }
    return ink;
}

TEST_F(Rendering, LabelInkFallsInsideItsMeasuredBox) {
    if (!m_haveFonts) GTEST_SKIP() << "Open Sans is not installed";
    struct Case {
        const char* text;
        Size box;
        TextAlignment align;
        float scale;
    };
    const Case cases[] = {
        {"Hamburg", Size(), TextAlignment::Center, 1.f},
        {"Hamburg", Size(), TextAlignment::Center, 2.f},
        {"Two lines\nof text", Size(), TextAlignment::Left, 1.f},
        {"wrapped words in a narrow box", Size(90.f, 0.f), TextAlignment::Left, 2.f},
        {"right", Size(200.f, 40.f), TextAlignment::Right, 1.f},
        {"left", Size(200.f, 40.f), TextAlignment::Left, 1.f},
    };
    for (const Case& c : cases) {
        LabelTTF* label = LabelTTF::create(c.text, "Open Sans Regular.ttf", 20.f, c.box, c.align);
        label->setPosition(240.f, 160.f);
        scene->addChild(label);
        // The box is in the coordinates of the label's parent. The label sits directly in the
        // scene, so the box can be compared with the world points in Ink.
        const Rect box = label->boundingBox();
        const Ink ink = inkOf(draw(c.scale), c.scale);
        // Comes before the bounds because a label that drew nothing would pass the inside checks
        // with its untouched start values.
        EXPECT_GT(ink.pixels, 50u) << c.text;
        EXPECT_GE(ink.minX, box.getMinX()) << c.text;
        EXPECT_LE(ink.maxX, box.getMaxX()) << c.text;
        EXPECT_GE(ink.minY, box.getMinY()) << c.text;
        EXPECT_LE(ink.maxY, box.getMaxY()) << c.text;
        // Alignment shows only in a box with a given width. Short text in a box 200 wide must come
        // within 4 points of the side it is aligned to, which centred text would miss by far.
        if (c.box.width > 0.f && c.align == TextAlignment::Right) {
            EXPECT_GT(ink.maxX, box.getMaxX() - 4.f);
        }
        if (c.box.width > 0.f && c.align == TextAlignment::Left) {
            EXPECT_LT(ink.minX, box.getMinX() + 4.f);
        }
        // Lines as laid out: the ink spans more than one line exactly when there are several.
        const float lineHeight = static_cast<float>(label->getLayout().lineHeightInPixels);
        if (label->getLayout().lines.size() > 1) {
            EXPECT_GT(ink.maxY - ink.minY, lineHeight) << c.text;
        } else {
            EXPECT_LT(ink.maxY - ink.minY, lineHeight) << c.text;
        }
        scene->removeChild(label);
    }
}

TEST_F(Rendering, RichTextRunsDrawInTheirColoursInsideTheLabel) {
    if (!m_haveFonts) GTEST_SKIP() << "Open Sans is not installed";
    FontRegistry::NamedFont font;
    font.name = "default";
    font.file = "Open Sans Regular.ttf";
    font.size = 16;
    // The label asks for its font by the name "default", so the name must be registered before the
    // label is created.
    ASSERT_TRUE(FontRegistry::getInstance().registerFont(font));
    RichTextLabel* label = RichTextLabel::create(
        "<p><font color=\"#ff0000\">Red words</font> and <font color=\"#00ff00\">green words that wrap "
        "onto another line</font></p>",
        Size(150.f, 0.f), "default");
    ASSERT_NE(label, nullptr);
    label->setPosition(100.f, 100.f);
    scene->addChild(label);
    // The width of 150 must force at least one line break; otherwise the test would say nothing
    // about runs that continue on the next line.
    ASSERT_GT(label->getLineCount(), 1u);
    const Rect box = label->boundingBox();
    const RenderImage image = draw();
    std::size_t red = 0, green = 0;
    for (unsigned y = 0; y < image.height(); ++y) {
        for (unsigned x = 0; x < image.width(); ++x) {
            const Color4B p = image.straightPixel(x, y);
            // Skips the black stage and faint glyph rims. The rest counts as red only where red
            // exceeds green, so a pixel with equal shares, such as white, goes to green.
            if (p.r < 64 && p.g < 64) continue;
            const Point world(x + 0.5f, image.height() - y - 0.5f);
            EXPECT_TRUE(box.containsPoint(world)) << at(world);
            (p.r > p.g ? red : green) += 1;
        }
    }
    EXPECT_GT(red, 30u);
    // The green run has many more letters than the red one, so it must leave more ink. Equal or
    // reversed counts would point to colours given to the wrong run.
    EXPECT_GT(green, red);
    // The registry is shared between tests, so the font added here is taken out again.
    FontRegistry::getInstance().removeAllFonts();
}

TEST_F(Rendering, PngCarriesPixelsAndText) {
    RenderImage image(3, 2);
    image.setPixel(0, 0, Color4B{255, 0, 0, 255});
    image.setPixel(2, 1, Color4B{0, 64, 0, 128});  // premultiplied: straight green 127
    const std::string path = m_folder->file("out.png");
    ASSERT_TRUE(PngFile::write(path, image, {{"Size", "3x2"}, {"Scale", "1"}}));
    RenderImage back;
    ASSERT_TRUE(PngFile::read(path, back));
    ASSERT_EQ(back.width(), 3u);
    ASSERT_EQ(back.height(), 2u);
    expectNear(back.pixel(0, 0), Color4B{255, 0, 0, 255}, "opaque");
    // The PNG format stores straight colour, so the pixel is converted on the way out and back.
    // Straight 127 gives 127 * 128 / 255 = 63.75, which rounds to 64 again; the tolerance of 1
    // covers either direction of rounding.
    expectNear(back.pixel(2, 1), Color4B{0, 64, 0, 128}, "translucent", 1);
    // This pixel was never set, so it also shows that a new image starts out fully transparent.
    expectNear(back.pixel(1, 0), Color4B{0, 0, 0, 0}, "clear");
    const PngFile::TextChunks text = PngFile::readText(path);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0], (std::pair<std::string, std::string>{"Size", "3x2"}));
    // A failed write is reported through the return value: once for a folder that does not exist,
    // and once for an image without pixels.
    EXPECT_FALSE(PngFile::write(m_folder->file("missing/dir/out.png"), image));
    EXPECT_FALSE(PngFile::write(m_folder->file("empty.png"), RenderImage()));
}

}  // namespace
