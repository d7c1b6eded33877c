#pragma once

/// The kind of an action button, and its index on the table screen.
namespace playerButtonType {
enum PlayerButtonType {
    Fold = 0,
    CheckFold = 1,
    CheckCall = 2,
    CallAlways = 3,
    Raise = 4,
};
inline constexpr int kCount = 5;
}  // namespace playerButtonType
