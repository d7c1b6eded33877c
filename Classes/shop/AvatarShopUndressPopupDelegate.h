#pragma once

#include "records/RestStructDefinition.h"

/// What the undress popup asks of the avatar shop.
class AvatarShopUndressPopupDelegate {
  public:
    /// An item is about to be taken off.
    virtual void handleDressedStatusUpdate() = 0;
    /// Take everything off.
    virtual void handleUndressAvatarRequest() = 0;
    /// Take this item off.
    virtual void handleUndressItem(RestStructDefinition::ShopItem* item) = 0;

  protected:
    ~AvatarShopUndressPopupDelegate() = default;
};
