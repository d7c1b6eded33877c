#pragma once

/// The listener of the stake popup's send-chips kind.
class TableBuyInPopupDelegate {
  public:
    virtual ~TableBuyInPopupDelegate() = default;
    /// The player confirmed the amount of chips to send.
    virtual void handleMainButtonTappedWithSliderValue(float amount) = 0;
};
