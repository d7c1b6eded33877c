#pragma once

/// The shop model every shop screen shares. One process-wide instance. Main thread.
class ShopItemManager {
  public:
    /// Created on first use; lives until the process ends.
    static ShopItemManager* sharedShopItemManager();

    /// Forgets the shop state of the session (a new login or a logout starts from nothing).
    void hardReset();

  private:
    ShopItemManager() = default;
};
