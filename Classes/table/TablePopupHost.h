#pragma once

namespace engine {
class Node;
}

/// What the table's popups ask of the table screen that holds them, beyond the game layer's
/// `TableScreenInterface`. The table screen implements it; a popup whose parent does not is over
/// some other screen and skips these steps.
class TablePopupHost {
  public:
    /// Ends the table screen: observers, schedules and the chat listener go.
    virtual void shutdownTable() = 0;
    /// Closes the popup when it is the screen's add-chips popup, and forgets it.
    virtual void closeTableAddChipsPopup(engine::Node* popup) = 0;

  protected:
    ~TablePopupHost() = default;
};
