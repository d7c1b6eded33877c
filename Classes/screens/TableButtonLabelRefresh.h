#pragma once

/// A node whose label must be set again after the textures were reloaded (the table's buttons):
/// the refresh walk asks it to.
class TableButtonLabelRefresh {
  public:
    virtual ~TableButtonLabelRefresh() = default;
    /// Sets the label's own text again, so that it is drawn anew.
    virtual void refreshLabel() = 0;
};
