/*
 * Collects touch events in a queue and delivers them to registered delegates when the Director
 * runs the frame's input step. Each queued event is matched by finger id to a long-lived Touch and
 * goes through touches(), which asks the targeted handlers first and then gives what was not
 * swallowed to the standard ones. While a dispatch runs, m_locked makes registrations and removals
 * wait in m_toAdd, m_toRemove and m_toQuit, and applyPending() carries them out when the outermost
 * dispatch ends. Both handler lists stay sorted by priority, and one delegate has at most one
 * entry across them.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Layers take touches through their own virtual handlers; these adapters give them the
// dispatcher's interfaces.
struct LayerTargeted : TargetedTouchDelegate {
    // The adapter keeps a plain pointer; the layer stays alive because the Handler that owns the
    // adapter also retains the layer.
    explicit LayerTargeted(Layer* l) : layer(l) {}
    bool ccTouchBegan(Touch* t, Event* e) override { return layer->ccTouchBegan(t, e); }
    void ccTouchMoved(Touch* t, Event* e) override { layer->ccTouchMoved(t, e); }
    void ccTouchEnded(Touch* t, Event* e) override { layer->ccTouchEnded(t, e); }
    void ccTouchCancelled(Touch* t, Event* e) override { layer->ccTouchCancelled(t, e); }
    Layer* layer;
};

// Every call hands the layer a freshly copied set, so a layer that alters its set does not change
// what later handlers receive.
struct LayerStandard : StandardTouchDelegate {
    explicit LayerStandard(Layer* l) : layer(l) {}
    static std::set<Touch*> asSet(const TouchSet* t) { return {t->begin(), t->end()}; }
    void ccTouchesBegan(TouchSet* t, Event* e) override { layer->ccTouchesBegan(asSet(t), e); }
    void ccTouchesMoved(TouchSet* t, Event* e) override { layer->ccTouchesMoved(asSet(t), e); }
    void ccTouchesEnded(TouchSet* t, Event* e) override { layer->ccTouchesEnded(asSet(t), e); }
    void ccTouchesCancelled(TouchSet* t, Event* e) override { layer->ccTouchesCancelled(asSet(t), e); }
    Layer* layer;
};

// Registers layers by their flags when they enter, and pumps queued input at each frame's start.
class InputHooks : public LayerInputHooks {
  public:
    // The swallow flag matters just for targeted layers. An AllAtOnce layer is registered without
    // it, since standard handlers run last and all of them get the same touches.
    void registerTouches(Layer* layer) override {
        if (layer->getTouchMode() == TouchMode::AllAtOnce)
            TouchDispatcher::getInstance()->addStandardDelegate(layer, layer->getTouchPriority());
        else
            TouchDispatcher::getInstance()->addTargetedDelegate(layer, layer->getTouchPriority(),
                                                                layer->isSwallowsTouches());
    }
    void unregisterTouches(Layer* layer) override { TouchDispatcher::getInstance()->removeDelegate(layer); }
    void registerKeypad(Layer* layer) override { KeypadDispatcher::getInstance()->addDelegate(layer); }
    void unregisterKeypad(Layer* layer) override { KeypadDispatcher::getInstance()->removeDelegate(layer); }
};

}  // namespace

void TouchDispatcher::installFrameHooks() {
    // Static, because the address handed over has to stay valid after this function returns.
    static InputHooks hooks;
    setLayerInputHooks(&hooks);
    // Touches go before keys, so a keypad registration that a touch handler adds or removes is
    // already in effect when the keys queued for the same frame are dispatched.
    Director::getInstance()->setFrameInputStep([] {
        TouchDispatcher::getInstance()->dispatchQueuedTouches();
        KeypadDispatcher::getInstance()->dispatchQueuedKeys();
    });
}

namespace {
// Any program that links the dispatcher gets layer registration and the frame's input step.
const bool kHooksInstalled = (TouchDispatcher::installFrameHooks(), true);
}  // namespace

// One registration. Exactly one of `targeted` and `standard` is set, and that also decides which
// list the entry belongs to. The own* pointers are filled just for layers, which need an adapter;
// other delegates are called directly and stay owned by their creators.
struct TouchDispatcher::Handler {
    std::unique_ptr<TargetedTouchDelegate> ownTargeted;  // the adapter of a layer
    std::unique_ptr<StandardTouchDelegate> ownStandard;
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    const void* key = nullptr;  // the most derived object, so any base pointer finds it
    Ref* ref = nullptr;         // retained while registered, when the delegate is an engine object
    int priority = 0;
    bool swallows = false;
    // Touches this handler accepted in ccTouchBegan and that have not ended yet. Later phases are
    // delivered by looking the pointer up here, so a handler that declined the begin hears nothing
    // more of that touch.
    std::vector<Touch*> claimed;

    const void* layer = nullptr;  // the Layer subobject, which callers may pass instead of the object
    // The null test comes first because unused fields are null: without it a null argument would
    // match any entry that has no layer or no standard delegate.
    bool matches(const void* p) const {
        return p && (p == key || p == layer || p == targeted || p == standard);
    }
    // Balances the retain made in add(). A handler that add() turns away was never retained, so
    // add() clears `ref` before dropping it.
    ~Handler() {
        if (ref) ref->release();
    }
};

// Defined here, after Handler, because destroying the unique_ptr<Handler> lists needs the complete
// type.
TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher* TouchDispatcher::getInstance() {
    // Never destroyed: handlers may be released from static destructors at exit.
    static TouchDispatcher* instance = new TouchDispatcher();
    (void)kHooksInstalled;
    return instance;
}

void TouchDispatcher::addTargeted(TargetedTouchDelegate* delegate, Layer* layer, int priority,
                                  bool swallows) {
    if (!delegate && !layer) return;
    auto h = std::make_unique<Handler>();
    if (layer) {
        h->ownTargeted = std::make_unique<LayerTargeted>(layer);
        h->targeted = h->ownTargeted.get();
        // dynamic_cast to void* yields the address of the whole object. With multiple inheritance
        // the base pointers of one object can differ, and this gives them a common identity for
        // the duplicate check.
        h->key = dynamic_cast<const void*>(layer);
        h->ref = layer;
        h->layer = layer;
    } else {
        h->targeted = delegate;
        h->key = dynamic_cast<const void*>(delegate);
        // Null when the delegate is not a Ref. Such a delegate is not kept alive by the
        // registration, so it must be removed before it is destroyed.
        h->ref = dynamic_cast<Ref*>(delegate);
    }
    h->priority = priority;
    h->swallows = swallows;
    add(std::move(h));
}

void TouchDispatcher::addStandard(StandardTouchDelegate* delegate, Layer* layer, int priority) {
    if (!delegate && !layer) return;
    auto h = std::make_unique<Handler>();
    if (layer) {
        h->ownStandard = std::make_unique<LayerStandard>(layer);
        h->standard = h->ownStandard.get();
        h->key = dynamic_cast<const void*>(layer);
        h->ref = layer;
        h->layer = layer;
    } else {
        h->standard = delegate;
        h->key = dynamic_cast<const void*>(delegate);
        h->ref = dynamic_cast<Ref*>(delegate);
    }
    h->priority = priority;
    add(std::move(h));
}

// Takes over a filled-in handler, or drops it when its key is already registered; the first
// registration then keeps its priority and swallow flag. Each early return clears `ref`, because
// ~Handler would otherwise release a reference that was never taken.
void TouchDispatcher::add(std::unique_ptr<Handler> h) {
    if (m_locked) {
        for (const auto& pending : m_toAdd)
            if (pending->matches(h->key)) return h->ref = nullptr, void();
        // Registering again cancels a removal queued in this dispatch; the entry stays as it was.
        std::erase_if(m_toRemove, [&](const void* r) { return h->matches(r); });
        // After removeAllDelegates() in this dispatch the existing entries are doomed, so a match
        // among them does not count and the new handler is queued to replace the old one.
        if (!m_toQuit && find(h->key)) return h->ref = nullptr, void();
        if (h->ref) h->ref->retain();
        m_toAdd.push_back(std::move(h));
        return;
    }
    if (find(h->key)) return h->ref = nullptr, void();
    if (h->ref) h->ref->retain();
    {
        auto& list = h->targeted ? m_targeted : m_standard;  // chosen before `h` is moved from
        insertSorted(list, std::move(h));
    }
}

// Lower numbers come first, and equal priorities keep registration order because upper_bound finds
// the place after them. Adding 0 to the priorities -1, 0, 5 puts the new entry at index 2, behind
// the existing 0.
void TouchDispatcher::insertSorted(std::vector<std::unique_ptr<Handler>>& list, std::unique_ptr<Handler> h) {
    auto at = std::upper_bound(list.begin(), list.end(), h->priority,
                               [](int p, const std::unique_ptr<Handler>& e) { return p < e->priority; });
    list.insert(at, std::move(h));
}

// Searches the active lists only; entries waiting in m_toAdd are not seen, so callers that care
// about them check separately.
TouchDispatcher::Handler* TouchDispatcher::find(const void* delegate) const {
    for (const auto* list : {&m_targeted, &m_standard})
        for (const auto& h : *list)
            if (h->matches(delegate)) return h.get();
    return nullptr;
}

void TouchDispatcher::removeDelegate(const void* delegate) {
    if (!delegate) return;
    if (m_locked) {
        // Cancel a registration made in this dispatch; otherwise remove when it ends.
        auto it =
            std::find_if(m_toAdd.begin(), m_toAdd.end(), [&](const auto& h) { return h->matches(delegate); });
        if (it != m_toAdd.end()) {
            m_toAdd.erase(it);
            return;
        }
        // Queued without checking that it is registered; removeNow() simply finds nothing for an
        // unknown or repeated pointer.
        m_toRemove.push_back(delegate);
        return;
    }
    removeNow(delegate);
}

// Stops at the first match, which is enough because add() refuses a key that is present in either
// list.
void TouchDispatcher::removeNow(const void* delegate) {
    for (auto* list : {&m_targeted, &m_standard}) {
        auto it =
            std::find_if(list->begin(), list->end(), [&](const auto& h) { return h->matches(delegate); });
        if (it != list->end()) {
            // Erase before the handler's release: the release may destroy the delegate, whose
            // destructor may call back into the dispatcher.
            std::unique_ptr<Handler> gone = std::move(*it);
            list->erase(it);
            return;
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    if (m_locked) {
        // The entries must outlive the running dispatch, which holds raw pointers to them, so only
        // the flag is set. Queued changes made before this call are void; registrations made after
        // it still take effect.
        m_toQuit = true;
        m_toAdd.clear();
        m_toRemove.clear();
        return;
    }
    // The handlers are destroyed when these locals go out of scope, after the members are empty. A
    // delegate destructor that calls back into the dispatcher then finds no half-destroyed
    // entries.
    auto targeted = std::move(m_targeted);
    auto standard = std::move(m_standard);
    m_targeted.clear();
    m_standard.clear();
}

// Takes effect at once, even during a dispatch. The entry is moved within its list but the Handler
// object stays at the same address, so the pointer snapshots in touches() remain valid and its
// claimed touches are kept.
void TouchDispatcher::setPriority(int priority, const void* delegate) {
    for (auto* list : {&m_targeted, &m_standard}) {
        auto it =
            std::find_if(list->begin(), list->end(), [&](const auto& h) { return h->matches(delegate); });
        if (it == list->end()) continue;
        if ((*it)->priority == priority) return;
        std::unique_ptr<Handler> h = std::move(*it);
        list->erase(it);
        h->priority = priority;
        insertSorted(*list, std::move(h));
        return;
    }
    // Pending entries only need the new number; applyPending() sorts them in later.
    for (auto& pending : m_toAdd)
        if (pending->matches(delegate)) pending->priority = priority;
}

bool TouchDispatcher::isRegistered(const void* delegate) const {
    // The pointer queued for removal and the one asked about may be different base pointers of one
    // object, so they are compared through the entry they both match.
    for (const void* removed : m_toRemove) {
        if (Handler* h = find(removed); h && h->matches(delegate)) return false;
    }
    for (const auto& pending : m_toAdd)
        if (pending->matches(delegate)) return true;
    return !m_toQuit && find(delegate) != nullptr;
}

int TouchDispatcher::getPriority(const void* delegate, int fallback) const {
    // A pending registration wins over an active entry, which can exist beside it after
    // removeAllDelegates() in the same dispatch.
    for (const auto& pending : m_toAdd)
        if (pending->matches(delegate)) return pending->priority;
    Handler* h = find(delegate);
    return h ? h->priority : fallback;
}

// Runs with m_locked already false, or removeAllDelegates() would merely set the flag again. The
// order matters: clearing everything comes before the additions, so a handler that calls
// removeAllDelegates() and then registers one delegate ends up with just that one.
void TouchDispatcher::applyPending() {
    if (m_toQuit) {
        m_toQuit = false;
        removeAllDelegates();
    }
    // Moved to a local because a release inside removeNow() can run a destructor that calls
    // removeDelegate() again.
    auto removals = std::move(m_toRemove);
    m_toRemove.clear();
    for (const void* d : removals) removeNow(d);
    auto additions = std::move(m_toAdd);
    m_toAdd.clear();
    for (auto& h : additions) {
        if (find(h->key)) continue;  // already retained for the pending entry; dropping it releases
        {
            auto& list = h->targeted ? m_targeted : m_standard;  // chosen before `h` is moved from
            insertSorted(list, std::move(h));
        }
    }
}

// Delivers one phase for a set of touches. A handler may cause a nested call; that one sees
// m_locked set and leaves both the unlocking and the pending changes to the outermost call.
void TouchDispatcher::touches(const TouchSet& set, Phase phase) {
    if (!m_dispatchEvents || set.empty()) return;
    const bool outermost = !m_locked;
    m_locked = true;
    Event event;
    // Keep the touches alive for the whole dispatch: a handler may end a test's last reference.
    std::vector<RefPtr<Touch>> keep(set.begin(), set.end());
    // Touches still open to standard handlers. If touches A and B begin and a swallowing handler
    // claims A, the standard handlers get only B; if nothing is left they are not called.
    TouchSet remaining = set;

    if (!m_targeted.empty()) {
        // Handlers registered during this dispatch are not asked; removed ones still are (deferred).
        std::vector<Handler*> order;
        // A copy of the order, since setPriority() can rearrange m_targeted in the middle of the
        // walk.
        for (const auto& h : m_targeted) order.push_back(h.get());
        for (Touch* touch : set) {
            if (!touch) break;
            for (Handler* h : order) {
                bool claimedNow = false;
                if (phase == Phase::Began) {
                    if (h->targeted->ccTouchBegan(touch, &event)) {
                        h->claimed.push_back(touch);
                        claimedNow = true;
                    }
                } else {
                    auto it = std::find(h->claimed.begin(), h->claimed.end(), touch);
                    if (it == h->claimed.end()) continue;
                    claimedNow = true;
                    if (phase == Phase::Moved) {
                        h->targeted->ccTouchMoved(touch, &event);
                    } else {
                        // The claim is dropped before the callback, so `it` is not used after
                        // handler code has run.
                        h->claimed.erase(it);
                        if (phase == Phase::Ended)
                            h->targeted->ccTouchEnded(touch, &event);
                        else
                            h->targeted->ccTouchCancelled(touch, &event);
                    }
                }
                // A claim without the swallow flag lets the touch go on to later handlers, and
                // several of them can claim it.
                if (claimedNow && h->swallows) {
                    std::erase(remaining, touch);
                    break;
                }
            }
        }
    }

    if (!m_standard.empty() && !remaining.empty()) {
        std::vector<Handler*> order;
        for (const auto& h : m_standard) order.push_back(h.get());
        for (Handler* h : order) {
            switch (phase) {
                case Phase::Began:
                    h->standard->ccTouchesBegan(&remaining, &event);
                    break;
                case Phase::Moved:
                    h->standard->ccTouchesMoved(&remaining, &event);
                    break;
                case Phase::Ended:
                    h->standard->ccTouchesEnded(&remaining, &event);
                    break;
                case Phase::Cancelled:
                    h->standard->ccTouchesCancelled(&remaining, &event);
                    break;
            }
        }
    }

    // Unlock first: the functions that apply the changes act directly only when unlocked.
    if (outermost) {
        m_locked = false;
        applyPending();
    }
}

// Maps a finger id to its Touch. One object serves from begin to end with just its position
// updated, which is what lets handlers and `claimed` recognise it by pointer. m_liveTouches owns
// the reference made by new.
Touch* TouchDispatcher::liveTouch(int id, const Point& point, Phase phase) {
    auto it = std::find_if(m_liveTouches.begin(), m_liveTouches.end(),
                           [&](const auto& e) { return e.first == id; });
    if (phase == Phase::Began) {
        if (it != m_liveTouches.end()) {
            // A begin for a finger that never ended: the old touch is cancelled first.
            logPrint(LogPriority::Warn, "engine", "touch %d began twice; the first is cancelled", id);
            Touch* old = it->second;
            touches({old}, Phase::Cancelled);
            old->release();
            m_liveTouches.erase(it);
        }
        Touch* touch = new Touch();
        touch->setTouchInfoInWorld(id, point);
        m_liveTouches.emplace_back(id, touch);
        return touch;
    }
    if (it == m_liveTouches.end()) return nullptr;  // moves and ends of unknown fingers are dropped
    Touch* touch = it->second;
    touch->setTouchInfoInWorld(id, point);
    return touch;
}

void TouchDispatcher::queueTouch(int id, const Point& worldPoint, Phase phase) {
    m_queue.push_back({id, worldPoint, phase});
}

void TouchDispatcher::dispatchQueuedTouches() {
    // Taking the queue out first means events queued by a handler wait for the next call. Begin,
    // move and end of one finger in the same frame are still delivered as three separate
    // dispatches, in order.
    auto queue = std::move(m_queue);
    m_queue.clear();
    for (const Queued& q : queue) {
        Touch* touch = liveTouch(q.id, q.point, q.phase);
        if (!touch) continue;
        touches({touch}, q.phase);
        if (q.phase == Phase::Ended || q.phase == Phase::Cancelled) {
            // Looked up again because handlers have run since liveTouch() and may have changed the
            // list.
            auto it = std::find_if(m_liveTouches.begin(), m_liveTouches.end(),
                                   [&](const auto& e) { return e.first == q.id; });
            if (it != m_liveTouches.end()) {
                it->second->release();
                m_liveTouches.erase(it);
            }
        }
    }
}

// Drops everything without sending cancels for live touches. The lock is cleared first so that
// removeAllDelegates() removes the handlers now and does not defer it.
void TouchDispatcher::reset() {
    m_locked = false;
    m_toAdd.clear();
    m_toRemove.clear();
    m_toQuit = false;
    removeAllDelegates();
    m_queue.clear();
    for (auto& [id, touch] : m_liveTouches) touch->release();
    m_liveTouches.clear();
    m_dispatchEvents = true;
}

}  // namespace engine
