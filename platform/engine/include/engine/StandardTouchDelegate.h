#pragma once

#include <vector>

namespace engine {

class Event;
class Touch;

/// The touches of one phase, in the order they were reported.
using TouchSet = std::vector<Touch*>;

/// A handler that receives every touch of a phase at once, after the targeted handlers, without
/// the touches a swallowing targeted handler claimed.
class StandardTouchDelegate {
  public:
    virtual ~StandardTouchDelegate() = default;

    virtual void ccTouchesBegan(TouchSet* touches, Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void ccTouchesMoved(TouchSet* touches, Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void ccTouchesEnded(TouchSet* touches, Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void ccTouchesCancelled(TouchSet* touches, Event* event) {
        (void)touches;
        (void)event;
    }
};

}  // namespace engine
