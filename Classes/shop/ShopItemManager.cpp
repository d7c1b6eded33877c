/*
 * Holds the avatar shop's data between the REST client and the listeners: categories, item lists,
 * owned and equipped items, wardrobe, basket and a queue of picture downloads. A query registers
 * an observer, sends a request and keeps its serial; the reply handler drops replies with another
 * serial and tells the listeners through tellListeners. Failed category, equipped and preview
 * replies are asked for again after kRetryDelay, failed item lists are not. Pictures go in queue
 * order: loadNextBufferedImage sends the front, and handleImageLoaded takes it off and sends the
 * next.
 */
#include "shop/ShopItemManager.h"

#include <algorithm>
#include <climits>

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Scheduler.h"
#include "frame/SessionValues.h"
#include "records/RestAvatarPreview.h"
#include "records/RestShopCategories.h"
#include "records/RestShopItemList.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"

using RestStructDefinition::ShopItem;

namespace {

// Null before the first use and again after the manager's destructor, which is why listener
// destructors test it.
ShopItemManager* g_manager = nullptr;

constexpr float kRetryDelay = 1.f;
// One key per kind of request, so a pending retry can be cancelled without touching the others.
constexpr const char* kRetryShopCategories = "ShopItemManager.retryShopCategories";
constexpr const char* kRetryTableCategories = "ShopItemManager.retryTableCategories";
constexpr const char* kRetryEquipped = "ShopItemManager.retryEquipped";
constexpr const char* kRetryPreview = "ShopItemManager.retryPreview";

RestNotificationCenter* centre() {
    return RestNotificationCenter::sharedNotificationCenter();
}

RestCommunication* client() {
    return RestCommunication::sharedRestCommunication();
}

// Sums are built in long long and cut here: two prices of 2000000000 make 4000000000, which comes
// back as INT_MAX, 2147483647, instead of overflowing.
int clampToInt(long long sum) {
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

/// Loads the table gifts for a caller without a screen, then leaves.
class ShopItemManager::TableListener : public ShopItemManagerListener {
  public:
    explicit TableListener(ShopItemManager* model) : m_model(model) {}
    // Second step of loadTableItemsSilent: the categories are in, so their items are asked for.
    void handleTableCategoriesLoaded() override { m_model->queryAllTableItems(); }
    void handleShopCategoriesLoaded() override {}
    void handlePullRequest() override {}
    void handleUserAvatarUpdate(RestAvatarPreview*) override {}
    void handleWardrobeChanged(WardrobeMap) override {}
    // Unlisting itself here doesn't destroy the object in the middle of its own call, because
    // freeLeftTableListeners waits until the fan-out has ended.
    void handleTableItemsLoaded(RestShopItemList*) override { m_model->removeListener(this); }

  private:
    ShopItemManager* m_model;
};

ShopItemManagerListener::~ShopItemManagerListener() {
    // Uses forgetListener and not removeListener, which would also run freeLeftTableListeners.
    // That function may be destroying this very listener, and entering it again would change
    // m_tableListeners during its own erase.
    if (g_manager) g_manager->forgetListener(this);
}

ShopItemManager* ShopItemManager::sharedShopItemManager() {
    if (!g_manager) g_manager = new ShopItemManager();  // lives until the process ends
    return g_manager;
}

ShopItemManager::~ShopItemManager() {
    // Clears the shared pointer only if it names this object, so another instance can't wipe it.
    if (g_manager == this) g_manager = nullptr;
}

// Listeners.

void ShopItemManager::addListener(ShopItemManagerListener* listener) {
    // Duplicates are kept: a listener added twice is told twice and needs two removals.
    m_listeners.push_back(listener);
}

void ShopItemManager::removeListener(ShopItemManagerListener* listener) {
    // Takes out the first entry only; an unknown listener changes nothing.
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
    freeLeftTableListeners();
}

void ShopItemManager::forgetListener(ShopItemManagerListener* listener) {
    // Erases all entries of the listener, since a destroyed object must not remain even once.
    std::erase(m_listeners, listener);
}

// A table listener lives while it is listed or a fan-out that may still hold it runs.
void ShopItemManager::freeLeftTableListeners() {
    if (m_fanOutDepth > 0) return;
    // Destroys the table listeners that are no longer listed. Their destructors call
    // forgetListener, which finds nothing more to erase.
    std::erase_if(m_tableListeners, [this](const std::unique_ptr<TableListener>& owned) {
        return std::find(m_listeners.begin(), m_listeners.end(), owned.get()) == m_listeners.end();
    });
}

// Everyone listed when the notification begins is told once, unless removed before their turn.
template <class Call>
void ShopItemManager::tellListeners(Call call) {
    // Walks a copy, because a call may add or remove listeners and so invalidate iterators of
    // m_listeners. With A and B listed, if A removes B, B is skipped; if A adds C, C waits for the
    // next notification.
    const std::vector<ShopItemManagerListener*> snapshot = m_listeners;
    std::vector<ShopItemManagerListener*> remaining = m_listeners;
    // A counter and not a flag, since notifications nest: a table listener told of the categories
    // calls queryAllTableItems, which with no categories notifies again at once. The inner end
    // must not free listeners the outer loop still uses.
    ++m_fanOutDepth;
    for (ShopItemManagerListener* listener : snapshot) {
        auto live = std::find(m_listeners.begin(), m_listeners.end(), listener);
        auto pending = std::find(remaining.begin(), remaining.end(), listener);
        if (live == m_listeners.end() || pending == remaining.end()) continue;
        remaining.erase(pending);
        call(listener);
    }
    --m_fanOutDepth;
    freeLeftTableListeners();
}

// Requests.

void ShopItemManager::sendShopCategories() {
    // The observer is in place before the request goes out, so the reply finds a receiver.
    centre()->observe<getType::ShopCategories>(this, &ShopItemManager::broadcastShopCategoriesLoaded);
    m_shopCategoriesSerial = client()->getShopCategories();
}

void ShopItemManager::sendTableCategories() {
    centre()->observe<getType::TableCategories>(this, &ShopItemManager::broadcastTableCategoriesLoaded);
    m_tableCategoriesSerial = client()->getTableCategories();
}

void ShopItemManager::sendEquippedItems() {
    centre()->observe<getType::EquippedItems>(this, &ShopItemManager::handleEquippedItemsLoaded);
    m_equippedSerial = client()->getEquippedItems();
}

void ShopItemManager::queryShopCategories() {
    // Drops a waiting retry; otherwise it would send a second request and replace the serial of
    // this one.
    engine::Director::getInstance()->getScheduler()->unschedule(kRetryShopCategories, this);
    sendShopCategories();
}

void ShopItemManager::queryTableCategories() {
    // The flag stays false until completeTablePull, so a reader doesn't take the earlier pull for
    // the new one.
    tableItemsLoaded = false;
    engine::Director::getInstance()->getScheduler()->unschedule(kRetryTableCategories, this);
    sendTableCategories();
}

void ShopItemManager::queryShopCategoryItems(int subCategoryId) {
    centre()->observe<getType::ShopItems>(this, &ShopItemManager::handleShopItemsReply);
    // The id is remembered here and paired with the reply in handleSubCatItemsLoaded. A newer
    // query overwrites both id and serial, so the older reply is ignored.
    m_subCategoryAsked = subCategoryId;
    m_subCategorySerial = client()->getShopItemsForCategory(subCategoryId);
}

void ShopItemManager::queryEquippedItems() {
    // The plain pointers go first, then the copies they point to.
    m_equippedItems.clear();
    m_equippedStore.clear();
    engine::Director::getInstance()->getScheduler()->unschedule(kRetryEquipped, this);
    sendEquippedItems();
}

void ShopItemManager::queryAllTableItems() {
    if (!m_tableGifts) m_tableGifts = engine::RefPtr<RestShopItemList>::adopt(RestShopItemList::create());
    // Empties the list in place, so whoever still holds it sees it shrink and refill.
    m_tableGifts->items.clear();
    m_tablePullSerials.clear();
    tableItemsLoaded = false;
    centre()->observe<getType::ShopItems>(this, &ShopItemManager::handleShopItemsReply);
    // Reads the categories from the session values, not from the reply, so they must be there
    // before this call. One request is sent per category.
    if (RestShopCategories* categories = SessionValues::sharedSessionValues()->tableCategories.get())
        for (const auto& record : categories->categories)
            m_tablePullSerials.insert(client()->getShopItemsForCategory(record.id));
    // With three categories three replies are awaited. With none no reply would ever come, so the
    // pull is completed at once.
    m_pendingTableCategories = static_cast<int>(m_tablePullSerials.size());
    if (m_pendingTableCategories == 0) completeTablePull();
}

void ShopItemManager::queryAvatarImageUpdate() {
    engine::Director::getInstance()->getScheduler()->unschedule(kRetryPreview, this);
    sendPreview();
}

void ShopItemManager::sendPreview() {
    centre()->observe<postType::UserAvatar>(this, &ShopItemManager::handleUserAvatarLoaded);
    std::vector<int> ids;
    // Sends what is worn at this moment; a retry therefore picks up wardrobe changes made since
    // the failure.
    getCurrentWardrobeIds(ids);
    m_previewSerial = client()->sendUserAvatar(ids, false);
}

void ShopItemManager::loadTableItemsSilent() {
    // Owned here and listed as a plain pointer. It must be listed before the query so that it
    // hears the categories arrive.
    m_tableListeners.push_back(std::make_unique<TableListener>(this));
    addListener(m_tableListeners.back().get());
    queryTableCategories();
}

void ShopItemManager::retryLater(const std::string& key, void (ShopItemManager::*send)()) {
    // Scheduled under the given key with this object as target; the same pair is what unschedule
    // needs to stop it.
    engine::Director::getInstance()->getScheduler()->schedule([this, send](float) { (this->*send)(); }, this,
                                                              key, 0.f, 0, kRetryDelay, false);
}

// The preview retry is kept unless asked for: stopObserving leaves a preview under way alone,
// hardReset ends it.
void ShopItemManager::cancelRetries(bool withPreview) {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->unschedule(kRetryShopCategories, this);
    scheduler->unschedule(kRetryTableCategories, this);
    scheduler->unschedule(kRetryEquipped, this);
    if (withPreview) scheduler->unschedule(kRetryPreview, this);
}

void ShopItemManager::stopObserving() {
    centre()->removeObserverForGetType(this, getType::ShopCategories);
    centre()->removeObserverForGetType(this, getType::TableCategories);
    centre()->removeObserverForGetType(this, getType::ShopItems);
    centre()->removeObserverForGetType(this, getType::EquippedItems);
    // Zero means that no reply is awaited, so the handlers refuse a late one even if it still
    // arrives.
    m_shopCategoriesSerial = m_tableCategoriesSerial = m_equippedSerial = m_subCategorySerial = 0;
    m_tablePullSerials.clear();
    cancelRetries(false);
}

void ShopItemManager::hardReset() {
    centre()->removeAllObservers(this);
    m_shopCategoriesSerial = m_tableCategoriesSerial = m_equippedSerial = m_subCategorySerial = 0;
    m_previewSerial = 0;
    m_tablePullSerials.clear();
    cancelRetries(true);
    // Must come before freeLeftTableListeners, which frees only table listeners that are no longer
    // listed.
    m_listeners.clear();
    freeLeftTableListeners();
    clearBasket();
    m_ownedItems.clear();
    m_ownedItemIds.clear();
    m_subCategoryItemLists.clear();
    m_shopConsumables.clear();
    clearImageBuffer();
    // Nobody hears of the emptied wardrobe, since the listeners are already gone. Shop categories,
    // table gifts and equipped items survive this reset; resetForTests drops those too.
    clearWardrobeAndBasket();
}

void ShopItemManager::resetForTests() {
    hardReset();
    m_tableGifts.reset();
    tableItemsLoaded = false;
    m_pendingTableCategories = 0;
    m_shopCategories.reset();
    m_shopCategoryCount = 0;
    m_equippedItems.clear();
    m_equippedStore.clear();
    m_abortLoadingImages = false;
}

// Replies.

void ShopItemManager::broadcastShopCategoriesLoaded(RestShopCategories* result) {
    // If a query is sent twice with serials 7 and 8, only 8 is kept and the reply to 7 stops here.
    if (!result || result->requestSerial != m_shopCategoriesSerial || m_shopCategoriesSerial == 0) return;
    if (!result->success) {
        // The observer stays registered and the listeners hear nothing until a later attempt
        // succeeds.
        retryLater(kRetryShopCategories, &ShopItemManager::sendShopCategories);
        return;
    }
    m_shopCategories = result;
    m_shopCategoryCount = static_cast<int>(result->categories.size());
    // Serial and observer are put away before the listeners are told. A listener may query again
    // from its call, and clearing afterwards would cancel that new request.
    m_shopCategoriesSerial = 0;
    centre()->removeObserverForGetType(this, getType::ShopCategories);
    tellListeners([](ShopItemManagerListener* l) { l->handleShopCategoriesLoaded(); });
}

// Takes over categories loaded elsewhere without telling the listeners; null leaves none and a
// count of zero.
void ShopItemManager::adoptShopCategories(RestShopCategories* categories) {
    m_shopCategories = categories;
    m_shopCategoryCount = categories ? static_cast<int>(categories->categories.size()) : 0;
}

void ShopItemManager::broadcastTableCategoriesLoaded(RestShopCategories* result) {
    if (!result || result->requestSerial != m_tableCategoriesSerial || m_tableCategoriesSerial == 0) return;
    if (!result->success) {
        retryLater(kRetryTableCategories, &ShopItemManager::sendTableCategories);
        return;
    }
    // A first count only; queryAllTableItems sets it anew from the requests it sends.
    m_pendingTableCategories = static_cast<int>(result->categories.size());
    m_tableCategoriesSerial = 0;
    centre()->removeObserverForGetType(this, getType::TableCategories);
    tellListeners([](ShopItemManagerListener* l) { l->handleTableCategoriesLoaded(); });
}

// Both pulls share one observation of the item kind; the serial says whose reply it is.
void ShopItemManager::handleShopItemsReply(RestShopItemList* result) {
    // Zero must be refused first, because it would equal m_subCategorySerial while no sub-category
    // is awaited.
    if (!result || result->requestSerial == 0) return;
    if (result->requestSerial == m_subCategorySerial)
        handleSubCatItemsLoaded(result);
    else if (m_tablePullSerials.count(result->requestSerial))
        broadcastTablePullRequest(result);
    // Tested after the handling, so the observer stays as long as either pull waits, including one
    // a listener has just begun.
    if (m_subCategorySerial == 0 && m_tablePullSerials.empty())
        centre()->removeObserverForGetType(this, getType::ShopItems);
}

void ShopItemManager::handleSubCatItemsLoaded(RestShopItemList* result) {
    if (!result) return;
    m_subCategorySerial = 0;
    // Items already owned cost nothing more, so both prices are zeroed in the reply before anyone
    // sees it.
    for (ShopItem& item : result->items)
        if (getItemIsOwned(static_cast<unsigned>(item.id))) item.price = item.diamonds = 0;
    // Sent for failed and empty replies as well, so a listener can end its waiting state; the
    // items follow only when there are some.
    tellListeners([](ShopItemManagerListener* l) { l->handleShopSubCategoriesReceived(); });
    if (!result->success || result->items.empty()) return;
    const int id = m_subCategoryAsked;
    // The cache gets a list of its own, so later changes to the reply don't reach it.
    auto copy = engine::RefPtr<RestShopItemList>::adopt(RestShopItemList::create());
    copy->success = true;
    copy->items = result->items;
    m_subCategoryItemLists.emplace_back(id, copy);
    // Keeps the reply alive until the last listener has been called.
    engine::RefPtr<RestShopItemList> keep(result);
    tellListeners([&](ShopItemManagerListener* l) { l->handleShopSubCategoryItemsLoaded(keep.get(), id); });
}

void ShopItemManager::broadcastTablePullRequest(RestShopItemList* result) {
    // Erasing the serial also proves that the reply belongs to this pull and hasn't been counted
    // yet.
    if (!result || !m_tableGifts || m_tablePullSerials.erase(result->requestSerial) == 0) return;
    // Success isn't tested: a failed reply adds whatever it holds and still counts, so one bad
    // category can't keep the pull open.
    m_tableGifts->items.insert(m_tableGifts->items.end(), result->items.begin(), result->items.end());
    --m_pendingTableCategories;
    if (m_pendingTableCategories == 0) completeTablePull();
}

void ShopItemManager::completeTablePull() {
    tableItemsLoaded = true;
    // A reference of its own, since a listener may replace m_tableGifts through setTableGifts
    // during the fan-out.
    engine::RefPtr<RestShopItemList> gifts = m_tableGifts;
    tellListeners([&](ShopItemManagerListener* l) { l->handleTableItemsLoaded(gifts.get()); });
}

void ShopItemManager::handleEquippedItemsLoaded(RestShopItemList* result) {
    if (!result || result->requestSerial != m_equippedSerial || m_equippedSerial == 0) return;
    if (!result->success) {
        retryLater(kRetryEquipped, &ShopItemManager::sendEquippedItems);
        return;
    }
    m_equippedSerial = 0;
    centre()->removeObserverForGetType(this, getType::EquippedItems);
    for (const ShopItem& item : result->items) {
        // Each copy is allocated separately, so the pointers in m_equippedItems stay good while
        // the store grows.
        m_equippedStore.push_back(std::make_unique<ShopItem>(item));
        m_equippedItems.push_back(m_equippedStore.back().get());
    }
    // Listeners get the manager's own list, whose pointers last until the next queryEquippedItems.
    tellListeners([this](ShopItemManagerListener* l) { l->handleEquippedItemsUpdate(&m_equippedItems); });
    queryAvatarImageUpdate();
}

// Only the newest preview counts; older ones and saves are someone else's.
void ShopItemManager::handleUserAvatarLoaded(RestAvatarPreview* result) {
    if (!result || result->requestSerial != m_previewSerial || m_previewSerial == 0) return;
    if (!result->success) {
        retryLater(kRetryPreview, &ShopItemManager::sendPreview);
        return;
    }
    m_previewSerial = 0;
    centre()->removeObserverForPostType(this, postType::UserAvatar);
    // Held during the fan-out, because the manager itself doesn't store the preview.
    engine::RefPtr<RestAvatarPreview> keep(result);
    tellListeners([&](ShopItemManagerListener* l) { l->handleUserAvatarUpdate(keep.get()); });
}

void ShopItemManager::broadcastWardrobeChanged() {
    // The map is passed by value, but its items are still the wardrobe's copies.
    tellListeners([this](ShopItemManagerListener* l) { l->handleWardrobeChanged(m_wardrobe); });
}

// Cache.

void ShopItemManager::updateCacheShopItems() {
    // Destroys the old tree, so pointers handed out by the getShopConsumable functions end here.
    m_shopConsumables.clear();
    if (!m_shopCategories) return;
    const auto& records = m_shopCategories->categories;
    for (const auto& record : records) {
        // The first record of a lvl1 stands for the whole category. Records (A,x), (A,y), (B,x)
        // give two categories: A with x and y, and B with x.
        if (m_shopConsumables.count(record.lvl1)) continue;
        auto category = std::make_unique<ConsumableCategory>();
        category->category = record;
        for (const auto& sub : records) {
            if (sub.lvl1 != record.lvl1) continue;
            auto node = std::make_unique<ConsumableItemSubCategory>();
            node->category = sub;  // a later record of the same pair replaces an earlier one
            category->subCategories[sub.lvl2] = std::move(node);
        }
        m_shopConsumables[record.lvl1] = std::move(category);
    }
}

std::map<std::string, ConsumableCategory*> ShopItemManager::getShopConsumables(bool rebuild) {
    if (rebuild) updateCacheShopItems();
    std::map<std::string, ConsumableCategory*> copy;
    // The returned pointers remain property of the cache; the map itself is the caller's.
    for (const auto& [name, category] : m_shopConsumables) copy[name] = category.get();
    return copy;
}

ConsumableCategory* ShopItemManager::getShopConsumableCategory(unsigned index) const {
    if (index >= m_shopConsumables.size()) return nullptr;
    // Counts from the end of the name order: with A, B and C, index 0 is C, 2 is A, and 3 was
    // already answered with null.
    auto it = m_shopConsumables.rbegin();
    std::advance(it, index);
    return it->second.get();
}

ConsumableCategory* ShopItemManager::getShopConsumableCategory(const std::string& name) const {
    auto it = m_shopConsumables.find(name);
    return it == m_shopConsumables.end() ? nullptr : it->second.get();
}

RestShopItemList* ShopItemManager::getSubCatItems(int subCategoryId) const {
    for (const auto& [id, list] : m_subCategoryItemLists)
        if (id == subCategoryId) return list.get();
    return nullptr;
}

void ShopItemManager::setTableGifts(RestShopItemList* gifts) {
    m_tableGifts = gifts;
}

ShopItem ShopItemManager::getTableGiftWithId(int id) const {
    if (m_tableGifts)
        for (const ShopItem& item : m_tableGifts->items)
            if (item.id == id) return item;
    // An unknown id, or no gifts at all, gives a default-made item, so compare its id before using
    // it.
    return {};
}

bool ShopItemManager::getItemIsDressed(unsigned id) const {
    return std::any_of(m_wardrobe.begin(), m_wardrobe.end(), [id](const auto& entry) {
        return entry.second && static_cast<unsigned>(entry.second->id) == id;
    });
}

int ShopItemManager::getShoppingBasketTotalPrice() const {
    long long sum = 0;
    for (const auto& entry : m_basket) sum += entry.second->price;
    return clampToInt(sum);
}

int ShopItemManager::getShoppingBasketTotalGold() const {
    long long sum = 0;
    for (const auto& entry : m_basket) sum += entry.second->diamonds;
    return clampToInt(sum);
}

void ShopItemManager::getCurrentWardrobeIds(std::vector<int>& ids) const {
    ids.clear();
    for (const auto& entry : m_wardrobe) ids.push_back(entry.first);
}

void ShopItemManager::getCurrentWardrobeIds(std::vector<int>& ids, WardrobeMap wardrobe) {
    ids.clear();
    for (const auto& entry : wardrobe) ids.push_back(entry.first);
}

// Owned items, wardrobe and basket.

void ShopItemManager::addToOwnedItems(const ShopItem* item) {
    // The id set decides: a null item or an id already present adds no second copy.
    if (!item || !m_ownedItemIds.insert(static_cast<unsigned>(item->id)).second) return;
    m_ownedItems.push_back(std::make_unique<ShopItem>(*item));
}

// Dresses an item and takes off the one worn in its category. On entry replacedId may name a
// basket item to drop; on return it holds the id found in that category. With 10 worn in category
// 3, adding 12 of category 3 removes 10, sets replacedId to 10 and answers true. Adding 12 again
// sets replacedId to 12 and answers false, with no notification.
bool ShopItemManager::addToWardrobe(const ShopItem* item, int& replacedId) {
    if (!item) return false;
    if (replacedId != noReplacedItemId) m_basket.erase(replacedId);
    for (auto it = m_wardrobe.begin(); it != m_wardrobe.end();) {
        const ShopItem* worn = it->second;
        if (worn->item_category_id == item->item_category_id) {
            replacedId = worn->id;
            if (worn->id == item->id) return false;
            it = m_wardrobe.erase(it);  // the copy stays valid until the wardrobe is cleared
            continue;
        }
        if (worn->id == item->id) return false;
        ++it;
    }
    // Wears a copy, so the caller's item may go away afterwards.
    m_wardrobeCopies.push_back(std::make_unique<ShopItem>(*item));
    m_wardrobe[item->id] = m_wardrobeCopies.back().get();
    broadcastWardrobeChanged();
    return true;
}

bool ShopItemManager::removeFromWardrobe(const ShopItem* item) {
    if (!item) return false;
    auto it = m_wardrobe.find(item->id);
    if (it == m_wardrobe.end()) return false;
    // Only the map entry goes. The item passed in may be the wardrobe's own copy, and that stays
    // in m_wardrobeCopies.
    m_wardrobe.erase(it);
    broadcastWardrobeChanged();
    return true;
}

void ShopItemManager::removeBasketItemsFromWardrobe() {
    // Collected first, because removeFromWardrobe erases from the map that this loop walks.
    // Listeners are told once per removed item.
    std::vector<ShopItem*> worn;
    for (const auto& [id, item] : m_wardrobe)
        if (m_basket.count(id)) worn.push_back(item);
    for (ShopItem* item : worn) (void)removeFromWardrobe(item);
}

bool ShopItemManager::addToShoppingBasket(const ShopItem* item, int replacedId) {
    if (!item) return false;
    // The replaced item leaves the basket even when the new one is already in it and the answer is
    // false.
    if (replacedId != noReplacedItemId) m_basket.erase(replacedId);
    if (m_basket.count(item->id)) return false;
    m_basket[item->id] = std::make_unique<ShopItem>(*item);
    return true;
}

bool ShopItemManager::removeFromShoppingBasket(const ShopItem* item) {
    return item && m_basket.erase(item->id) != 0;
}

void ShopItemManager::removeFromShoppingBasket(const std::vector<int>& ids) {
    for (int id : ids) m_basket.erase(id);
}

void ShopItemManager::clearBasket() {
    m_basket.clear();
}

void ShopItemManager::clearWardrobeAndBasket() {
    // The map of plain pointers is emptied before the copies are destroyed. No wardrobe
    // notification is sent.
    m_wardrobe.clear();
    m_wardrobeCopies.clear();
    clearBasket();
}

WardrobeMap ShopItemManager::getShoppingBasket() const {
    WardrobeMap basket;
    // The basket still owns the items, so each pointer lasts only until its item is removed.
    for (const auto& [id, item] : m_basket) basket[id] = item.get();
    return basket;
}

// Picture queue.

void ShopItemManager::queueRequest(RestImage* image, engine::HttpRequest* request) {
    if (!image || !request) return;
    // The same picture with the same URL is queued once; with another URL it gets a second entry.
    // Nothing is sent from here, that takes loadNextBufferedImage.
    for (const auto& entry : m_requestQueue)
        if (entry->image.get() == image && entry->request && entry->request->getUrl() == request->getUrl())
            return;
    auto entry = std::make_unique<Entry>();
    entry->image = image;
    entry->request = request;
    m_requestQueue.push_back(std::move(entry));
}

void ShopItemManager::loadNextBufferedImage() {
    if (m_requestQueue.empty() || !m_requestQueue.front()->request) return;
    // The request stays at the front while it runs, which is how handleImageLoaded recognises its
    // completion.
    engine::HttpClient::getInstance()->send(m_requestQueue.front()->request.get());
}

void ShopItemManager::handleImageLoaded(engine::HttpClient*, engine::HttpResponse* response) {
    if (m_abortLoadingImages || m_requestQueue.empty() || !response) return;
    // A completion of a request no longer at the front (the queue was cleared) answers nobody.
    if (response->getHttpRequest() != m_requestQueue.front()->request.get()) return;
    // Picture, request and manager are held by references of their own, because the callbacks
    // below may clear the queue and destroy the entry.
    engine::RefPtr<RestImage> image = m_requestQueue.front()->image;
    engine::RefPtr<engine::HttpRequest> request = m_requestQueue.front()->request;
    engine::RefPtr<ShopItemManager> self(this);
    image->setisBusy(false);
    image->stopSpinner();
    engine::Texture2D* texture = image->getTextureFromData(response);
    // Looked up again, since getTextureFromData may have led to a cleared or refilled queue;
    // without this the pop below could remove another picture's request.
    const bool front = !m_requestQueue.empty() && m_requestQueue.front()->request == request;
    // A decoded picture is buffered under its URL even if its entry has left the queue meanwhile.
    if (texture) addTextureWithUrlToBuffer(texture, image->getUrl());
    // A delivered body leaves the queue even when it held no picture; a failed transfer stays
    // queued and has been told to the picture's delegate as an error.
    if (response->isSucceed()) {
        // Popped before the picture is told, so its callback already finds the next request at the
        // front.
        if (front) popLastRequest();
        image->handleImageLoaded();
    }
    // A queue emptied by the picture's delegate starts again from the picture that refills it; a
    // failed front waits for its row to clear the queue rather than being sent again at once.
    if (!front || !response->isSucceed()) return;
    loadNextBufferedImage();
}

void ShopItemManager::clearBufferedImageLoaderQueue() {
    // While the flag is set handleImageLoaded returns at once, so a completion raised by
    // destroying the entries can't touch the half-cleared queue.
    m_abortLoadingImages = true;
    m_requestQueue.clear();
    m_abortLoadingImages = false;
}

engine::HttpRequest* ShopItemManager::getTopRequest() const {
    // The queue keeps ownership; the pointer may end with the next pop or clear.
    return m_requestQueue.empty() ? nullptr : m_requestQueue.front()->request.get();
}

RestImage* ShopItemManager::getTopRestImage() const {
    return m_requestQueue.empty() ? nullptr : m_requestQueue.front()->image.get();
}
