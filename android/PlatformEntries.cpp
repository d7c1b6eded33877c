#include "PlatformEntries.h"

#include <atomic>
#include <mutex>

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Thread.h"

namespace Zelvaro {
namespace {

std::atomic<PlatformEntryHandler*> g_handler{nullptr};
std::mutex g_posterMutex;
PlatformEntries::Poster g_poster;

}  // namespace

void PlatformEntries::setHandler(PlatformEntryHandler* handler) {
    ENGINE_ASSERT_MAIN_THREAD();
    g_handler.store(handler, std::memory_order_release);
}

PlatformEntryHandler* PlatformEntries::getHandler() {
    return g_handler.load(std::memory_order_acquire);
}

void PlatformEntries::setMainThreadPoster(Poster poster) {
    std::lock_guard lock(g_posterMutex);
    g_poster = std::move(poster);
}

void PlatformEntries::post(std::function<void()> work) {
    Poster poster;
    {
        std::lock_guard lock(g_posterMutex);
        poster = g_poster;
    }
    if (poster)
        poster(std::move(work));
    else
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

}  // namespace Zelvaro
