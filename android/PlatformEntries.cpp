/*
 * Keeps the process-wide handler pointer and passes work on to the engine's scheduler.
 */
#include "PlatformEntries.h"

#include <atomic>

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Thread.h"

namespace Zelvaro {
namespace {

std::atomic<PlatformEntryHandler*> g_handler{nullptr};

}  // namespace

void PlatformEntries::setHandler(PlatformEntryHandler* handler) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Pairs with the acquire load in `getHandler`: a thread that reads the new pointer also sees
    // the receiver's construction completed.
    g_handler.store(handler, std::memory_order_release);
}

PlatformEntryHandler* PlatformEntries::getHandler() {
    return g_handler.load(std::memory_order_acquire);
}

void PlatformEntries::post(std::function<void()> work) {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

}  // namespace Zelvaro
