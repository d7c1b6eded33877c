#pragma once

#include "frame/ZelvaroScreenInterface.h"

class ZelvaroTableCell;
class QelTableView;

/// What the global configuration's popup list asks of a popup. The popup base (`ZelvaroPopup`)
/// implements it. The screen part is a virtual base: a popup is a screen, and the screen base
/// implements that part once for both.
class ZelvaroPopupInterface : public virtual ZelvaroScreenInterface {
  public:
    /// The popup's `popupType::PopupType`.
    virtual int getPopupType() const = 0;
    /// Whether the popup is in the running scene.
    virtual bool isPopupRunning() const = 0;
    virtual int getPopupZOrder() const = 0;
    /// A row of a list was tapped.
    virtual void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) = 0;

  protected:
    ~ZelvaroPopupInterface() = default;
};
