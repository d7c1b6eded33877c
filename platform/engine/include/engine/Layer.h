#pragma once

#include <set>

#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class Layer;

/// How touches reach a layer that wants them.
enum class TouchMode {
    /// One touch at a time (ccTouchBegan and friends); the layer claims a touch by returning true.
    OneByOne,
    /// Every touch at once (ccTouchesBegan and friends).
    AllAtOnce,
};

/// The seam to the touch and keypad dispatchers. The input area installs an implementation;
/// until then registration does nothing. Layers call it from onEnter/onExit and when their flags
/// change while running.
class LayerInputHooks {
  public:
    /// Registers the layer with the touch dispatcher according to its mode, priority and swallow flag.
    virtual void registerTouches(Layer* layer) = 0;
    virtual void unregisterTouches(Layer* layer) = 0;
    virtual void registerKeypad(Layer* layer) = 0;
    virtual void unregisterKeypad(Layer* layer) = 0;

  protected:
    ~LayerInputHooks() = default;
};
/// Installs the hooks (null: none). Not owned.
void setLayerInputHooks(LayerInputHooks* hooks);
LayerInputHooks* getLayerInputHooks();

/// A window-sized node that can take touches and the back key.
///
/// The flags only say what the layer wants; the layer is registered with the dispatchers while it
/// is running and the flag is on. Default: touches off, priority 0, one-by-one, swallowing; keypad off.
class Layer : public Node {
  public:
    Layer() = default;
    ENGINE_CREATE_FUNC(Layer)
    [[nodiscard]] bool init() override;

    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return m_touchEnabled; }
    /// Lower priorities are asked first. Re-registers when running and enabled.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return m_touchPriority; }
    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const { return m_touchMode; }
    /// One-by-one mode: whether a claimed touch is hidden from handlers asked later.
    virtual void setSwallowsTouches(bool swallows);
    virtual bool isSwallowsTouches() const { return m_swallowsTouches; }
    virtual void setKeypadEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return m_keypadEnabled; }

    /// Joins the touch dispatcher. Overrides may register differently (another priority, say).
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    // One-by-one handlers. ccTouchBegan returns whether the layer claims the touch; the others
    // come only for claimed touches.
    virtual bool ccTouchBegan(Touch* touch, Event* event);
    virtual void ccTouchMoved(Touch* touch, Event* event);
    virtual void ccTouchEnded(Touch* touch, Event* event);
    virtual void ccTouchCancelled(Touch* touch, Event* event);
    // All-at-once handlers.
    virtual void ccTouchesBegan(const std::set<Touch*>& touches, Event* event);
    virtual void ccTouchesMoved(const std::set<Touch*>& touches, Event* event);
    virtual void ccTouchesEnded(const std::set<Touch*>& touches, Event* event);
    virtual void ccTouchesCancelled(const std::set<Touch*>& touches, Event* event);
    /// The Android back key.
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

    void onEnter() override;
    void onExit() override;

  protected:
    ~Layer() override = default;

  private:
    void reregisterTouches();

    bool m_touchEnabled = false;
    int m_touchPriority = 0;
    TouchMode m_touchMode = TouchMode::OneByOne;
    bool m_swallowsTouches = true;
    bool m_keypadEnabled = false;
};

}  // namespace engine
