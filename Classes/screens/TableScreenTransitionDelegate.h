#pragma once

#include <string>

class TableScreenTransition;

/// The listener of a table transition: told whether a table was found and joined.
class TableScreenTransitionDelegate {
  public:
    virtual ~TableScreenTransitionDelegate() = default;
    /// No table could be chosen; the message is localised, ready to show.
    virtual void handleJoinTableFailed(TableScreenTransition* transition, const std::string& message) = 0;
    /// The table was chosen; the table model and the session hold its values.
    virtual void handleJoinTableSuccess(TableScreenTransition* transition) = 0;
};
