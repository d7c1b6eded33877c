/*
 * Exercises the action system by stepping the director frame by frame and comparing node
 * properties with values worked out by hand. A frame is 1/60 s, so 0.1 s takes six frames and 0.5
 * s takes thirty. Actions are started on nodes under a running scene, because they advance only
 * while their node is on stage. Besides interpolation, the tests cover what may happen while
 * actions are being stepped: callbacks that remove their node, stop their own action or hold the
 * last reference to a target.
 */
#include <cmath>

#include "CoreTestSupport.h"

using namespace engine;
using namespace enginetest;

namespace {

class ActionTest : public CoreTest {
  protected:
    // One frame runs after the scene is handed over, so that it is on stage before a test adds
    // nodes and starts actions.
    void SetUp() override {
        CoreTest::SetUp();
        stage = Scene::create();
        director()->runWithScene(stage);
        frames(1);
    }
    Node* addNode() {
        Node* n = Node::create();
        stage->addChild(n);
        return n;
    }
    Scene* stage = nullptr;
};

TEST_F(ActionTest, ScaleUpAndBackSampledFrameByFrame) {
    Node* n = addNode();
    // The two parts share a boundary at frame six: the value is exactly 2 there, and the next
    // frame already shows 2 - 1/6. A sequence that lost or repeated a frame at the switch would
    // shift the rest of the table.
    n->runAction(Sequence::create({ScaleTo::create(0.1f, 2.f), ScaleTo::create(0.1f, 1.f)}));
    // 0.1 s is six frames: up in 1/6 steps, then back down the same way.
    const float expected[] = {1.f + 1 / 6.f, 1.f + 2 / 6.f, 1.5f, 1.f + 4 / 6.f, 1.f + 5 / 6.f, 2.f,
                              2.f - 1 / 6.f, 2.f - 2 / 6.f, 1.5f, 2.f - 4 / 6.f, 2.f - 5 / 6.f, 1.f};
    for (float e : expected) {
        frames(1);
        EXPECT_NEAR(n->getScaleX(), e, 1e-4f);
        EXPECT_NEAR(n->getScaleY(), e, 1e-4f);
    }
    EXPECT_EQ(n->numberOfRunningActions(), 0u) << "done on the frame its time is used up";
}

TEST_F(ActionTest, ActionsPauseOffStageAndResumeAfterReparentingWithoutCleanup) {
    Node* n = addNode();
    // The parent holds the node's reference, so without this one the node could be destroyed while
    // it is detached.
    RefPtr<Node> keep(n);
    // 60 units in one second is one unit per frame, so the position directly counts the frames the
    // action has seen.
    n->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3f);
    // Passing false keeps the action on the node; with cleanup it would be stopped and there would
    // be nothing to resume.
    n->removeFromParentAndCleanup(false);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3f) << "paused off stage";
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    Node* other = addNode();
    other->addChild(n);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 20.f, 1e-3f) << "resumed where it stopped";

    // An action run on a node that is off stage waits for it to enter.
    RefPtr<Node> loose = Node::create();
    loose->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    frames(5);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0.f);
    stage->addChild(loose.get());
    frames(5);
    EXPECT_NEAR(loose->getPositionX(), 5.f, 1e-3f);
}

TEST_F(ActionTest, SeveralActionsOnOneNodeRunSideBySide) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0.5f, {30.f, 0.f}));
    n->runAction(RotateBy::create(0.5f, 90.f));
    n->runAction(FadeOut::create(0.5f));
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3f);
    EXPECT_NEAR(n->getRotation(), 45.f, 1e-3f);
    // Halfway the opacity is 127.5, so a tolerance of one accepts rounding in either direction.
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    frames(15);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallbackRemovesItsOwnNode) {
    Node* n = addNode();
    bool after = false;
    // The delay is used up on the third frame, when the callback removes the node while the action
    // system is still working on it. The endless rotation on the same node makes sure that a
    // second action is dropped as well.
    n->runAction(Sequence::create({DelayTime::create(0.05f), CallFuncN::create([](Node* self) {
                                       self->removeFromParentAndCleanup(true);
                                   }),
                                   CallFunc::create([&] { after = true; })}));
    n->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
    frames(3);
    EXPECT_TRUE(stage->getChildren().empty());
    EXPECT_FALSE(after) << "cleanup stopped the rest of the sequence";
    // Further frames run to show that nothing left over from the removed node is stepped later.
    frames(2);
}

