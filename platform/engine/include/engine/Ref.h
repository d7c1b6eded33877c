#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace engine {

/// Base of every engine object: an intrusive, atomic reference count.
///
/// An object is born with one reference. `retain` and `release` may be called from any thread;
/// `autorelease` hands that birth reference to the main thread's pool, which drops it at the end
/// of the current frame, and is main-thread only. Objects made on a worker thread are handed over
/// with the reference they were born with and are never autoreleased there.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Drops one reference; the object is deleted when the last one goes.
    void release();
    /// Queues one release for the end of the frame (main thread only). Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_refCount.load(std::memory_order_acquire); }

  protected:
    Ref() = default;
    virtual ~Ref() = default;

  private:
    std::atomic<unsigned> m_refCount{1};
};

/// Owning handle: retains what it holds, releases it when it lets go.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) {  // NOLINT(google-explicit-constructor): mirrors a retaining assignment
        if (m_p) m_p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }
    /// Takes over a reference the caller already owns (for example the birth reference).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.m_p = p;
        return r;
    }
    void reset() {
        if (m_p) std::exchange(m_p, nullptr)->release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const RefPtr& o) const = default;

  private:
    T* m_p = nullptr;
};

/// Makes an object and hands its birth reference to the frame's pool, as engine factories do.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    obj->autorelease();
    return obj;
}

}  // namespace engine
