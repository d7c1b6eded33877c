/*
 * Counts references atomically and deletes the object when release takes the count from 1 to 0;
 * autorelease leaves that release to the shared pool.
 */
#include "engine/Ref.h"

#include <cassert>

#include "engine/AutoreleasePool.h"

namespace engine {

void Ref::retain() {
    [[maybe_unused]] unsigned before = m_refCount.fetch_add(1, std::memory_order_relaxed);
    assert(before > 0 && "retain of a released object");
}

void Ref::release() {
    // Acquire-release order makes other threads' earlier writes visible to the thread that
    // deletes.
    unsigned before = m_refCount.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release of a released object");
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

}  // namespace engine