TEST_F(ActionTest, RemoveSelfAndCallbackStoppingItsOwnAction) {
    // The reference keeps the node readable after it has removed itself from the stage.
    RefPtr<Node> n = addNode();
    n->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create()}));
    Node* m = addNode();
    Action* spin = nullptr;
    // The lambda captures the pointer by reference, since it is assigned only when runAction
    // returns. That is in time, because the callback first runs some frames later.
    spin = m->runAction(RepeatForever::create(
        Sequence::create({RotateBy::create(0.05f, 10.f),
                          CallFuncN::create([&spin](Node* self) { self->stopAction(spin); })})));
    frames(4);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(m->numberOfRunningActions(), 0u);
    // Ten degrees means the loop stopped after its first round; a second round would already have
    // turned the node further on the fourth frame.
    EXPECT_NEAR(m->getRotation(), 10.f, 1e-3f);
}

TEST_F(ActionTest, CallKeepsItsTargetAliveUntilItRuns) {
    // Reports its own destruction through a flag that lives in the test, so the flag must be
    // declared before the object and outlast it.
    struct Target : Counter {
        bool* gone;
        ~Target() override { *gone = true; }
    };
    bool gone = false;
    auto* target = new Target();
    target->gone = &gone;
    Node* n = addNode();
    n->runAction(Sequence::create(
        {DelayTime::create(0.1f), CallFunc::create(target, callfunc_selector(Counter::call))}));
    target->release();  // the pending call holds the last reference
    // Five frames are 0.083 s, short of the 0.1 s delay, so the call is still pending. Two more
    // make 0.117 s, by which time it has run and let go of the target.
    frames(5);
    EXPECT_FALSE(gone);
    frames(2);
    EXPECT_TRUE(gone) << "released with the action after the call ran";

    // The object form passes its object and keeps both alive.
    struct Receiver : Ref {
        Ref* got = nullptr;
        void take(Ref* o) { got = o; }
    };
    RefPtr<Receiver> receiver = RefPtr<Receiver>::adopt(new Receiver());
    RefPtr<Counter> payload = RefPtr<Counter>::adopt(new Counter());
    // This form takes a separate argument object. The receiver stores it as a bare pointer, which
    // stays valid because the test holds its own reference to the payload.
    n->runAction(CallFuncO::create(receiver.get(), callfuncO_selector(Receiver::take), payload.get()));
    frames(1);
    EXPECT_EQ(receiver->got, payload.get());
}

TEST_F(ActionTest, CallFuncNDPassesNodeAndData) {
    struct Receiver : Ref {
        Node* node = nullptr;
        void* data = nullptr;
        void take(Node* n, void* d) {
            node = n;
            data = d;
        }
    };
    RefPtr<Receiver> receiver = RefPtr<Receiver>::adopt(new Receiver());
    int payload = 7;
    Node* n = addNode();
    // The data pointer is passed through untouched, so what it points to must live until the call;
    // here it is a local that outlasts the frame.
    n->runAction(CallFuncND::create(receiver.get(), callfuncND_selector(Receiver::take), &payload));
    frames(1);
    EXPECT_EQ(receiver->node, n);
    EXPECT_EQ(receiver->data, &payload);
}

