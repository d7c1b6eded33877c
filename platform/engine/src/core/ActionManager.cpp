/*
 * Runs actions on nodes, with one Element per target found through m_index and walked in order
 * through m_elements. Callbacks may add or remove actions in the middle of a tick, so removal only
 * empties a slot or marks an element dead, and compact erases them once no walk is under way. The
 * manager holds a reference to each action and target, and gives it up through the autorelease
 * pool on removal. All state belongs to the main thread.
 */
#include "engine/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Thread.h"

namespace engine {

struct ActionManager::Element {
    // Retained while the element is live.
    Node* target = nullptr;
    std::vector<Action*> actions;  // null slots are removed actions awaiting compaction
    // Counts the non-null slots; at zero the element dies.
    std::size_t live = 0;
    bool paused = false;
    // Already out of m_index and waiting for compact. The same node may get a fresh element
    // meanwhile.
    bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (auto& e : m_elements) {
        for (Action* a : e->actions) {
            if (a) a->release();
        }
        // A dead element has already passed its target reference to the pool.
        if (!e->dead) e->target->release();
    }
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!action || !target) return;
    assert(!action->getTarget() && "an action runs on one node at a time");
    Element* e = find(target);
    // The paused argument counts only here: a node that already has an element keeps its current
    // state.
    if (!e) {
        auto element = std::make_unique<Element>();
        element->target = target;
        element->paused = paused;
        target->retain();
        e = element.get();
        m_index.emplace(target, e);
        m_elements.push_back(std::move(element));
    }
    action->retain();
    e->actions.push_back(action);
    ++e->live;
    action->startWithTarget(target);
}

// The one place where an action leaves its element. It keeps the positions of other actions, so
// callers can go on indexing.
void ActionManager::removeAt(Element& e, std::size_t index) {
    Action* a = e.actions[index];
    if (!a) return;
    e.actions[index] = nullptr;
    m_needsCompact = true;
    --e.live;
    // Skipped when the action was already stopped and has no target.
    if (a->getTarget()) a->stop();
    // Pooled, not released: the action may be the one whose step runs now.
    a->autorelease();
    if (e.live == 0 && !e.dead) {
        e.dead = true;
        m_index.erase(e.target);
        // Pooled as well, because the node may be the one whose action is being stepped.
        e.target->autorelease();
    }
}

void ActionManager::removeAllActions() {
    ENGINE_ASSERT_MAIN_THREAD();
    bool wasTicking = m_ticking;
    // Without this, the nested call would compact and shift the elements under the index.
    m_ticking = true;  // keep the element list in place while walking it
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (!m_elements[i]->dead) removeAllActionsFromTarget(m_elements[i]->target);
    }
    // Restored rather than cleared: when called from inside a tick, compaction is left to update.
    m_ticking = wasTicking;
    if (!m_ticking) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size() && !e->dead; ++i) removeAt(*e, i);
    if (!m_ticking) compact();
}

void ActionManager::removeAction(Action* action) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it != e->actions.end()) removeAt(*e, static_cast<std::size_t>(it - e->actions.begin()));
    if (!m_ticking) compact();
}

// Removes the first match only; further actions with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(*e, i);
            break;
        }
    }
    if (!m_ticking) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? static_cast<unsigned>(e->live) : 0u;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

std::size_t ActionManager::targetCount() const {
    // Counts the index, not m_elements, which may still hold dead elements.
    return m_index.size();
}

// Shifts positions and destroys elements, so it must not run while a loop is indexing them.
void ActionManager::compact() {
    if (!m_needsCompact) return;
    m_needsCompact = false;
    for (auto& e : m_elements) std::erase(e->actions, nullptr);
    std::erase_if(m_elements, [](const std::unique_ptr<Element>& e) { return e->dead; });
}

// Steps the unpaused actions by dt and removes those that are done.
void ActionManager::update(float dt) {
    ENGINE_ASSERT_MAIN_THREAD();
    m_ticking = true;
    // Fixed before the walk, so nodes that get their first action during this tick start in the
    // next one.
    const std::size_t elementCount = m_elements.size();
    for (std::size_t ei = 0; ei < elementCount; ++ei) {
        Element* e = m_elements[ei].get();
        if (e->dead || e->paused) continue;
        // Actions added while this node's actions run start next tick.
        const std::size_t actionCount = e->actions.size();
        // Rechecked for each action, because a step may pause its own node or remove all its
        // actions.
        for (std::size_t ai = 0; ai < actionCount && !e->dead && !e->paused; ++ai) {
            Action* a = e->actions[ai];
            if (!a) continue;
            a->step(dt);
            // The step may have removed the action itself, leaving a null slot. Reading it is
            // still valid, since removal only pooled it.
            if (e->actions[ai] == a && a->isDone()) removeAt(*e, ai);
        }
    }
    m_ticking = false;
    compact();
}

}  // namespace engine
