#pragma once

#include <cstdint>

/// The key of a seat on the table screen, clockwise round the table from the local player's seat at
/// the bottom centre. Key 0 is the only seat with boosters.
namespace TableSeatPosition {
enum TableSeatPosition : std::uint8_t {
    BottomCenter = 0,
    BottomLeft = 1,
    LeftBottom = 2,
    LeftTop = 3,
    TopLeft = 4,
    TopRight = 5,
    RightTop = 6,
    RightBottom = 7,
    BottomRight = 8,
};
inline constexpr std::uint8_t kCount = 9;

/// The seat's name in "Table.ccbi" ("bottom_center" ...); empty outside 0..8.
inline const char* sceneName(std::uint8_t key) {
    constexpr const char* kNames[kCount] = {"bottom_center", "bottom_left",  "left_bottom",
                                            "left_top",      "top_left",     "top_right",
                                            "right_top",     "right_bottom", "bottom_right"};
    return key < kCount ? kNames[key] : "";
}
}  // namespace TableSeatPosition
