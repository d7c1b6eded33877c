#pragma once

class BasePlayer;
class TableGiftsPopupDelegate;

/// What the table screen sets on the gifts popup it opens from a seat's gift symbol; the popup's
/// class (in the shop) implements it, so the table needs no shop header.
class TableGiftsPopupInterface {
  public:
    virtual void setTableGiftsPopupDelegate(TableGiftsPopupDelegate* delegate) = 0;
    /// The seated player the gift goes to.
    virtual void setGiftRecipient(BasePlayer* player) = 0;

  protected:
    ~TableGiftsPopupInterface() = default;
};
