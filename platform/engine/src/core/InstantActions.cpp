/*
 * Actions that do their whole work in a single update call and ignore the progress value passed to
 * it. They act only while m_target is set. The callback variants share CallFunc::update, which
 * checks the target and keeps the action alive, and override execute to choose the arguments.
 */
#include "engine/InstantActions.h"

#include "engine/Node.h"

namespace engine {

Show* Show::create() {
    return makeAutoreleased<Show>();
}
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() {
    return makeAutoreleased<Hide>();
}
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

Place* Place::create(const Point& position) {
    Place* a = makeAutoreleased<Place>();
    // The value is simply stored after construction; there is no init step here that could fail.
    a->m_position = position;
    return a;
}
void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* a = makeAutoreleased<RemoveSelf>();
    a->m_cleanup = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    CallFunc* a = makeAutoreleased<CallFunc>();
    a->m_callTarget = target;
    a->m_selector = selector;
    return a;
}
CallFunc* CallFunc::create(std::function<void()> function) {
    CallFunc* a = makeAutoreleased<CallFunc>();
    a->m_function = std::move(function);
    return a;
}
void CallFunc::update(float) {
    if (!m_target) return;
    // The call may stop this action or drop the last other reference on it.
    RefPtr<CallFunc> self(this);
    execute();
}
void CallFunc::execute() {
    // The target and selector pair takes precedence; m_function is tried only if either of them is
    // missing.
    if (m_callTarget && m_selector) {
        (m_callTarget.get()->*m_selector)();
    } else if (m_function) {
        m_function();
    }
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    CallFuncN* a = makeAutoreleased<CallFuncN>();
    a->m_callTarget = target;
    a->m_selectorN = selector;
    return a;
}
CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    CallFuncN* a = makeAutoreleased<CallFuncN>();
    a->m_functionN = std::move(function);
    return a;
}
void CallFuncN::execute() {
    // The callback receives the node the action runs on, which update has already found to be set.
    if (m_callTarget && m_selectorN) {
        (m_callTarget.get()->*m_selectorN)(m_target);
    } else if (m_functionN) {
        m_functionN(m_target);
    }
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    CallFuncND* a = makeAutoreleased<CallFuncND>();
    a->m_callTarget = target;
    a->m_selectorND = selector;
    // A raw pointer that is handed back as it came, so the caller has to keep the data valid until
    // the callback has run.
    a->m_data = data;
    return a;
}
void CallFuncND::execute() {
    if (m_callTarget && m_selectorND) (m_callTarget.get()->*m_selectorND)(m_target, m_data);
}

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    CallFuncO* a = makeAutoreleased<CallFuncO>();
    a->m_callTarget = target;
    a->m_selectorO = selector;
    a->m_object = object;
    return a;
}
void CallFuncO::execute() {
    // Only the call target and selector are checked, so the callback can receive a null object.
    if (m_callTarget && m_selectorO) (m_callTarget.get()->*m_selectorO)(m_object.get());
}

}  // namespace engine
