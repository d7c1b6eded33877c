#pragma once

#include "engine/Selectors.h"

namespace engine {

class Ref;

/// Turns the selector names of a scene file into member functions of their target. The target
/// (the document root or the reader's owner) is asked first when it implements this interface,
/// then the reader's own resolver. Null means "not mine".
class SelectorResolver {
  public:
    virtual ~SelectorResolver() = default;

    virtual SEL_MenuHandler onResolveCCBCCMenuItemSelector(Ref* target, const char* selectorName) = 0;
    virtual SEL_CCControlHandler onResolveCCBCCControlSelector(Ref* target, const char* selectorName) = 0;
};

}  // namespace engine