TEST_F(ActionTest, InstantActionsAndRepeats) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(
        Sequence::create({Hide::create(), Place::create({5.f, 6.f}), CallFunc::create([&] { ++calls; })}));
    // Actions without duration use up no time, so the whole sequence finishes within one frame.
    frames(1);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Point(5.f, 6.f));
    EXPECT_EQ(calls, 1);

    n->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] { ++calls; })}), 3));
    // Three rounds of 0.05 s need nine frames. Running twenty shows that the repeat stops by
    // itself: one earlier call plus three makes four.
    frames(20);
    EXPECT_EQ(calls, 4);

    n->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    frames(60);
    // Sixty frames are one second, hence ten rounds of 0.1 s on top of the four earlier calls. If
    // the time left over at the end of a round were dropped, the count could fall short.
    EXPECT_EQ(calls, 14) << "ten rounds in a second, the period kept exact";
    // The endless repeat would go on counting, so it is stopped before the last check.
    n->stopAllActions();
    n->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestPart) {
    Node* n = addNode();
    n->runAction(Spawn::create({MoveTo::create(0.25f, {15.f, 0.f}), ScaleTo::create(0.5f, 3.f, 2.f)}));
    // At 0.25 s the move is complete while the scale is halfway from 1 to 3, which gives 2. The
    // move must then hold its end value until the longer part is done.
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3f);
    EXPECT_NEAR(n->getScaleX(), 2.f, 1e-3f);
    frames(15);
    EXPECT_NEAR(n->getScaleX(), 3.f, 1e-4f);
    EXPECT_NEAR(n->getScaleY(), 2.f, 1e-4f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Node* n = addNode();
    Action* a = n->runAction(DelayTime::create(1.f));
    a->setTag(4);
    n->runAction(DelayTime::create(1.f));
    EXPECT_EQ(n->getActionByTag(4), a);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    // Just the tagged action goes; the untagged one keeps running, as the count of one shows.
    n->stopActionByTag(4);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, TintRotateAndFadeEndValues) {
    Node* n = addNode();
    // From 350 to 10 the short way is +20 degrees, so halfway the node stands at 350 + 10 = 360,
    // reported as 0. The long way would pass through 180 instead.
    n->setRotation(350.f);
    n->runAction(RotateTo::create(0.1f, 10.f));
    n->runAction(TintTo::create(0.1f, 0, 128, 255));
    // The starting opacity is set before the fade is created, so the fade has a known value to
    // start from.
    n->setOpacity(100);
    n->runAction(FadeTo::create(0.1f, 200));
    frames(3);
    EXPECT_NEAR(n->getRotation(), 0.f, 1e-3f) << "the short way round, through 0";
    frames(3);
    EXPECT_NEAR(n->getRotation(), 10.f, 1e-3f);
    EXPECT_EQ(n->getColor(), (Color3B{0, 128, 255}));
    EXPECT_EQ(n->getOpacity(), 200);
    n->runAction(TintBy::create(0.1f, 100, -200, 10));
    frames(6);
    // The tint starts from (0, 128, 255): 0 + 100 = 100, 128 - 200 falls below zero and becomes 0,
    // and 255 + 10 stays at 255.
    EXPECT_EQ(n->getColor(), (Color3B{100, 0, 255})) << "components clamp";
}

TEST_F(ActionTest, EaseCurvesKeepTheirEndsAndShape) {
    // Pairs a curve with its expected value at half time. A plain function pointer is enough
    // because the lambdas capture nothing.
    struct Case {
        const char* name;
        ActionInterval* (*make)(ActionInterval*);
        float mid;  // value at t = 0.5
    };
    // With rate 2, ease-in gives 0.5 squared = 0.25 and ease-out the square root of 0.5, about
    // 0.707. For bounce-out, 0.5 lies in the second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 =
    // 0.765625. The back and elastic rows compare with the easing functions themselves, so they
    // check that the action uses the right function, not the formula.
    const Case cases[] = {
        {"EaseIn", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2.f); }, 0.25f},
        {"EaseOut", [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2.f); },
         std::sqrt(0.5f)},
        {"EaseInOut", [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 2.f); }, 0.5f},
        {"EaseBounceIn", [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); },
         1.f - easing::bounceOut(0.5f)},
        {"EaseBounceOut", [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); },
         0.765625f},
        {"EaseBounceInOut", [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); },
         0.5f},
        {"EaseBackIn", [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); },
         easing::backIn(0.5f)},
        {"EaseBackOut", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); },
         easing::backOut(0.5f)},
        {"EaseElasticIn", [](ActionInterval* a) -> ActionInterval* { return EaseElasticIn::create(a); },
         easing::elasticIn(0.5f, 0.3f)},
        {"EaseElasticOut", [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a); },
         easing::elasticOut(0.5f, 0.3f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(c.make(MoveTo::create(0.5f, {100.f, 0.f})));
        // Fifteen of thirty frames is t = 0.5, so the position is the curve's value times 100. The
        // second half checks that the curve ends exactly on the target.
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 100.f * c.mid, 0.01f);
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 100.f, 1e-3f);
        EXPECT_TRUE(std::isfinite(n->getPositionX()));
    }
    // The midpoint does not reveal this part of the shape, so the functions are sampled directly
    // near the start and the end.
    EXPECT_LT(easing::backIn(0.2f), 0.f) << "back-in pulls back first";
    EXPECT_GT(easing::backOut(0.8f), 1.f) << "back-out overshoots";
    EXPECT_FLOAT_EQ(easing::bounceOut(1.f), 1.f);
}

