// Cost of the chat window's refresh when a line arrives: the window rebuilds every row from the
// whole history (each read from its row scene file and wrapped), reloads the list and scrolls to
// the newest line, all in the frame after the line. One iteration is one refresh with 100 or 1,000
// lines of history; read the time against the frame budget of 16.67 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/AppStartup.h"
#include "chat/ChatManager.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FixedFontMetrics.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Thread.h"
#include "table/ChatPopup.h"
#include "utils/GameUtils.h"

namespace {

void refresh(benchmark::State& state) {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    auto saved = engine::FontMetrics::install(std::make_unique<engine::FixedFontMetrics>());
    if (!engine::FileUtils::getInstance().setPackagePath(ZELVARO_BENCH_PACKAGE)) {
        state.SkipWithError("the package is not built");
        return;
    }
    AppStartup::configureEngine();
    AppStartup::enableLocalizations();
    AppStartup::registerLoaders();
    AppStartup::registerFonts();
    auto* chat = ChatManager::sharedChatManager();
    chat->cleanup(true, false);
    for (long i = 0; i < state.range(0); ++i)
        chat->addMessageToHistory(nullptr, "Player " + std::to_string(i % 9),
                                  "nice hand, well played " + std::to_string(i));
    auto* popup =
        dynamic_cast<ChatPopup*>(Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("ChatPopup.ccbi"));
    if (popup == nullptr) {
        state.SkipWithError("ChatPopup.ccbi cannot be read");
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(popup);
    scene->retain();
    engine::AutoreleasePool::shared().drain();
    for (auto _ : state) {
        popup->refreshList();
        // The rows given up go with the frame's pool, as in the app.
        engine::AutoreleasePool::shared().drain();
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
    scene->release();
    chat->cleanup(true, false);
    engine::AutoreleasePool::shared().drain();
    engine::FontMetrics::install(std::move(saved));
}

}  // namespace

BENCHMARK(refresh)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
