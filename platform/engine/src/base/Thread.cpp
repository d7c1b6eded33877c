#include "engine/Thread.h"

#include <atomic>
#include <thread>

namespace engine {
namespace {
std::atomic<std::thread::id> g_mainThread{};
}

bool isMainThread() {
    std::thread::id none{};
    std::thread::id self = std::this_thread::get_id();
    // The first thread to ask becomes the main thread.
    g_mainThread.compare_exchange_strong(none, self);
    return g_mainThread.load() == self;
}

void setMainThreadToCurrent() {
    g_mainThread.store(std::this_thread::get_id());
}

}  // namespace engine
