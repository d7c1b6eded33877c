#pragma once

/// The look of an action button. 2 and 4 are the auto-action toggle, unchecked and checked;
/// Unchanged tells the action-buttons listener to leave a button as it is and is never applied.
namespace playerButtonVisualState {
enum PlayerButtonVisualState {
    Active = 0,
    Inactive = 1,
    AutoAction = 2,
    AutoActionInactive = 3,
    AutoActionChecked = 4,
    Hidden = 5,
    Unchanged = 6,
};
}  // namespace playerButtonVisualState
