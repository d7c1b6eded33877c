#pragma once

#include <map>
#include <vector>

#include "records/RestStructDefinition.h"

class RestAvatarPreview;
class RestShopItemList;

/// The equipped items as the server gave them, in reply order.
using ShopItemSet = std::vector<RestStructDefinition::ShopItem*>;
/// Worn items by item id.
using WardrobeMap = std::map<int, RestStructDefinition::ShopItem*>;

/// What the shop model tells the screens that listen to it. A listener leaves the model when it is
/// destroyed, so the model never calls a dead one.
class ShopItemManagerListener {
  public:
    virtual void handleTableCategoriesLoaded() = 0;
    virtual void handleShopCategoriesLoaded() = 0;
    virtual void handlePullRequest() = 0;
    virtual void handleUserAvatarUpdate(RestAvatarPreview* preview) = 0;
    virtual void handleEquippedItemsUpdate(ShopItemSet* items) { (void)items; }
    virtual void handleWardrobeChanged(WardrobeMap wardrobe) = 0;
    virtual void handleTableItemsLoaded(RestShopItemList* gifts) { (void)gifts; }
    virtual void handleShopSubCategoriesReceived() {}
    virtual void handleShopSubCategoryItemsLoaded(RestShopItemList* items, int subCategoryId) {
        (void)items;
        (void)subCategoryId;
    }

  protected:
    ShopItemManagerListener() = default;
    ShopItemManagerListener(const ShopItemManagerListener&) = default;
    ShopItemManagerListener& operator=(const ShopItemManagerListener&) = default;
    ~ShopItemManagerListener();
};
