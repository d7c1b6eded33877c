#pragma once

/// The kind of the stake popup.
namespace GamePopupType {
using type = int;
constexpr type HoldemCash = 0;
constexpr type SitAndGo = 1;
constexpr type SendChips = 2;
constexpr type Tourney = 4;
}  // namespace GamePopupType
