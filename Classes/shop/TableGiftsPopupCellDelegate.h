#pragma once

#include "records/RestStructDefinition.h"

namespace engine {
class Sprite;
}

/// Told of a gift picked in a row of the gifts popup (the popup; the rows never call it).
class TableGiftsPopupCellDelegate {
  public:
    virtual void handleSelectedItem(engine::Sprite* sprite, RestStructDefinition::ShopItem item) = 0;

  protected:
    ~TableGiftsPopupCellDelegate() = default;
};
