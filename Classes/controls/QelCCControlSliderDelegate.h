#pragma once

/// The listener of a slider: told of every value change.
class QelCCControlSliderDelegate {
  public:
    virtual ~QelCCControlSliderDelegate() = default;
    /// The slider's tag and its new value (a fraction of its range).
    virtual void handleSliderUpdate(unsigned tag, float value) {
        (void)tag;
        (void)value;
    }
};
