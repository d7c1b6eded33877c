/*
 * Checks what the scheduler runs in a frame, in which order and how often. Timers, per-frame
 * updates, actions and functions queued from other threads run inside the director's main loop, so
 * tests schedule work, step frames and then compare a journal or a counter. Nodes and plain Ref
 * objects both serve as targets, and the scheduler holds a reference to a target while a timer is
 * set. The scheduler belongs to the shared director, so anything a callback captures must outlive
 * its timer.
 */
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"

using namespace engine;
using namespace enginetest;

namespace {

/// A node whose timers and updates write to a journal.
class TimedNode : public Node {
  public:
    ENGINE_CREATE_FUNC(TimedNode)
    void first(float) { journal->push_back(name + ".first"); }
    void second(float) { journal->push_back(name + ".second"); }
    void update(float) override { journal->push_back(name + ".update"); }
    std::string name;
    // Must be set before the first frame after scheduling, since the callbacks write through it
    // unchecked.
    std::vector<std::string>* journal = nullptr;
};

class SchedulerTest : public CoreTest {};

TEST_F(SchedulerTest, FrameRunsInputTimersUpdatesActionsSceneChangeThenDrain) {
    std::vector<std::string> journal;
    auto* scene = JournalScene::create("A", &journal);
    director()->runWithScene(scene);
    frames(1);
    journal.clear();

    director()->setFrameInputStep([&] { journal.push_back("input"); });
    auto* node = TimedNode::create();
    node->name = "n";
    node->journal = &journal;
    scene->addChild(node);
    node->scheduleUpdateWithPriority(5);
    node->schedule(schedule_selector(TimedNode::first));
    auto* early = TimedNode::create();
    early->name = "early";
    early->journal = &journal;
    scene->addChild(early);
    // Added after n but with the lower priority, so its update runs first: lower numbers go first,
    // whatever the arrival order.
    early->scheduleUpdateWithPriority(-5);
    node->runAction(CallFunc::create([&] { journal.push_back("action"); }));
    // Asked for during the frame, by a timer: applied after the actions.
    node->scheduleOnce(
        [&](float) {
            journal.push_back("replace");
            director()->replaceScene(JournalScene::create("B", &journal));
        },
        "replace", 0.f);
    // A pooled object dies at the end of the frame, after the scene change.
    struct Probe : Ref {
        std::vector<std::string>* journal;
        ~Probe() override { journal->push_back("drained"); }
    };
    director()->getScheduler()->performFunctionInMainThread([&] {
        journal.push_back("queued");
        auto* probe = makeAutoreleased<Probe>();
        probe->journal = &journal;
    });
    frames(1);
    // Timers run in the order they were set and before the updates, so "replace" comes ahead of
    // "early.update" in spite of early's priority of -5.
    EXPECT_EQ(journal, (std::vector<std::string>{"input", "queued", "n.first", "replace", "early.update",
                                                 "n.update", "action", "A.exitStart", "A.exit", "A.cleanup",
                                                 "B.enter", "B.enterDone", "drained"}));
    // The journal is a local that dies before TearDown, so B must leave while it still exists.
    director()->purgeDirector();  // the scenes write to this test's journal
}

TEST_F(SchedulerTest, ScheduleOnceWithoutDelayFiresNextFrameInSchedulingOrder) {
    std::vector<std::string> journal;
    auto* a = TimedNode::create();
    auto* b = TimedNode::create();
    // The nodes are never put on stage, so nothing but these references keeps them once a frame
    // drains the pool.
    RefPtr<Node> keepA(a), keepB(b);
    a->name = "a";
    b->name = "b";
    a->journal = b->journal = &journal;
    b->scheduleOnce(schedule_selector(TimedNode::first), 0.f);
    a->scheduleOnce(schedule_selector(TimedNode::first), 0.f);
    b->scheduleOnce(schedule_selector(TimedNode::second), 0.f);
    frames(1);
    // Order follows the scheduling calls across both nodes rather than grouping each node's
    // timers.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.first", "a.first", "b.second"}));

    // Scheduled from inside a frame: not in that frame, in the next one.
    journal.clear();
    a->scheduleOnce([&](float) { a->scheduleOnce(schedule_selector(TimedNode::second), 0.f); }, "chain", 0.f);
    frames(1);
    EXPECT_TRUE(journal.empty());
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.second"}));
    frames(3);
    EXPECT_EQ(journal.size(), 1u) << "a one-shot timer fires once";
}

TEST_F(SchedulerTest, TimersFollowIntervalRepeatAndDelay) {
    struct Case {
        const char* name;
        float interval;
        // Calls after the first: 2 gives three calls, 0 gives one.
        unsigned repeat;
        float delay;
        // At 60 frames a second, 120 frames are 2 s, so a 0.5 s interval fires 4 times. With a 0.5
        // s delay and a 0.25 s interval, calls fall at 0.5, 0.75 and 1 s, which makes 3 in 60
        // frames.
        int frames;
        int expected;
    };
    const Case cases[] = {
        {"every frame", 0.f, kRepeatForever, 0.f, 10, 10},
        {"every 0.5 s for 2 s", 0.5f, kRepeatForever, 0.f, 120, 4},
        {"repeat 2 means three calls", 0.f, 2, 0.f, 10, 3},
        {"delay 1 s then once", 0.f, 0, 1.f, 59, 0},
        {"delay 1 s then once, reached", 0.f, 0, 1.f, 60, 1},
        {"delay then every 0.25 s", 0.25f, kRepeatForever, 0.5f, 60, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Counter> counter = RefPtr<Counter>::adopt(new Counter());
        director()->getScheduler()->scheduleSelector(schedule_selector(Counter::tick), counter.get(),
                                                     c.interval, c.repeat, c.delay, false);
        // Several cases end exactly on a due time, so rounding in the summed frame steps must not
        // cost a call.
        frames(c.frames);
        EXPECT_EQ(counter->ticks, c.expected);
        director()->getScheduler()->unscheduleAllForTarget(counter.get());
        frames(1);
    }
}

TEST_F(SchedulerTest, ReschedulingChangesTheIntervalOnly) {
    RefPtr<Counter> counter = RefPtr<Counter>::adopt(new Counter());
    Scheduler* s = director()->getScheduler();
    s->scheduleSelector(schedule_selector(Counter::tick), counter.get(), 1.f, kRepeatForever, 0.f, false);
    // Same selector and target, so the existing timer is changed and no second one is added. Had
    // the 1 s interval stayed, three frames would give no ticks.
    s->scheduleSelector(schedule_selector(Counter::tick), counter.get(), 0.f, kRepeatForever, 0.f, false);
    EXPECT_EQ(s->timerCount(), 1u);
    frames(3);
    EXPECT_EQ(counter->ticks, 3) << "the new interval (every frame) applies";
    s->unscheduleSelector(schedule_selector(Counter::tick), counter.get());
    EXPECT_FALSE(s->isScheduled(schedule_selector(Counter::tick), counter.get()));
    frames(2);
    EXPECT_EQ(counter->ticks, 3);
}

TEST_F(SchedulerTest, RepeatedScheduleOnceInOneFrameFiresOnce) {
    std::vector<std::string> journal;
    RefPtr<TimedNode> node = TimedNode::create();
    node->name = "n";
    node->journal = &journal;
    for (int i = 0; i < 3; ++i) node->scheduleOnce(schedule_selector(TimedNode::first), 0.f);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 1u);
    frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"n.first"}));
    // Firing removed the timer, so this call sets a new one.
    node->scheduleOnce(schedule_selector(TimedNode::first), 0.f);
    frames(1);
    EXPECT_EQ(journal.size(), 2u) << "a one-shot that has fired can be scheduled again";
}

