/*
 * Ties a layer's wish for touches and keys to its time on stage. The wishes are flags on the
 * layer, while registration goes through one hook object shared by all layers. onEnter registers
 * and onExit undoes it, and the setters act at once only while the layer is running. Without hooks
 * a layer still works but registers for nothing.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {
namespace {
LayerInputHooks* g_hooks = nullptr;
}

void setLayerInputHooks(LayerInputHooks* hooks) {
    // Only the pointer is kept, so the hooks must stay alive until they are replaced or set to
    // null.
    g_hooks = hooks;
}

LayerInputHooks* getLayerInputHooks() {
    return g_hooks;
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // Before the layer is running only the flag changes; onEnter reads it later.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::reregisterTouches() {
    if (!m_touchEnabled || !isRunning()) return;
    // Leaves and joins again so that the registration is made with the new priority, mode or
    // swallow setting.
    unregisterWithTouchDispatcher();
    registerWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    reregisterTouches();
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    reregisterTouches();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    reregisterTouches();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!isRunning() || !g_hooks) return;
    if (enabled) {
        g_hooks->registerKeypad(this);
    } else {
        g_hooks->unregisterKeypad(this);
    }
}

void Layer::registerWithTouchDispatcher() {
    if (g_hooks) g_hooks->registerTouches(this);
}

void Layer::unregisterWithTouchDispatcher() {
    if (g_hooks) g_hooks->unregisterTouches(this);
}

bool Layer::ccTouchBegan(Touch*, Event*) {
    // By default a layer does not claim the touch; a subclass overrides this to take it.
    return false;
}
void Layer::ccTouchMoved(Touch*, Event*) {}
void Layer::ccTouchEnded(Touch*, Event*) {}
void Layer::ccTouchCancelled(Touch*, Event*) {}
void Layer::ccTouchesBegan(const std::set<Touch*>&, Event*) {}
void Layer::ccTouchesMoved(const std::set<Touch*>&, Event*) {}
void Layer::ccTouchesEnded(const std::set<Touch*>&, Event*) {}
void Layer::ccTouchesCancelled(const std::set<Touch*>&, Event*) {}

void Layer::onEnter() {
    // Registered before the children enter, so a layer is asked before controls it holds at the
    // same priority.
    if (m_touchEnabled) registerWithTouchDispatcher();
    Node::onEnter();
    if (m_keypadEnabled && g_hooks) g_hooks->registerKeypad(this);
}

void Layer::onExit() {
    // Input is given up before the base class handles the exit.
    if (m_touchEnabled) unregisterWithTouchDispatcher();
    if (m_keypadEnabled && g_hooks) g_hooks->unregisterKeypad(this);
    Node::onExit();
}

}  // namespace engine
