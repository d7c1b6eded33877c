#pragma once

namespace engine {

class Event;
class Touch;

/// A handler that is asked about one touch at a time. Touch-began answers whether it claims the
/// touch; only a handler that claimed a touch hears of its moves, end or cancellation.
class TargetedTouchDelegate {
  public:
    virtual ~TargetedTouchDelegate() = default;

    virtual bool ccTouchBegan(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void ccTouchMoved(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void ccTouchEnded(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void ccTouchCancelled(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
};

}  // namespace engine
