#pragma once

#include "engine/ProgressTimer.h"

/// The engine's progress timer as the progress bar's fill: the bar reads the current percentage
/// through it while the fill animates. Main thread.
class QelCCProgressTimer : public engine::ProgressTimer {
  public:
    /// Pending release; null without a sprite.
    [[nodiscard]] static QelCCProgressTimer* create(engine::Sprite* sprite);

    /// The percentage shown now, 0 to 100.
    float getPercentage() const override { return ProgressTimer::getPercentage(); }

  protected:
    QelCCProgressTimer() = default;
    ~QelCCProgressTimer() override = default;
};
