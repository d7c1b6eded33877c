#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

/// The main thread's pool of deferred releases, drained by the director at the end of each frame.
class AutoreleasePool {
  public:
    static AutoreleasePool& shared();

    /// Main thread only (asserted).
    void add(Ref* obj);
    /// Releases every object added so far, once per time it was added. Objects that are
    /// autoreleased while the pool drains wait for the next drain.
    void drain();
    std::size_t size() const { return m_objects.size(); }
    bool contains(const Ref* obj) const;

  private:
    std::vector<Ref*> m_objects;
};

}  // namespace engine
