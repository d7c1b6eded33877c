#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

/// Something that changes a node over time. The action manager drives it: startWithTarget when it
/// is run, then step(dt) once per frame until isDone, then stop.
///
/// An action belongs to one node at a time. Every `create(...)` of the action set returns an
/// object pending release; the action manager keeps a reference while the action runs.
class Action : public Ref {
  public:
    Action() = default;

    /// Binds the action to `target` and takes the starting values from it.
    virtual void startWithTarget(Node* target);
    /// Unbinds the action. A stopped action does not touch its node again.
    virtual void stop();
    /// Advances by `dt` seconds.
    virtual void step(float dt);
    /// Applies progress `t`, 0 at the start and 1 at the end (eases may go beyond either).
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return m_target; }
    /// The node the action was first started on; kept after stop.
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

  protected:
    ~Action() override = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = -1;
};

/// An action with a length in seconds.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

  protected:
    ~FiniteTimeAction() override = default;

    float m_duration = 0.f;
};

/// An action that spreads its change over its duration: step accumulates time and calls
/// update(elapsed / duration), reaching exactly 1 on the frame the duration is used up.
class ActionInterval : public FiniteTimeAction {
  public:
    [[nodiscard]] bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds since start.
    float getElapsed() const { return static_cast<float>(m_elapsed); }

  protected:
    ~ActionInterval() override = default;

    double m_elapsed = 0.0;
};

/// An action that happens at once: its first step calls update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

  protected:
    ~ActionInstant() override = default;

    bool m_done = false;
};

}  // namespace engine
