#pragma once

#include "screens/TableSteps.h"

/// The screen base's table steps that need the table screen: the transition into a table, its
/// result, and entering a tourney's table. The steps of the table model alone (standing up, the
/// minimum buy-in, emptying, joining) go to the game layer's steps given at construction; without
/// them those steps do nothing. Start-up installs it with `TableSteps::install`. Main thread.
class TableScreenSteps : public TableSteps {
  public:
    /// `gameSteps` (not owned) may be null.
    explicit TableScreenSteps(TableSteps* gameSteps = nullptr) : m_gameSteps(gameSteps) {}

    void standUp() override;
    unsigned minimumBuyIn() const override;
    void clear() override;
    void join() override;

    /// `TableScreenTransition::create` with the delegate; the delegate owns the one reference.
    void startTransition(float seconds, unsigned tableId, TableScreenTransitionDelegate* delegate) override;
    /// The session's current tourney into the table model, "Table.ccbi" in place of the running
    /// scene without a transition, then the join. Nothing when the file cannot be read.
    void goToTourney() override;
    /// The table model keeps the id the transition chose; the transition replaces the running
    /// scene, the table is joined, and the delegate's reference is given up.
    void enterTable(TableScreenTransition* transition) override;
    void releaseTransition(TableScreenTransition* transition) override;
    /// The banner's invitation kind, with the delegate for its change-table dialog.
    void fillJoinMeBanner(engine::Node* banner, XMPPJoinMesMessage* message,
                          MessageBoxPopupDialogDelegate* dialogDelegate) override;
    void fillTourneyStartBanner(engine::Node* banner, int tourneyId, const std::string& title,
                                const std::string& headline) override;

  private:
    TableSteps* m_gameSteps;
};
