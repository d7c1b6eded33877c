#pragma once

#include "screens/TableSteps.h"

/// The screen base's table steps that belong to the table model: standing up, the minimum buy-in,
/// emptying the model and joining. The transition to a table and the entry into a tourney are the
/// table screen's; here they do nothing, and the table layer's steps, which add them, hand the
/// model's share to these. Start-up installs them for the life of the process. Main thread.
class TableModelSteps : public TableSteps {
  public:
    void standUp() override;
    unsigned minimumBuyIn() const override;
    void clear() override;
    void startTransition(float seconds, unsigned tableId, TableScreenTransitionDelegate* delegate) override;
    void goToTourney() override;
    void join() override;
};