TEST_F(ActionTest, OrbitCameraLeavesTheCameraWhereItEnds) {
    Node* n = addNode();
    // The Z angle starts at 0 and changes by 90, so it reads 45 at half time. Radius and X angle
    // have a change of zero and must stay as they were.
    n->runAction(OrbitCamera::create(0.5f, 1.f, 0.f, 0.f, 90.f, 0.f, 0.f));
    frames(15);
    EXPECT_NEAR(n->getCamera()->getAngleZ(), 45.f, 1e-3f);
    frames(15);
    EXPECT_NEAR(n->getCamera()->getAngleZ(), 90.f, 1e-4f);
    EXPECT_FLOAT_EQ(n->getCamera()->getRadius(), 1.f);
    EXPECT_FLOAT_EQ(n->getCamera()->getAngleX(), 0.f);
    // The camera is not reset when the action finishes, so the node stays in its turned view.
    EXPECT_TRUE(n->getCamera()->isDirty());
}

// The smallest node that a progress action can drive: it implements the percentage interface and
// stores the value without clamping.
class ProgressNode : public Node, public ProgressProtocol {
  public:
    ENGINE_CREATE_FUNC(ProgressNode)
    float getPercentage() const override { return percent; }
    void setPercentage(float p) override { percent = p; }
    float percent = 0.f;
};

TEST_F(ActionTest, ProgressActionsDriveThePercentage) {
    auto* p = ProgressNode::create();
    stage->addChild(p);
    // ProgressTo starts from the value the node has when the action starts: from 20 to 60, the
    // middle is 40.
    p->percent = 20.f;
    p->runAction(ProgressTo::create(0.5f, 60.f));
    frames(15);
    EXPECT_NEAR(p->percent, 40.f, 1e-3f);
    frames(15);
    EXPECT_FLOAT_EQ(p->percent, 60.f);
    // The given start of 100 replaces the current 60, so halfway down to 0 the value is 50;
    // starting from 60 it would be 30.
    p->runAction(ProgressFromTo::create(0.1f, 100.f, 0.f));
    frames(3);
    EXPECT_NEAR(p->percent, 50.f, 1e-3f);
    frames(3);
    EXPECT_FLOAT_EQ(p->percent, 0.f);
    // A plain node has no percentage: nothing happens.
    Node* n = addNode();
    // The test passes if these frames run without a crash, since there is no value to compare.
    n->runAction(ProgressTo::create(0.1f, 50.f));
    frames(7);
}

// Stands in for a sprite and logs the frames it is shown, so the test can check both their order
// and that a frame is not set again while it lasts.
class FrameNode : public Node, public SpriteFrameDisplay {
  public:
    ENGINE_CREATE_FUNC(FrameNode)
    void showAnimationFrame(Ref* frame) override {
        current = frame;
        shown.push_back(frame);
    }
    Ref* currentAnimationFrame() const override { return current.get(); }
    RefPtr<Ref> current;
    // These are bare pointers used for comparison; the references held by the test keep the frames
    // alive.
    std::vector<Ref*> shown;
};

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelay) {
    RefPtr<Counter> f1 = RefPtr<Counter>::adopt(new Counter());
    RefPtr<Counter> f2 = RefPtr<Counter>::adopt(new Counter());
    RefPtr<Counter> f3 = RefPtr<Counter>::adopt(new Counter());
    RefPtr<Counter> original = RefPtr<Counter>::adopt(new Counter());
    Animation* animation = Animation::createWithSpriteFrames({f1.get(), f2.get()}, 0.1f);
    // The third frame lasts two delay units, so the total is (1 + 1 + 2) * 0.1 = 0.4 s.
    animation->addSpriteFrame(f3.get(), 2.f);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    auto* node = FrameNode::create();
    // The original has to be in place before the action starts, because that is the frame it must
    // find and put back at the end.
    node->current = original.get();
    stage->addChild(node);
    node->runAction(Animate::create(animation));
    frames(1);
    EXPECT_EQ(node->shown, (std::vector<Ref*>{f1.get()}));
    frames(6);  // 0.1166 s
    // Seven frames have passed but the list has two entries: a frame is shown once when its turn
    // comes, not again on every step.
    EXPECT_EQ(node->shown, (std::vector<Ref*>{f1.get(), f2.get()}));
    frames(6);  // 0.2166 s
    EXPECT_EQ(node->shown.back(), f3.get());
    frames(11);  // past 0.4 s: done, the original frame is back
    EXPECT_EQ(node->current.get(), original.get());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
