// Starts the engine headless, runs one second of frames at 60 Hz in real time and reports the
// frame count and the mean cost of a frame.
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/Core.h"
#include "engine/Thread.h"

namespace {

using Clock = std::chrono::steady_clock;

/// A small stage so the frames have work: a few nodes that move, fade and turn.
void buildStage(engine::Director* director) {
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B{0, 64, 0, 255});
    scene->addChild(layer);
    for (int i = 0; i < 50; ++i) {
        engine::Node* node = engine::Node::create();
        node->setContentSize({20.f, 20.f});
        node->setPosition(10.f * i, 160.f);
        layer->addChild(node, i % 3);
        node->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.5f, {0.f, 40.f}), engine::MoveBy::create(0.5f, {0.f, -40.f})})));
        node->runAction(engine::RotateBy::create(1.f, 360.f));
    }
    director->runWithScene(scene);
}

}  // namespace

int main() {
    engine::setMainThreadToCurrent();
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedWidth);
    director->setAnimationInterval(1.0 / 60.0);
    buildStage(director);

    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    const auto start = Clock::now();
    auto next = start;
    auto last = start;
    Clock::duration busy{};
    unsigned frames = 0;
    while (Clock::now() - start < std::chrono::seconds(1)) {
        const auto frameStart = Clock::now();
        const float dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        director->mainLoop(frames == 0 ? static_cast<float>(director->getAnimationInterval()) : dt);
        busy += Clock::now() - frameStart;
        ++frames;
        next += interval;
        std::this_thread::sleep_until(next);
    }
    director->end();
    director->mainLoop(0.f);

    const double meanUs =
        frames ? std::chrono::duration<double, std::micro>(busy).count() / static_cast<double>(frames) : 0.0;
    std::printf("frames: %u in 1 s at 60 Hz; mean frame cost: %.1f us\n", frames, meanUs);
    return 0;
}
