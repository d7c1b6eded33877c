// Cost of the scene object's two walks over a tree of 1,000 nodes (labels, buttons, sprites and
// plain nodes, four levels deep): the localisation walk run after every read of a scene file and
// the refresh walk run after each return to the foreground. One iteration is one walk, so the time
// column reads in microseconds per walk.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/AutoreleasePool.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Thread.h"
#include "screens/ZelvaroScreen.h"

namespace {

class BenchScreen : public ZelvaroScreen {};

/// 1,000 nodes: each inner node holds a label, a button, a sprite and a node that goes on.
void buildTree(engine::Node* root, int budget) {
    while (budget > 0) {
        engine::Node* level = engine::Node::create();
        root->addChild(level);
        --budget;
        for (int i = 0; i < 9 && budget > 0; ++i, --budget) {
            switch (i % 3) {
                case 0:
                    level->addChild(engine::LabelTTF::create("_ok_", "Open Sans Regular.ttf", 10.f));
                    break;
                case 1: {
                    engine::ControlButton* button = engine::ControlButton::create();
                    button->setTitleForState("_dismiss_", engine::controlState::Normal);
                    level->addChild(button);
                    break;
                }
                default:
                    level->addChild(engine::Sprite::create());
            }
        }
        if (budget > 0 && budget % 40 == 0) root = level;
    }
}

void walk(benchmark::State& state, bool localise) {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    BenchScreen* screen = engine::createWithInit<BenchScreen>();
    screen->retain();
    buildTree(screen, 1000);
    engine::AutoreleasePool::shared().drain();
    for (auto _ : state) {
        if (localise)
            screen->crawlCCObjectsChildrenAndLocalizeLabels(screen);
        else
            screen->reloadObjects(screen);
    }
    screen->release();
}

void BM_LocalisationWalk1000Nodes(benchmark::State& state) {
    walk(state, true);
}
void BM_RefreshWalk1000Nodes(benchmark::State& state) {
    walk(state, false);
}

BENCHMARK(BM_LocalisationWalk1000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshWalk1000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
