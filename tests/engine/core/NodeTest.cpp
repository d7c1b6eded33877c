/*
 * Checks the node tree: child order, bounding boxes, conversion between world and node space,
 * cascading opacity and colour, entering and leaving the stage, ownership of the user object, and
 * drawing order. Most tests build a small tree of their own and query it without running a frame,
 * because transforms and order can be read at once. Only the enter and exit test puts a scene on
 * stage and steps the director, since timers need frames.
 */
#include <cmath>

#include "CoreTestSupport.h"

using namespace engine;
using namespace enginetest;

namespace {

class NodeTest : public CoreTest {};

TEST_F(NodeTest, ChildrenOrderedByZThenArrival) {
    RefPtr<Node> parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0, 7);
    parent->addChild(c, 1);
    parent->addChild(d, -1);
    // Sorted by z first: d at -1, b at 0, then a and c, which share 1 and keep the order they were
    // added in.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, a, c}));
    EXPECT_EQ(parent->getChildByTag(7), b);
    EXPECT_EQ(parent->getChildByTag(kInvalidTag), d) << "untagged children carry the invalid tag";
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    // The z value stays 1, yet the call counts as a new arrival, so a moves behind c.
    parent->reorderChild(a, 1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, c, a}))
        << "a reordered child goes behind its peers";
    b->setZOrder(5);
    EXPECT_EQ(parent->getChildren().back(), b);
    parent->removeChild(c, true);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(NodeTest, BoundingBoxInParentSpace) {
    // A centred anchor lies at (20, 10) in the node. Scaling by 2 and 3 puts the corner at 100 -
    // 20 * 2 = 60 and 50 - 10 * 3 = 20. A quarter turn swaps the sides, giving 100 - 10 = 90 and
    // 50 - 20 = 30. At 45 degrees the box reaches (20 + 10) / sqrt(2) from the centre each way.
    // Mirroring about the left corner spans x from 100 - 40 = 60 to 100.
    struct Case {
        const char* name;
        Point anchor;
        float scaleX, scaleY, rotation;
        // When set, the position places the lower left corner, whatever the anchor.
        bool ignoreAnchor;
        Rect expected;
    };
    // A 40 x 20 node at (100, 50).
    const Case cases[] = {
        {"plain, anchor at corner", {0.f, 0.f}, 1.f, 1.f, 0.f, false, {100.f, 50.f, 40.f, 20.f}},
        {"centred anchor", {0.5f, 0.5f}, 1.f, 1.f, 0.f, false, {80.f, 40.f, 40.f, 20.f}},
        {"scaled about the centre", {0.5f, 0.5f}, 2.f, 3.f, 0.f, false, {60.f, 20.f, 80.f, 60.f}},
        {"turned a quarter about the centre", {0.5f, 0.5f}, 1.f, 1.f, 90.f, false, {90.f, 30.f, 20.f, 40.f}},
        {"turned 45 degrees",
         {0.5f, 0.5f},
         1.f,
         1.f,
         45.f,
         false,
         {100.f - 30.f / std::sqrt(2.f), 50.f - 30.f / std::sqrt(2.f), 60.f / std::sqrt(2.f),
          60.f / std::sqrt(2.f)}},
        {"mirrored", {0.f, 0.f}, -1.f, 1.f, 0.f, false, {60.f, 50.f, 40.f, 20.f}},
        {"anchor ignored for position", {0.5f, 0.5f}, 1.f, 1.f, 0.f, true, {100.f, 50.f, 40.f, 20.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = Node::create();
        n->setContentSize({40.f, 20.f});
        n->setPosition(100.f, 50.f);
        n->setAnchorPoint(c.anchor);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        Rect box = n->boundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3f);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3f);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f);
    }
}

TEST_F(NodeTest, ConversionsBetweenWorldAndNodeSpace) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100.f, 100.f);
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize({10.f, 10.f});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10.f, 0.f);
    child->setRotation(90.f);  // clockwise
    parent->addChild(child);

    // The child's anchor sits at world (100 + 2 * 10, 100) = (120, 100).
    Point world = child->convertToWorldSpace({0.f, 0.f});
    // The corner (-5, -5) from the anchor, turned clockwise: (-5, 5); scaled by the parent: (-10, 10).
    EXPECT_NEAR(world.x, 100.f + 20.f - 10.f, 1e-3f);
    EXPECT_NEAR(world.y, 100.f + 10.f, 1e-3f);
    Point back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0.f, 1e-3f);
    EXPECT_NEAR(back.y, 0.f, 1e-3f);
    // The AR variants count from the anchor rather than the corner, so the origin gives the
    // anchor's own world position.
    Point centre = child->convertToWorldSpaceAR({0.f, 0.f});
    EXPECT_NEAR(centre.x, 120.f, 1e-3f);
    EXPECT_NEAR(centre.y, 100.f, 1e-3f);
    EXPECT_NEAR(child->convertToNodeSpaceAR(centre).x, 0.f, 1e-3f);

    RefPtr<Touch> touch = Touch::createAtLocation(1, {120.f, 100.f});
    // The touch is on the anchor, which is (5, 5) from the corner and so inside the 10 x 10 box.
    Point inNode = child->convertTouchToNodeSpace(touch.get());
    EXPECT_TRUE(Rect(0.f, 0.f, 10.f, 10.f).containsPoint(inNode));
}

