/*
 * Checks when a layer asks for touch and key input, how touches convert between view and world
 * points, and how the director ends. The fixture installs hooks that log each request as a short
 * string and puts a running scene on stage. A test then adds a layer to that scene, changes its
 * flags and compares the log.
 */
#include "CoreTestSupport.h"

using namespace engine;
using namespace enginetest;

namespace {

/// Records what a layer asks of the dispatchers.
class RecordingHooks : public LayerInputHooks {
  public:
    void registerTouches(Layer* layer) override {
        // A layer with priority -20004 that swallows touches logs "touch+-20004s"; without
        // swallowing, the s is missing.
        calls.push_back("touch+" + std::to_string(layer->getTouchPriority()) +
                        (layer->isSwallowsTouches() ? "s" : ""));
    }
    void unregisterTouches(Layer*) override { calls.push_back("touch-"); }
    void registerKeypad(Layer*) override { calls.push_back("keys+"); }
    void unregisterKeypad(Layer*) override { calls.push_back("keys-"); }
    std::vector<std::string> calls;
};

class LayerTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        setLayerInputHooks(&hooks);
        stage = Scene::create();
        director()->runWithScene(stage);
        frames(1);
    }
    void TearDown() override {
        // The base class purges the director first, so layers that leave the stage then still find
        // the hooks; the pointer must be cleared before the hooks member dies.
        CoreTest::TearDown();
        setLayerInputHooks(nullptr);
    }
    RecordingHooks hooks;
    Scene* stage = nullptr;
};

TEST_F(LayerTest, RegistersOnlyWhileRunningAndEnabled) {
    RefPtr<Layer> layer = Layer::create();
    layer->setTouchEnabled(true);
    layer->setTouchPriority(-20004);
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(hooks.calls.empty()) << "flags of a layer off stage register nothing";

    stage->addChild(layer.get());
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"touch+-20004s", "keys+"}));
    hooks.calls.clear();

    layer->setSwallowsTouches(false);  // re-registers with the new flag
    layer->setTouchPriority(-20004);   // unchanged: nothing
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"touch-", "touch+-20004"}));
    hooks.calls.clear();

    // Leaving the stage unregisters but keeps the flags, which is why adding the layer again below
    // registers it again.
    layer->removeFromParentAndCleanup(false);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"touch-", "keys-"}));
    hooks.calls.clear();

    stage->addChild(layer.get());
    layer->setTouchEnabled(false);
    layer->setKeypadEnabled(false);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"touch+-20004", "keys+", "touch-", "keys-"}));
}

TEST_F(LayerTest, OverriddenRegistrationIsUsed) {
    struct Custom : Layer {
        ENGINE_CREATE_FUNC(Custom)
        void registerWithTouchDispatcher() override { ++registered; }
        int registered = 0;
    };
    auto* layer = Custom::create();
    layer->setTouchEnabled(true);
    stage->addChild(layer);
    EXPECT_EQ(layer->registered, 1);
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(LayerTest, TouchKeepsWorldAndViewLocations) {
    RefPtr<Touch> touch = Touch::createAtLocation(3, {100.f, 300.f});
    EXPECT_EQ(touch->getID(), 3);
    // The height is 320, so y = 300 from the bottom is 320 - 300 = 20 from the top.
    EXPECT_EQ(touch->getLocationInView(), Point(100.f, 20.f)) << "view points start at the top";
    EXPECT_EQ(touch->getPreviousLocation(), touch->getLocation());
    // Takes view points: y = 30 becomes 320 - 30 = 290. The old location becomes the previous one,
    // while the start stays.
    touch->setTouchInfo(3, 110.f, 30.f);
    EXPECT_EQ(touch->getLocation(), Point(110.f, 290.f));
    EXPECT_EQ(touch->getPreviousLocation(), Point(100.f, 300.f));
    EXPECT_EQ(touch->getStartLocation(), Point(100.f, 300.f));
    EXPECT_EQ(touch->getDelta(), Point(10.f, -10.f));
}

TEST_F(LayerTest, EndEmptiesTheDirectorAtTheNextFrame) {
    int calls = 0;
    stage->schedule([&](float) { ++calls; }, "tick");
    frames(1);
    director()->end();
    EXPECT_FALSE(director()->hasEnded());
    frames(1);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
    frames(2);
    // Only the first frame fired the timer: the frame that ends the director no longer runs it.
    EXPECT_EQ(calls, 1);
}

}  // namespace
