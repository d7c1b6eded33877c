/*
 * Checks the queue that carries actions and calls, also from worker threads, to the engine's main
 * loop. Entries wait until a frame with a running scene; the queue's carrier node then joins that
 * scene and the entries start on it in the order they were added. Tests add entries, step the
 * director by hand and read a log the entries write to. Director and queue are shared by all
 * tests, so the fixture starts a scene before each one and drains the queue after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/MainThreadCall.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// An instant action that may be built off the main thread (nothing autoreleased).
class RecordingAction : public engine::ActionInstant {
  public:
    // The caller gets the one reference that new created and must release it, as nothing is
    // autoreleased.
    static RecordingAction* create(std::string* log, char mark) {
        auto* action = new RecordingAction();
        action->m_log = log;
        action->m_mark = mark;
        return action;
    }
    void update(float) override { *m_log += m_mark; }

  private:
    std::string* m_log = nullptr;
    char m_mark = 0;
};

class GameNodeActionDistributorTest : public testing::Test {
  protected:
    void SetUp() override {
        queue = GameNodeActionDistributor::sharedGameNodeActionDistributor();
        runScene();
        director->mainLoop(kFrame);  // the carrier joins the scene that now runs
    }
    void TearDown() override {
        // Leaves nothing queued for the next test.
        if (!director->getRunningScene()) runScene();
        director->mainLoop(kFrame);
        // Undoes installAsMainThreadQueue, so the next test begins with the scheduler's own
        // hand-off.
        director->getScheduler()->setMainThreadHandOff(nullptr);
    }
    engine::Scene* runScene() {
        // The first scene must be run and later ones replace it. A replacement takes effect at the
        // end of a frame, hence the mainLoop step before returning.
        auto* scene = engine::Scene::create();
        if (director->getSceneCount() == 0)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);
        director->mainLoop(kFrame);
        return scene;
    }
    void add(char mark) {
        auto* action = RecordingAction::create(&log, mark);
        queue->addAction(action);
        // The queue holds its own reference from addAction on, so the one from create is given up
        // here.
        action->release();
    }

    engine::Director* director = engine::Director::getInstance();
    GameNodeActionDistributor* queue = nullptr;
    std::string log;
};

TEST_F(GameNodeActionDistributorTest, NullActionIsIgnored) {
    const auto before = queue->getQueuedCount();
    queue->addAction(nullptr);
    EXPECT_EQ(queue->getQueuedCount(), before);
}

TEST_F(GameNodeActionDistributorTest, StartsQueuedActionsInOrderInOneFrame) {
    add('A');
    add('B');
    add('C');
    EXPECT_EQ(log, "");
    director->mainLoop(kFrame);
    EXPECT_EQ(log, "ABC");
    EXPECT_EQ(queue->getQueuedCount(), 0u);
}

TEST_F(GameNodeActionDistributorTest, CarrierFollowsTheRunningSceneBeforeActionsStart) {
    engine::Scene* next = engine::Scene::create();
    director->replaceScene(next);
    director->mainLoop(kFrame);  // the scene changes at the end of this frame
    // Filled in when the action starts, not when the frame is over. Had the carrier moved after
    // starting the actions, this would read "old" although the parent is right by the end.
    std::string parentAtStart;
    auto* check = engine::CallFunc::create(
        [&] { parentAtStart = queue->getCarrierNode()->getParent() == next ? "new" : "old"; });
    queue->addAction(check);
    director->mainLoop(kFrame);
    EXPECT_EQ(queue->getCarrierNode()->getParent(), next);
    EXPECT_EQ(parentAtStart, "new");
}

TEST_F(GameNodeActionDistributorTest, ActionsWaitWhileNoSceneRuns) {
    director->end();
    director->mainLoop(kFrame);
    ASSERT_EQ(director->getRunningScene(), nullptr);
    GameNodeActionDistributor::sharedGameNodeActionDistributor();  // puts the step back after end()
    add('X');
    // Frames without a scene must neither start the entry nor drop it: it is still counted
    // afterwards and runs once a scene is there.
    director->mainLoop(kFrame);
    director->mainLoop(kFrame);
    EXPECT_EQ(log, "");
    EXPECT_EQ(queue->getQueuedCount(), 1u);
    runScene();
    director->mainLoop(kFrame);
    EXPECT_EQ(log, "X");
}

TEST_F(GameNodeActionDistributorTest, GivesUpEachEntryReferenceOnce) {
    // adopt takes over the reference from create without adding one, so the count is 1 here and 2
    // once the action is queued. Each entry also holds one reference on the carrier node.
    engine::RefPtr<RecordingAction> action =
        engine::RefPtr<RecordingAction>::adopt(RecordingAction::create(&log, 'R'));
    engine::Node* carrier = queue->getCarrierNode();
    const unsigned carrierRefs = carrier->getReferenceCount();
    queue->addAction(action.get());
    EXPECT_EQ(action->getReferenceCount(), 2u);
    EXPECT_EQ(carrier->getReferenceCount(), carrierRefs + 1);
    director->mainLoop(kFrame);
    director->mainLoop(kFrame);
    EXPECT_EQ(log, "R");
    EXPECT_EQ(action->getReferenceCount(), 1u);
    EXPECT_EQ(carrier->getReferenceCount(), carrierRefs);
}

TEST_F(GameNodeActionDistributorTest, WorkerThreadsAppendSafely) {
    // One log per worker, since the order in which the two threads' entries mix is not fixed. The
    // workers only queue; the marks are written during mainLoop, after both have been joined.
    std::string a, b;
    auto worker = [this](std::string* out, char mark) {
        for (int i = 0; i < 100; ++i) {
            auto* action = RecordingAction::create(out, mark);
            queue->addAction(action);
            action->release();
        }
    };
    std::thread first(worker, &a, 'a');
    std::thread second(worker, &b, 'b');
    first.join();
    second.join();
    director->mainLoop(kFrame);
    EXPECT_EQ(a, std::string(100, 'a'));
    EXPECT_EQ(b, std::string(100, 'b'));
}

TEST_F(GameNodeActionDistributorTest, OnceInstalledTheEnginesHandOffsJoinTheQueueInTheirOrder) {
    GameNodeActionDistributor::installAsMainThreadQueue();
    GameNodeActionDistributor::installAsMainThreadQueue();  // a second call changes nothing
    engine::Scheduler* scheduler = director->getScheduler();
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            const char mark = static_cast<char>('a' + i % 26);
            auto record = [this, mark] { log += mark; };
            // Even and odd calls take different ways in but must share one queue. With two queues
            // the log would hold the marks in two separate groups instead of a, b, c and so on.
            if (i % 2 == 0)
                MainThreadCall::post(record);
            else
                scheduler->performFunctionInMainThread(record);  // the HTTP client's way
        }
    });
    // All 200 calls are queued before the frame starts, so a single frame has to run them all.
    worker.join();
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += static_cast<char>('a' + i % 26);
    director->mainLoop(kFrame);
    EXPECT_EQ(log, expected);
}

// A row that a popup owned, and that may be gone by the time a call queued for it runs.
class Row : public engine::Ref {
  public:
    explicit Row(bool* destroyed) : m_destroyed(destroyed) {}
    ~Row() override { *m_destroyed = true; }
    int value = 0;

  private:
    bool* m_destroyed;
};

TEST_F(GameNodeActionDistributorTest, ACallKeepsItsTargetAliveUntilItHasRun) {
    bool destroyed = false;
    int seen = -1;
    auto* row = new Row(&destroyed);
    // The lambda captures a bare pointer, which keeps nothing alive; passing the row as the first
    // argument is what makes the queue hold a reference to it.
    MainThreadCall::post(row, [row, &seen] {
        row->value = 7;
        seen = row->value;
    });
    row->release();  // its owner let go before the call ran
    EXPECT_FALSE(destroyed);

    // Ending the director stretches the wait over several frames. seen stays -1 for as long as the
    // call has not run.
    director->end();  // while no scene runs the call waits, and so does the row
    director->mainLoop(kFrame);
    GameNodeActionDistributor::sharedGameNodeActionDistributor();
    director->mainLoop(kFrame);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(seen, -1);

    runScene();
    director->mainLoop(kFrame);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(destroyed) << "the call gives its target up once it has run";
}

}  // namespace
