#pragma once

#include <functional>

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Selectors.h"

namespace engine {

// Actions that happen at once, mostly inside a Sequence. Each `create` returns an action pending
// release.

/// Makes the node visible.
class Show : public ActionInstant {
  public:
    [[nodiscard]] static Show* create();
    void update(float t) override;
};

/// Makes the node invisible.
class Hide : public ActionInstant {
  public:
    [[nodiscard]] static Hide* create();
    void update(float t) override;
};

/// Sets the node's position.
class Place : public ActionInstant {
  public:
    [[nodiscard]] static Place* create(const Point& position);
    void update(float t) override;

  private:
    Point m_position;
};

/// Removes the node from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
  public:
    [[nodiscard]] static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

  private:
    bool m_cleanup = true;
};

/// Calls a target's selector, or a callable. The action keeps a reference on the target for as long
/// as it lives, so the target outlives every pending call (also when the call repeats).
class CallFunc : public ActionInstant {
  public:
    [[nodiscard]] static CallFunc* create(Ref* target, SEL_CallFunc selector);
    [[nodiscard]] static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    Ref* getTargetCallback() const { return m_callTarget.get(); }

  protected:
    ~CallFunc() override = default;
    /// Makes the call.
    virtual void execute();

    RefPtr<Ref> m_callTarget;
    SEL_CallFunc m_selector = nullptr;
    std::function<void()> m_function;
};

/// Calls a target's selector, or a callable, with the node the action runs on.
class CallFuncN : public CallFunc {
  public:
    [[nodiscard]] static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    [[nodiscard]] static CallFuncN* create(std::function<void(Node*)> function);

  protected:
    void execute() override;

  private:
    SEL_CallFuncN m_selectorN = nullptr;
    std::function<void(Node*)> m_functionN;
};

/// Calls a target's selector with the node and a data pointer the caller owns.
class CallFuncND : public CallFunc {
  public:
    [[nodiscard]] static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);

  protected:
    void execute() override;

  private:
    SEL_CallFuncND m_selectorND = nullptr;
    void* m_data = nullptr;
};

/// Calls a target's selector with an object; the action keeps references on both.
class CallFuncO : public CallFunc {
  public:
    [[nodiscard]] static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    Ref* getObject() const { return m_object.get(); }

  protected:
    void execute() override;

  private:
    SEL_CallFuncO m_selectorO = nullptr;
    RefPtr<Ref> m_object;
};

}  // namespace engine