TEST_F(NodeTest, SingularTransformIsNeverInsideAndNeverNaN) {
    // A zero scale has no inverse. 1e-30 does have one, but it would map world (0, 0) onto the
    // box's own corner, so a scale this small must count as singular too.
    const float scales[] = {0.f, -0.f, 1e-30f};
    for (float s : scales) {
        RefPtr<Node> parent = Node::create();
        parent->setScaleX(s);
        Node* child = Node::create();
        child->setContentSize({50.f, 50.f});
        parent->addChild(child);
        for (Point p : {Point(0.f, 0.f), Point(10.f, 10.f), Point(-5.f, 3.f)}) {
            Point local = child->convertToNodeSpace(p);
            EXPECT_FALSE(std::isnan(local.x) || std::isnan(local.y));
            EXPECT_FALSE(Rect(0.f, 0.f, 50.f, 50.f).containsPoint(local));
            Point ar = child->convertToNodeSpaceAR(p);
            EXPECT_FALSE(std::isnan(ar.x) || std::isnan(ar.y));
        }
        Rect box = child->boundingBox();
        EXPECT_FALSE(std::isnan(box.size.width));
    }
}

TEST_F(NodeTest, OpacityAndColourCascadeWhenEnabled) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "no cascade by default";
    parent->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 = 64. Switching the cascade on reaches children already attached, and the
    // child's own value stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    // Each channel is multiplied by the parent's: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0, 255 *
    // 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    EXPECT_EQ(child->getColor(), (Color3B{128, 255, 255}));
    parent->removeChild(child, true);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, EnterAndExitReachTheSubtreeAndCleanupStopsEverything) {
    auto* scene = Scene::create();
    director()->runWithScene(scene);
    frames(1);
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    // The child was attached while the parent was off stage, so it enters only now, through the
    // parent.
    scene->addChild(parent.get());
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    child->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
    child->scheduleUpdate();
    int calls = 0;
    child->schedule([&](float) { ++calls; }, "tick");
    frames(2);
    EXPECT_EQ(calls, 2);
    // The RefPtr to the parent holds the subtree, so the child can still be inspected after it has
    // left.
    parent->removeFromParentAndCleanup(true);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(director()->getScheduler()->isUpdateScheduled(child));
}

TEST_F(NodeTest, UserObjectIsRetained) {
    struct Watched : Ref {
        bool* gone;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    auto* w = new Watched();
    w->gone = &gone;
    RefPtr<Node> n = Node::create();
    n->setUserObject(w);
    // Gives up the reference from new; the node's own one now keeps the object.
    w->release();
    EXPECT_FALSE(gone);
    EXPECT_EQ(n->getUserObject(), w);
    // No frame runs here: dropping the last reference destroys the object at once.
    n->setUserObject(nullptr);
    EXPECT_TRUE(gone);
}

TEST_F(NodeTest, VisitWalksChildrenAroundTheNodesOwnDraw) {
    struct Drawn : Node {
        std::vector<std::string>* log = nullptr;
        std::string name;
        void draw() override { log->push_back(name); }
    };
    std::vector<std::string> log;
    auto make = [&](const char* name) {
        auto* n = makeAutoreleased<Drawn>();
        n->log = &log;
        n->name = name;
        return n;
    };
    RefPtr<Node> root = make("root");
    root->addChild(make("front"), 1);
    root->addChild(make("back"), -1);
    Drawn* hidden = make("hidden");
    hidden->setVisible(false);
    root->addChild(hidden, 0);
    root->visit();
    // The child at z -1 draws before its parent and the one at z 1 after it; an invisible node is
    // left out of the walk.
    EXPECT_EQ(log, (std::vector<std::string>{"back", "root", "front"}));
}

TEST_F(NodeTest, LayersHaveWindowSizeAndColour) {
    auto* layer = LayerColor::create(Color4B{10, 20, 30, 40});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), director()->getWinSize());
    EXPECT_EQ(layer->getColor4B(), (Color4B{10, 20, 30, 40}));
    layer->changeWidthAndHeight(100.f, 50.f);
    EXPECT_EQ(layer->getContentSize(), Size(100.f, 50.f));
    auto* gradient = LayerGradient::create(Color4B{255, 0, 0, 200}, Color4B{0, 0, 255, 100});
    // The four-part colour is split: the alpha, 200, is kept apart as the start opacity.
    EXPECT_EQ(gradient->getStartColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(gradient->getEndColor(), (Color3B{0, 0, 255}));
    EXPECT_EQ(gradient->getStartOpacity(), 200);
    EXPECT_EQ(gradient->getEndOpacity(), 100);
    EXPECT_EQ(gradient->getVector(), Point(0.f, -1.f));
    auto* plain = Layer::create();
    EXPECT_FALSE(plain->isTouchEnabled());
    EXPECT_TRUE(plain->isSwallowsTouches());
}

}  // namespace
