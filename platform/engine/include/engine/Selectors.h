#pragma once

#include <functional>

#include "engine/Ref.h"

namespace engine {

class Node;

/// Member-function "selectors": a target object plus one of its operations, as the app's screens
/// pass them to timers, calls, menus, controls and notifications. Where a callable fits better,
/// every API that takes a selector also takes a std::function.
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);
/// Control events carry the sender and the event bit.
using SEL_CCControlHandler = void (Ref::*)(Ref*, unsigned);

}  // namespace engine

// Casts a member function of a Ref subclass to the matching selector type.
#define schedule_selector(_SELECTOR) static_cast<::engine::SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<::engine::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<::engine::SEL_MenuHandler>(&_SELECTOR)
#define cccontrol_selector(_SELECTOR) static_cast<::engine::SEL_CCControlHandler>(&_SELECTOR)
