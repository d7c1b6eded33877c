#pragma once

class TablePlayerProfilePopup;

/// Told by the seated player's profile popup once its data is in.
class TablePlayerProfilePopupDelegate {
  public:
    virtual ~TablePlayerProfilePopupDelegate() = default;
    virtual void handleTablePlayerProfileInfoLoaded(TablePlayerProfilePopup* popup) = 0;
};
