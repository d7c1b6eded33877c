#pragma once

class PlayerVisualWrapper;

/// Told by a seat visual when its avatar or its gift button is tapped (the table screen).
class PlayerVisualWrapperDelegate {
  public:
    virtual ~PlayerVisualWrapperDelegate() = default;
    /// Whether the tap was acted on.
    virtual bool handleButtonPushedForDetails(PlayerVisualWrapper* visual) = 0;
    virtual bool handleButtonPushedForGift(PlayerVisualWrapper* visual) = 0;
};
