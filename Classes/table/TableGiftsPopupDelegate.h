#pragma once

#include "records/RestStructDefinition.h"

/// Told by the table's gift shop popup when the user buys a gift.
class TableGiftsPopupDelegate {
  public:
    virtual ~TableGiftsPopupDelegate() = default;
    /// Give the item to the player with that serial.
    virtual void handleBoughtGift(int recipientSerial, RestStructDefinition::ShopItem item) = 0;
    /// Give the item to everyone at the table.
    virtual void handleBoughtGiftForTable(RestStructDefinition::ShopItem item) = 0;
};
