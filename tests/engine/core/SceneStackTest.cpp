/*
 * Checks how the director's scene stack changes and in what order scenes enter, leave and are
 * cleaned up. Requests such as push, pop and replace take effect in the next frame, so the stack
 * tests ask, step frames, then compare the running scene, the scene count and the journal. Their
 * scenes write to one journal in the fixture, which is still alive when TearDown purges the
 * director. Further tests cover cross-fades, including ones cut short, the pool drain and the
 * design resolution.
 */
#include <algorithm>

#include "CoreTestSupport.h"

using namespace engine;
using namespace enginetest;

namespace {

using Journal = std::vector<std::string>;

class SceneStackTest : public CoreTest {
  protected:
    JournalScene* scene(const char* name) { return JournalScene::create(name, &journal); }
    // Hands over what was logged since the last call and leaves the journal empty, so each
    // comparison sees only new entries.
    Journal take() { return std::exchange(journal, {}); }
    Journal journal;
};

TEST_F(SceneStackTest, ChangesApplyAtTheNextFrame) {
    auto* a = scene("A");
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    auto* b = scene("B");
    director()->replaceScene(b);
    EXPECT_EQ(director()->getRunningScene(), a) << "the old scene runs until the frame applies the change";
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(SceneStackTest, EnterAndExitOrderForPushPopAndReplace) {
    director()->runWithScene(scene("A"));
    frames(1);
    EXPECT_EQ(take(), (Journal{"A.enter", "A.enterDone"}));

    director()->pushScene(scene("B"));
    frames(1);
    EXPECT_EQ(take(), (Journal{"A.exitStart", "A.exit", "B.enter", "B.enterDone"}))
        << "a pushed-over scene is not cleaned up";
    EXPECT_EQ(director()->getSceneCount(), 2u);

    director()->popScene();
    frames(1);
    // The popped scene will not come back, so it is cleaned up, and that happens before the one
    // below enters again.
    EXPECT_EQ(take(), (Journal{"B.exitStart", "B.exit", "B.cleanup", "A.enter", "A.enterDone"}));

    director()->replaceScene(scene("C"));
    frames(1);
    EXPECT_EQ(take(), (Journal{"A.exitStart", "A.exit", "A.cleanup", "C.enter", "C.enterDone"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(SceneStackTest, PopToRootThenReplaceLeavesOneScene) {
    director()->runWithScene(scene("A"));
    director()->pushScene(scene("B"));
    director()->pushScene(scene("C"));
    frames(1);
    take();
    ASSERT_EQ(director()->getSceneCount(), 3u);

    auto* d = scene("D");
    // Both requests come before the frame, so the replace applies to A, the root that the first
    // request leaves on top. Acting on C instead would leave A and B below D and a count of 3.
    director()->popToRootScene();
    director()->replaceScene(d);
    frames(1);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(director()->getRunningScene(), d);
    // Every scene that left is cleaned up once, before the new one enters; the root never ran again.
    Journal j = take();
    EXPECT_EQ(j.front(), "C.exitStart");
    EXPECT_EQ(std::count(j.begin(), j.end(), "C.cleanup"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "B.cleanup"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.cleanup"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.enter"), 0);
    EXPECT_EQ(j.back(), "D.enterDone");
}

TEST_F(SceneStackTest, CrossFadeReplaceRunsTheTransitionThenHandsOver) {
    director()->runWithScene(scene("A"));
    frames(1);
    take();
    auto* b = scene("B");
    auto* fade = TransitionCrossFade::create(0.5f, b);
    director()->replaceScene(fade);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), fade) << "the transition is the running scene meanwhile";
    // Neither A.exit nor B.enterDone may appear yet: both scenes stay on stage while the fade
    // runs.
    EXPECT_EQ(take(), (Journal{"A.exitStart", "B.enter"}));

    frames(15);
    // 0.5 s is 30 frames, so 15 give 0.5 and an opacity of 255 * 0.5 = 127.5. One frame more or
    // less would shift progress by 0.033, beyond the tolerance, so the frame that applied the
    // replace does not count.
    EXPECT_NEAR(fade->getProgress(), 0.5f, 0.01f);
    EXPECT_NEAR(fade->getInOpacity(), 128, 2);
    EXPECT_TRUE(take().empty());

    frames(15);  // time is up; the hand-over is applied in the same frame
    EXPECT_EQ(director()->getRunningScene(), b);
    // A is cleaned up last, after B has finished entering, unlike in a plain replace.
    EXPECT_EQ(take(), (Journal{"A.exit", "B.enterDone", "A.cleanup"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

// A transition replaced before it ends must not leave either of its scenes on stage with their
// timers and actions still holding references.
TEST_F(SceneStackTest, ReplacingATransitionMidWayTakesBothOfItsScenesOffStage) {
    // RefPtr keeps both scenes readable after the director has let go of them.
    RefPtr<JournalScene> a = scene("A");
    director()->runWithScene(a.get());
    frames(1);
    RefPtr<JournalScene> b = scene("B");
    director()->replaceScene(TransitionCrossFade::create(0.5f, b.get()));
    frames(10);
    ASSERT_TRUE(b->isRunning());
    take();

    auto* c = scene("C");
    director()->replaceScene(c);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    Journal j = take();
    for (const char* step : {"A.cleanup", "B.exit", "B.cleanup", "C.enter", "C.enterDone"})
        EXPECT_NE(std::find(j.begin(), j.end(), step), j.end()) << step;
    frames(40);  // the abandoned transition's time running out changes nothing
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_TRUE(take().empty());
}

TEST_F(SceneStackTest, CrossFadePushKeepsTheSceneBelow) {
    auto* a = scene("A");
    director()->runWithScene(a);
    frames(1);
    take();
    auto* b = scene("B");
    // 0.15 s is 9 frames, so 20 frames carry the fade past its end.
    director()->pushScene(TransitionCrossFade::create(0.15f, b));
    frames(20);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(take(), (Journal{"A.exitStart", "B.enter", "A.exit", "B.enterDone"}));
    EXPECT_EQ(director()->getSceneCount(), 2u);
    director()->popScene();
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(take(), (Journal{"B.exitStart", "B.exit", "B.cleanup", "A.enter", "A.enterDone"}));
}

// A pop asked for in any frame of a push transition, the frame its time runs out included, takes
// the pushed scene off stage and brings back the one below.
TEST_F(SceneStackTest, APopDuringAPushTransitionReturnsToTheSceneBelow) {
    director()->runWithScene(scene("root"));
    frames(1);
    // The fade lasts 0.15 * 60 = 9 frames and the push takes one to apply, so 1 to 12 covers the
    // first frame, the last and some after the hand-over.
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE(frame);
        RefPtr<JournalScene> a = scene("A");
        // Takes the place of the scene left by the round before, so the stack is one deep at the
        // start of each round.
        director()->replaceScene(a.get());
        frames(1);
        RefPtr<JournalScene> b = scene("B");
        director()->pushScene(TransitionCrossFade::create(0.15f, b.get()));
        frames(frame);
        director()->popScene();
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), a.get());
        EXPECT_EQ(director()->getSceneCount(), 1u);
        EXPECT_FALSE(b->isRunning());
        // Long enough for a leftover fade to run out; it must not bring b back.
        frames(20);
        EXPECT_EQ(director()->getRunningScene(), a.get());
        take();
    }
}

TEST_F(SceneStackTest, PoppingTheLastSceneEndsTheDirector) {
    director()->runWithScene(scene("A"));
    frames(1);
    take();
    // Nothing is below A, so the pop ends the director, and A still gets its full exit and
    // cleanup.
    director()->popScene();
    frames(1);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(take(), (Journal{"A.exitStart", "A.exit", "A.cleanup"}));
}

TEST_F(SceneStackTest, PoolDrainsAtTheEndOfEachFrame) {
    bool gone = false;
    struct Watched : Ref {
        bool* gone;
        ~Watched() override { *gone = true; }
    };
    auto* w = makeAutoreleased<Watched>();
    w->gone = &gone;
    EXPECT_TRUE(AutoreleasePool::shared().contains(w));
    EXPECT_FALSE(gone);
    frames(1);
    EXPECT_TRUE(gone);
    EXPECT_EQ(AutoreleasePool::shared().size(), 0u);
}

TEST_F(SceneStackTest, FixedWidthResolutionAndConversions) {
    struct Case {
        float frameW, frameH;
        float winH;
        float scale;
    };
    // The width is fixed at 480, so the scale is frameW / 480 and the height frameH / scale: for
    // 1280 x 800, 800 / (1280 / 480) = 300.
    const Case cases[] = {{480.f, 320.f, 320.f, 1.f},
                          {1280.f, 800.f, 300.f, 1280.f / 480.f},
                          {800.f, 480.f, 288.f, 800.f / 480.f}};
    for (const Case& c : cases) {
        director()->setFrameSize(c.frameW, c.frameH);
        director()->setDesignResolutionSize(480.f, 320.f, ResolutionPolicy::FixedWidth);
        EXPECT_FLOAT_EQ(director()->getWinSize().width, 480.f);
        EXPECT_FLOAT_EQ(director()->getWinSize().height, c.winH);
        EXPECT_FLOAT_EQ(director()->getViewScaleX(), c.scale);
        EXPECT_FLOAT_EQ(director()->getViewScaleY(), c.scale);
    }
    director()->setContentScaleFactor(2.5f);
    EXPECT_FLOAT_EQ(director()->getWinSizeInPixels().width, 1200.f);
    Point gl = director()->convertToGL({10.f, 20.f});
    // The last case leaves the window 288 high, so y = 20 from the top becomes 268.
    EXPECT_FLOAT_EQ(gl.y, director()->getWinSize().height - 20.f);
    EXPECT_EQ(director()->convertToUI(gl), Point(10.f, 20.f));
}

}  // namespace
