#pragma once

#include <cassert>

namespace engine {

/// The engine's main thread is the first thread that asks (normally the one that creates the
/// director); tests and the host may pin it explicitly.
bool isMainThread();
void setMainThreadToCurrent();

}  // namespace engine

#define ENGINE_ASSERT_MAIN_THREAD() assert(::engine::isMainThread() && "main thread only")
