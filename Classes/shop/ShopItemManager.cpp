#include "shop/ShopItemManager.h"

ShopItemManager* ShopItemManager::sharedShopItemManager() {
    static ShopItemManager* manager = new ShopItemManager();  // lives until the process ends
    return manager;
}

void ShopItemManager::hardReset() {}
