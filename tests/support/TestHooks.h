#pragma once

#include <vector>

namespace zelvaro::test {

/// Functions run once after GoogleTest is initialised and before any test (for example, a test
/// environment that creates the JVM). Register with a static initialiser:
///   static const bool registered = (startupHooks().push_back(&fn), true);
std::vector<void (*)()>& startupHooks();

}  // namespace zelvaro::test
