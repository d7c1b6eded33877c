/*
 * Collects objects whose release is put off until drain, giving up one reference per add, so an
 * object added twice is released twice.
 */
#include "engine/AutoreleasePool.h"

#include <algorithm>

#include "engine/Ref.h"
#include "engine/Thread.h"

namespace engine {

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* obj) {
    ENGINE_ASSERT_MAIN_THREAD();
    m_objects.push_back(obj);
}

void AutoreleasePool::drain() {
    ENGINE_ASSERT_MAIN_THREAD();
    std::vector<Ref*> batch;
    // Swapped out first, because a destructor may add to the pool; such objects wait for the next
    // drain.
    batch.swap(m_objects);
    for (Ref* obj : batch) obj->release();
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(m_objects.begin(), m_objects.end(), obj) != m_objects.end();
}

}  // namespace engine
