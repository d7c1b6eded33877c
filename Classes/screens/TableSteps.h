#pragma once

#include <string>

namespace engine {
class Node;
}
class MessageBoxPopupDialogDelegate;
class TableScreenTransition;
class XMPPJoinMesMessage;
class TableScreenTransitionDelegate;

/// The steps of the screen base that belong to the table model and the table screen, which sit
/// above the screens. Start-up installs the implementation once those land; until then no step
/// runs (each caller says what it does without them). Main thread.
class TableSteps {
  public:
    virtual ~TableSteps() = default;

    /// Leaves the seat at the present table.
    virtual void standUp() = 0;
    /// The table model's minimum buy-in.
    virtual unsigned minimumBuyIn() const = 0;
    /// Empties the table model.
    virtual void clear() = 0;
    /// Starts the transition to the table; it reports to the delegate.
    virtual void startTransition(float seconds, unsigned tableId,
                                 TableScreenTransitionDelegate* delegate) = 0;
    /// Enters the table of the session's current tourney.
    virtual void goToTourney() = 0;
    /// Joins the table the table model holds.
    virtual void join() = 0;
    /// Shows a transition that found its table: the running scene is replaced by it, the table is
    /// joined, and the reference the transition's delegate held is given up.
    virtual void enterTable(TableScreenTransition* transition) { (void)transition; }
    /// Gives up the reference the delegate held on a transition that found no table.
    virtual void releaseTransition(TableScreenTransition* transition) { (void)transition; }
    /// Fills the banner read from "TableMessageScreen.ccbi" with the invitation; its change-table
    /// dialog answers the delegate.
    virtual void fillJoinMeBanner(engine::Node* banner, XMPPJoinMesMessage* message,
                                  MessageBoxPopupDialogDelegate* dialogDelegate) {
        (void)banner;
        (void)message;
        (void)dialogDelegate;
    }
    /// Fills the banner with a tourney's start notice and shows it.
    virtual void fillTourneyStartBanner(engine::Node* banner, int tourneyId, const std::string& title,
                                        const std::string& headline) {
        (void)banner;
        (void)tourneyId;
        (void)title;
        (void)headline;
    }

    /// The installed steps (not owned); null until start-up installs them.
    static TableSteps* installed();
    static void install(TableSteps* steps);
};