TEST_F(SchedulerTest, TargetKeptAliveWhileScheduledAndFreedAfter) {
    struct Watched : Counter {
        bool* gone;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    auto* w = new Watched();
    w->gone = &gone;
    // The callback captures a plain pointer and adds no reference, so the object's life rests on
    // the scheduler's hold on its target.
    director()->getScheduler()->schedule([w](float) { director()->getScheduler()->unschedule("self", w); }, w,
                                         "self", 0.f, kRepeatForever, 0.f, false);
    w->release();  // only the scheduler holds it now
    EXPECT_FALSE(gone);
    frames(1);  // unschedules itself inside its own call; freed when the frame's pool drains
    EXPECT_TRUE(gone);
}

TEST_F(SchedulerTest, PausedTargetsDoNotRunOrAge) {
    RefPtr<Counter> counter = RefPtr<Counter>::adopt(new Counter());
    Scheduler* s = director()->getScheduler();
    // Starts paused with a delay of 0.5 s, or 30 frames. If paused time counted, the delay would
    // be long over after the 60 frames below; instead 29 frames after resuming are too few and the
    // 30th fires it.
    s->scheduleSelector(schedule_selector(Counter::tick), counter.get(), 0.f, 0, 0.5f, true);
    frames(60);
    EXPECT_EQ(counter->ticks, 0);
    s->resumeTarget(counter.get());
    frames(29);
    EXPECT_EQ(counter->ticks, 0);
    frames(1);
    EXPECT_EQ(counter->ticks, 1);
}

TEST_F(SchedulerTest, NodeOffStageRunsItsTimersAndPausesOnExit) {
    auto* scene = Scene::create();
    director()->runWithScene(scene);
    frames(1);
    RefPtr<Node> node = Node::create();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "count");
    frames(2);
    EXPECT_EQ(calls, 2) << "a node that was never added is not paused";
    scene->addChild(node.get());
    frames(1);
    // Without cleanup the timer stays but is paused, so the three frames add nothing until the
    // node enters again.
    node->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_EQ(calls, 3) << "paused while off stage after leaving";
    scene->addChild(node.get());
    frames(1);
    EXPECT_EQ(calls, 4);
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(node->isScheduled("count"));
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunNextFrameInCallOrder) {
    std::vector<int> order;
    std::atomic<bool> ready{false};
    Scheduler* s = director()->getScheduler();
    std::thread worker([&] {
        // Only queues the functions; they run in the main loop, so the vector is touched by one
        // thread and needs no lock.
        for (int i = 0; i < 100; ++i) s->performFunctionInMainThread([&order, i] { order.push_back(i); });
        ready = true;
    });
    // All calls are in the queue before the frame starts, so one frame must run all 100.
    worker.join();
    ASSERT_TRUE(ready);
    EXPECT_TRUE(order.empty());
    frames(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_F(SchedulerTest, AnInstalledHandOffReceivesTheFunctionsInsteadOfTheTick) {
    Scheduler* s = director()->getScheduler();
    std::vector<std::function<void()>> handedOver;
    std::vector<int> ran;
    s->setMainThreadHandOff([&](std::function<void()> f) { handedOver.push_back(std::move(f)); });
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) s->performFunctionInMainThread([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    frames(1);
    EXPECT_TRUE(ran.empty()) << "the scheduler no longer runs what it handed over";
    ASSERT_EQ(handedOver.size(), 3u);
    for (auto& f : handedOver) f();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));

    // The lambda refers to a local of this test, so it must be taken out before the test ends.
    s->setMainThreadHandOff(nullptr);
    s->performFunctionInMainThread([&ran] { ran.push_back(3); });
    frames(1);
    EXPECT_EQ(ran.back(), 3) << "without a hand-off the next tick runs it again";
    EXPECT_EQ(handedOver.size(), 3u);
}

}  // namespace
