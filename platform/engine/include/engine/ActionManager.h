#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// Runs the actions of every node, once per frame after the scheduler's updates.
///
/// Actions of one node run side by side, in the order they were added; nodes in the order they
/// got their first action. An action added during a tick first steps in the next tick. The manager
/// keeps a reference on each action and on each node that has actions; removed ones are handed
/// to the frame's pool, so a callback may stop its own action or remove its own node safely.
/// Main thread only.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target`. `paused` applies when the target has no actions yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    /// The first action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// One tick.
    void update(float dt);

    /// Number of nodes with actions, for tests and benchmarks.
    std::size_t targetCount() const;

  private:
    struct Element;
    Element* find(const Node* target) const;
    void removeAt(Element& element, std::size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> m_elements;
    std::unordered_map<const Node*, Element*> m_index;
    bool m_ticking = false;
    bool m_needsCompact = false;
};

}  // namespace engine
