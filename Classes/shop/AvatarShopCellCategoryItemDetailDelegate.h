#pragma once

class AvatarShopCellCategoryItemDetail;

/// What an item row of the avatar shop tells the shop.
class AvatarShopCellCategoryItemDetailDelegate {
  public:
    /// The row has flipped its worn mark.
    virtual void handleDressedStatusChangeForCell(AvatarShopCellCategoryItemDetail* cell) = 0;
    /// The list asks for the row to show it.
    virtual void handleItemDetailCellReloaded(AvatarShopCellCategoryItemDetail* cell) = 0;

  protected:
    ~AvatarShopCellCategoryItemDetailDelegate() = default;
};
