#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "records/RestStructDefinition.h"
#include "rest/BufferedImageLoader.h"
#include "shop/ConsumableCategory.h"
#include "shop/ShopItemManagerListener.h"

class RestAvatarPreview;
class RestShopCategories;
class RestShopItemList;
class RestImage;

/// The shop model every shop screen shares: the category cache, the items of each sub-category
/// asked for, the owned and equipped items, the wardrobe of the fitting, the basket of unpaid worn
/// items, avatar previews and the table gifts. It is also the picture queue of the avatar shop's
/// item rows. One process-wide instance. Main thread.
///
/// Each request remembers the serial of what it sent and takes only the reply carrying it, so
/// replies of one kind meant for others (a save, another pull) never land here. Failed category,
/// equipped-item and preview replies are asked for again after a second, while observed.
class ShopItemManager : public BufferedImageLoader {
  public:
    /// The replaced-item id meaning that no worn item was replaced.
    static constexpr int noReplacedItemId = -444;

    /// Created on first use; lives until the process ends.
    static ShopItemManager* sharedShopItemManager();

    void addListener(ShopItemManagerListener* listener);
    /// Removes the first matching entry.
    void removeListener(ShopItemManagerListener* listener);
    std::size_t getListenerCount() const { return m_listeners.size(); }

    void queryShopCategories();
    void queryTableCategories();
    void queryShopCategoryItems(int subCategoryId);
    void queryEquippedItems();
    /// Starts a new table-gift pull over the session's table-gift categories; replies of older
    /// pulls are ignored. Without a category it completes at once.
    void queryAllTableItems();
    void queryAvatarImageUpdate();
    /// Loads the table gifts without a screen: a listener of the model's own asks for them once
    /// the table-gift categories have arrived, and leaves when they have.
    void loadTableItemsSilent();

    /// Stops waiting for categories, items and equipped items (not previews).
    void stopObserving();
    /// Forgets the shop state of the session (a new login or a logout starts from nothing). Keeps
    /// the table gifts, the categories reply and the equipped items.
    void hardReset();
    /// hardReset, and forgets everything else too (tests).
    void resetForTests();

    std::map<std::string, ConsumableCategory*> getShopConsumables(bool rebuild);
    /// Index 0 is the category whose level-1 name sorts last; null out of range.
    ConsumableCategory* getShopConsumableCategory(unsigned index) const;
    ConsumableCategory* getShopConsumableCategory(const std::string& name) const;
    RestShopItemList* getSubCatItems(int subCategoryId) const;
    virtual RestShopItemList* getTableGifts() const { return m_tableGifts.get(); }
    virtual void setTableGifts(RestShopItemList* gifts);
    RestStructDefinition::ShopItem getTableGiftWithId(int id) const;
    bool getItemIsOwned(unsigned id) const { return m_ownedItemIds.count(id) != 0; }
    bool getItemIsDressed(unsigned id) const;
    int getShoppingBasketTotalPrice() const;
    int getShoppingBasketTotalGold() const;
    void getCurrentWardrobeIds(std::vector<int>& ids) const;
    static void getCurrentWardrobeIds(std::vector<int>& ids, WardrobeMap wardrobe);

    void addToOwnedItems(const RestStructDefinition::ShopItem* item);
    [[nodiscard]] bool addToWardrobe(const RestStructDefinition::ShopItem* item, int& replacedId);
    [[nodiscard]] bool removeFromWardrobe(const RestStructDefinition::ShopItem* item);
    void removeBasketItemsFromWardrobe();
    [[nodiscard]] bool addToShoppingBasket(const RestStructDefinition::ShopItem* item, int replacedId);
    [[nodiscard]] bool removeFromShoppingBasket(const RestStructDefinition::ShopItem* item);
    void removeFromShoppingBasket(const std::vector<int>& ids);
    void clearBasket();
    void clearWardrobeAndBasket();

    const WardrobeMap& getWardrobe() const { return m_wardrobe; }
    WardrobeMap getShoppingBasket() const;
    std::size_t getShoppingBasketSize() const { return m_basket.size(); }
    ShopItemSet* getEquippedItems() { return &m_equippedItems; }
    RestShopCategories* getShopCategories() const { return m_shopCategories.get(); }
    /// Keeps the categories as a successful reply would, without telling anyone (benchmarks).
    void adoptShopCategories(RestShopCategories* categories);
    int getShopCategoryCount() const { return m_shopCategoryCount; }
    bool tableItemsLoaded = false;
    int getPendingTableCategories() const { return m_pendingTableCategories; }
    /// Whether a preview asked for has not been answered yet.
    bool isPreviewPending() const { return m_previewSerial != 0; }

    // Reply handlers.
    void broadcastShopCategoriesLoaded(RestShopCategories* result);
    void broadcastTableCategoriesLoaded(RestShopCategories* result);
    void handleSubCatItemsLoaded(RestShopItemList* result);
    void handleEquippedItemsLoaded(RestShopItemList* result);
    void broadcastTablePullRequest(RestShopItemList* result);
    void handleUserAvatarLoaded(RestAvatarPreview* result);
    void broadcastWardrobeChanged();

    // Picture queue.
    void handleImageLoaded(engine::HttpClient* client, engine::HttpResponse* response) override;
    void queueRequest(RestImage* image, engine::HttpRequest* request) override;
    void loadNextBufferedImage() override;
    void clearBufferedImageLoaderQueue() override;
    engine::HttpRequest* getTopRequest() const;
    RestImage* getTopRestImage() const;

  private:
    friend class ShopItemManagerListener;
    class TableListener;

    ShopItemManager() = default;
    ~ShopItemManager() override;

    void updateCacheShopItems();
    void handleShopItemsReply(RestShopItemList* result);
    void sendPreview();
    void retryLater(const std::string& key, void (ShopItemManager::*send)());
    void cancelRetries(bool withPreview);
    void sendShopCategories();
    void sendTableCategories();
    void sendEquippedItems();
    void completeTablePull();
    void forgetListener(ShopItemManagerListener* listener);
    void freeLeftTableListeners();
    template <class Call>
    void tellListeners(Call call);

    std::vector<ShopItemManagerListener*> m_listeners;
    std::vector<std::unique_ptr<TableListener>> m_tableListeners;
    int m_fanOutDepth = 0;

    engine::RefPtr<RestShopItemList> m_tableGifts;
    int m_pendingTableCategories = 0;
    std::set<std::uint64_t> m_tablePullSerials;

    engine::RefPtr<RestShopCategories> m_shopCategories;
    int m_shopCategoryCount = 0;
    std::map<std::string, std::unique_ptr<ConsumableCategory>> m_shopConsumables;
    std::vector<std::pair<int, engine::RefPtr<RestShopItemList>>> m_subCategoryItemLists;

    std::vector<std::unique_ptr<RestStructDefinition::ShopItem>> m_equippedStore;
    ShopItemSet m_equippedItems;
    std::vector<std::unique_ptr<RestStructDefinition::ShopItem>> m_ownedItems;
    std::unordered_set<unsigned> m_ownedItemIds;
    WardrobeMap m_wardrobe;
    std::vector<std::unique_ptr<RestStructDefinition::ShopItem>> m_wardrobeCopies;
    std::map<int, std::unique_ptr<RestStructDefinition::ShopItem>> m_basket;

    std::uint64_t m_shopCategoriesSerial = 0;
    std::uint64_t m_tableCategoriesSerial = 0;
    std::uint64_t m_equippedSerial = 0;
    std::uint64_t m_previewSerial = 0;
    std::uint64_t m_subCategorySerial = 0;
    int m_subCategoryAsked = 0;
};
