// The shop model against the web-API simulator over TLS: the shared client, its worker and the
// main-thread delivery, with nothing replaced.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShopTestSupport.h"
#include "engine/Sprite.h"
#include "records/RestShopCategories.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "rest/RestImageDelegate.h"
#include "rest/RestNotificationCenter.h"

using namespace shoptest;
using RestStructDefinition::ShopItem;

namespace {

// Runs the shop model's queries, wardrobe, basket, listener list and picture queue, and checks
// what it caches, tells and requests. A typical server test starts a query, lets waitFor run until
// a listener has recorded the expected event, then compares the model's state with the requests
// the simulator saw. Wardrobe, basket and fan-out tests need no reply, as those calls notify
// before they return. The fixtures share one model, so listeners are added in SetUp and taken out
// in TearDown, and tests that reset the model add theirs again. Where something must not happen,
// extra frames run before the check so that a late event would show.
ShopItem makeItem(int id, int category, int price, int gold) {
    ShopItem item;
    item.id = id;
    item.item_category_id = category;
    item.name = "item " + std::to_string(id);
    item.price = price;
    // The fourth argument lands in diamonds, the field behind getShoppingBasketTotalGold, while
    // price feeds getShoppingBasketTotalPrice.
    item.diamonds = gold;
    return item;
}

// Carries no behaviour. Its address serves as the owner under which a callback is registered, and
// by which removeAllObservers finds it again.
class Observer : public engine::Ref {};

// Returns the ids in the map's own order. The tables compare whole vectors, so an expected list
// must be in that order too, which is ascending: {11, 20}, not {20, 11}.
std::vector<int> keys(const WardrobeMap& map) {
    std::vector<int> ids;
    for (const auto& entry : map) ids.push_back(entry.first);
    return ids;
}

class ShopModelTest : public ShopTest {
  protected:
    void SetUp() override {
        ShopTest::SetUp();
        model()->addListener(&listener);
    }
    void TearDown() override {
        // The model holds a plain pointer to this member, so it is withdrawn while the fixture
        // still exists. Some tests have already removed it by now, so removing an absent listener
        // has to be harmless.
        model()->removeListener(&listener);
        ShopTest::TearDown();
    }
    // The reply alone does not fill the cache that getShopConsumableCategory reads;
    // getShopConsumables(true) builds it, so it must come after the wait. The wait expects a count
    // of exactly 1, so call this once per recording. A failed ASSERT here leaves only the helper,
    // not the test that called it.
    void loadCategories() {
        model()->queryShopCategories();
        ASSERT_TRUE(waitFor([&] { return listener.count("shopCategories") == 1; }));
        model()->getShopConsumables(true);
    }
    void loadTableCategories() {
        // A separate listener counts from zero whatever the fixture's listener has already
        // recorded. It lives on the stack and is therefore removed before the helper returns.
        RecordingListener own;
        model()->addListener(&own);
        model()->queryTableCategories();
        ASSERT_TRUE(waitFor([&] { return own.count("tableCategories") == 1; }));
        model()->removeListener(&own);
    }
    RecordingListener listener;
};

TEST_F(ShopModelTest, TheCacheOrdersCategoriesByNameAndKeepsTheLaterRecordOfAPair) {
    loadCategories();
    // Indexes run from the end of the name order: 0 gives Power, 2 gives Clothes, and 3 is past
    // the three level-1 names and gives null.
    auto* last = model()->getShopConsumableCategory(0u);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->category.lvl1, "Power");
    ASSERT_NE(model()->getShopConsumableCategory(2u), nullptr);
    EXPECT_EQ(model()->getShopConsumableCategory(2u)->category.lvl1, "Clothes");
    EXPECT_EQ(model()->getShopConsumableCategory(3u), nullptr);
    auto* clothes = model()->getShopConsumableCategory(std::string("Clothes"));
    ASSERT_NE(clothes, nullptr);
    EXPECT_EQ(clothes->category.id, 3);  // the first record of the level-1 name
    ASSERT_EQ(clothes->subCategories.size(), 2u);
    EXPECT_EQ(clothes->subCategories.begin()->first, "Hats");
    // Clothes itself answers with id 3, from its first record, while the Shirts entry holds id 6.
    // The id to query with is therefore the subcategory's, not the parent's.
    EXPECT_EQ(clothes->subCategories.at("Shirts")->category.id, 6);

    model()->queryShopCategoryItems(clothes->subCategories.at("Shirts")->category.id);
    ASSERT_TRUE(waitFor([&] { return listener.count("items") == 1; }));
    ASSERT_EQ(requestsTo("shop/getShopItems").size(), 1u);
    EXPECT_NE(requestsTo("shop/getShopItems").front().path.find("shop/getShopItems/6"), std::string::npos);
    // The recorded text holds the subcategory id and then the number of items: five items for
    // subcategory 6.
    EXPECT_EQ(listener.heard.back(), "items 6 5");
    ASSERT_NE(model()->getSubCatItems(6), nullptr);
    // Items are cached under the id that was asked for, so the parent category 3 stays empty.
    EXPECT_EQ(model()->getSubCatItems(3), nullptr);
}

TEST_F(ShopModelTest, OwnedItemsArriveAtPriceZero) {
    // Ownership is matched by id and must be known before the reply arrives, since the price is
    // zeroed on arrival. 301 is not owned and keeps its 1000.
    const ShopItem owned = makeItem(302, 3, 1500, 0);
    model()->addToOwnedItems(&owned);
    model()->queryShopCategoryItems(6);
    ASSERT_TRUE(waitFor([&] { return model()->getSubCatItems(6) != nullptr; }));
    for (const ShopItem& item : model()->getSubCatItems(6)->items) {
        if (item.id == 302) {
            EXPECT_EQ(item.price + item.diamonds, 0);
        }
        if (item.id == 301) {
            EXPECT_EQ(item.price, 1000);
        }
    }
}

// Two ways to get no items: an HTML page in place of the answer for subcategory 6, which otherwise
// has items, and a proper answer for 21 that is empty.
struct FailedItemsCase {
    const char* name;
    int subCategory;
    bool html;
};

class ShopModelFailedItems : public ShopModelTest, public testing::WithParamInterface<FailedItemsCase> {};

TEST_P(ShopModelFailedItems, CacheNothingAndTellOnlyTheReceipt) {
    if (GetParam().html)
        api.simulator().failRoute("shop/getShopItems", failure(webapisim::FailureKind::HtmlPage));
    model()->queryShopCategoryItems(GetParam().subCategory);
    ASSERT_TRUE(waitFor([&] { return listener.count("received") == 1; }));
    // The receipt is told even when there is nothing to show. A few more frames give a wrong
    // "items" event the time to appear.
    frames(3);
    EXPECT_EQ(listener.count("items"), 0);
    EXPECT_EQ(model()->getSubCatItems(GetParam().subCategory), nullptr);
    // Asking again reaches the server again.
    api.simulator().clearFailures();
    // Had the failure been cached as a result, no second request would go out. The page case now
    // gets real items and the empty case is empty again, but both raise the receipt count to 2.
    model()->queryShopCategoryItems(GetParam().subCategory);
    ASSERT_TRUE(waitFor([&] { return listener.count("received") == 2; }));
    EXPECT_EQ(requestsTo("shop/getShopItems").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Replies, ShopModelFailedItems,
                         testing::Values(FailedItemsCase{"html page", 6, true},
                                         FailedItemsCase{"empty", 21, false}));

// The wardrobe and the basket.

enum class Op { Wear, TakeOff, TakeOffBasketItems, BasketTwice };

// One operation on a prepared wardrobe. replacedIn is the value of the in-out argument before the
// call and replacedOut the value after it; notifications counts only what the operation itself
// causes.
struct WardrobeCase {
    const char* name;
    std::vector<int> worn;  // put on first, unowned ones into the basket as the shop does
    Op op;
    int item;
    int replacedIn;
    bool result;
    int replacedOut;
    std::vector<int> wardrobe;
    std::vector<int> basket;
    int notifications;
};

class ShopWardrobe : public ShopModelTest, public testing::WithParamInterface<WardrobeCase> {
  protected:
    // Returns a pointer into items, valid as long as the fixture lives and the vector is not
    // resized.
    const ShopItem* catalogue(int id) {
        for (const ShopItem& item : items)
            if (item.id == id) return &item;
        return nullptr;
    }
    // 10 and 11 share category 1, so one displaces the other. 20 costs only gold and adds nothing
    // to the chip total. 30 is the item the test marks as owned, so it never enters the basket.
    std::vector<ShopItem> items{makeItem(10, 1, 100, 0), makeItem(11, 1, 200, 1), makeItem(20, 2, 0, 3),
                                makeItem(30, 3, 0, 0)};
};

TEST_P(ShopWardrobe, PutsOnTakesOffAndFillsTheBasket) {
    const WardrobeCase& c = GetParam();
    const ShopItem owned = *catalogue(30);
    // Must precede the dressing loop, which asks getItemIsOwned to decide what goes into the
    // basket.
    model()->addToOwnedItems(&owned);
    for (int id : c.worn) {
        int replaced = ShopItemManager::noReplacedItemId;
        ASSERT_TRUE(model()->addToWardrobe(catalogue(id), replaced));
        if (!model()->getItemIsOwned(id)) {
            // replaced now holds the id that addToWardrobe displaced, or none, so the basket can
            // drop the same item that the wardrobe dropped.
            ASSERT_TRUE(model()->addToShoppingBasket(catalogue(id), replaced));
        }
    }
    // Dressing has notified too; clearing here keeps those events out of c.notifications.
    listener.heard.clear();
    const ShopItem* item = catalogue(c.item);
    int replaced = c.replacedIn;
    bool result = false;
    switch (c.op) {
        case Op::Wear:
            result = model()->addToWardrobe(item, replaced);
            // The basket follows only a successful change of clothes. For an item already worn,
            // addToWardrobe returns false and the basket is left as it was.
            if (result && !model()->getItemIsOwned(item->id)) {
                EXPECT_TRUE(model()->addToShoppingBasket(item, replaced));
            }
            break;
        case Op::TakeOff:
            result = model()->removeFromWardrobe(item);
            break;
        case Op::TakeOffBasketItems:
            model()->removeBasketItemsFromWardrobe();
            result = true;
            break;
        case Op::BasketTwice:
            EXPECT_TRUE(model()->addToShoppingBasket(item, ShopItemManager::noReplacedItemId));
            // The second add of the same id is refused, and the basket still holds it once.
            result = model()->addToShoppingBasket(item, ShopItemManager::noReplacedItemId);
            break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(replaced, c.replacedOut);
    EXPECT_EQ(keys(model()->getWardrobe()), c.wardrobe);
    EXPECT_EQ(keys(model()->getShoppingBasket()), c.basket);
    EXPECT_EQ(listener.count("wardrobe"), c.notifications);
    // Only price is summed, in a wide type: a basket of {10, 20} gives 100 + 0 = 100 chips.
    long long chips = 0;
    for (int id : c.basket) chips += catalogue(id)->price;
    EXPECT_EQ(model()->getShoppingBasketTotalPrice(), chips);
}

constexpr int kNone = ShopItemManager::noReplacedItemId;

// In "same category", wearing 11 over 10 sets replaced to 10, and the basket call then swaps 10
// for 11. In "replaced id in", 20 is passed in and 10 comes out: both leave the basket, yet 20
// stays worn. "worn already" returns false with the item's own id in replaced. Taking clothes off
// leaves the basket alone, so "take off" still lists 10 there, and "basket items off" keeps the
// owned 30 on.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopWardrobe,
    testing::Values(
        WardrobeCase{"first", {}, Op::Wear, 10, kNone, true, kNone, {10}, {10}, 1},
        WardrobeCase{"same category", {10}, Op::Wear, 11, kNone, true, 10, {11}, {11}, 1},
        WardrobeCase{"worn already", {10}, Op::Wear, 10, kNone, false, 10, {10}, {10}, 0},
        WardrobeCase{"other category", {10}, Op::Wear, 20, kNone, true, kNone, {10, 20}, {10, 20}, 1},
        WardrobeCase{"replaced id in", {10, 20}, Op::Wear, 11, 20, true, 10, {11, 20}, {11}, 1},
        WardrobeCase{"owned replaces", {10}, Op::Wear, 30, kNone, true, kNone, {10, 30}, {10}, 1},
        WardrobeCase{"take off", {10, 20}, Op::TakeOff, 10, kNone, true, kNone, {20}, {10, 20}, 1},
        WardrobeCase{"take off unworn", {10}, Op::TakeOff, 20, kNone, false, kNone, {10}, {10}, 0},
        WardrobeCase{
            "basket items off", {10, 30}, Op::TakeOffBasketItems, 10, kNone, true, kNone, {30}, {10}, 1},
        WardrobeCase{"basket twice", {}, Op::BasketTwice, 20, kNone, false, kNone, {}, {20}, 0}));

// Callers may hold a pointer obtained from getWardrobe while they take that item off, so removal
// must not free the copy.
TEST_F(ShopModelTest, AWardrobeCopyStaysReadableAfterItIsTakenOff) {
    const ShopItem hat = makeItem(10, 1, 100, 0);
    int replaced = kNone;
    ASSERT_TRUE(model()->addToWardrobe(&hat, replaced));
    ShopItem* worn = model()->getWardrobe().at(10);
    ASSERT_TRUE(model()->removeFromWardrobe(worn));
    // The hat was only worn and never put in the basket, so there is nothing to remove and the
    // call reports false.
    EXPECT_FALSE(model()->removeFromShoppingBasket(worn));
    EXPECT_EQ(worn->name, "item 10");  // under asan: still the wardrobe's memory
    model()->clearWardrobeAndBasket();
    EXPECT_TRUE(model()->getWardrobe().empty());
}

// The prices add up to 4000000000, beyond INT_MAX, and are clamped rather than wrapped to a
// negative number. The gold, 2000000000 + 5, still fits and must come out exact.
TEST_F(ShopModelTest, TotalsAreSummedWideAndClamped) {
    const ShopItem a = makeItem(1, 1, 2000000000, 2000000000);
    const ShopItem b = makeItem(2, 2, 2000000000, 5);
    ASSERT_TRUE(model()->addToShoppingBasket(&a, kNone));
    ASSERT_TRUE(model()->addToShoppingBasket(&b, kNone));
    EXPECT_EQ(model()->getShoppingBasketTotalPrice(), INT_MAX);
    EXPECT_EQ(model()->getShoppingBasketTotalGold(), 2000000005);
}

// Telling the listeners.

/// A listener that removes listeners of the model when it hears of a wardrobe change.
class RemovingListener : public RecordingListener {
  public:
    std::vector<ShopItemManagerListener*> toRemove;
    void handleWardrobeChanged(WardrobeMap wardrobe) override {
        // Recording comes first, so a listener that removes itself still counts the notification
        // it is handling.
        RecordingListener::handleWardrobeChanged(wardrobe);
        for (auto* l : toRemove) ShopItemManager::sharedShopItemManager()->removeListener(l);
        // Emptied so that the removals happen during the first notification only.
        toRemove.clear();
    }
};

// The expected counts follow from the order of registration, 0, 1, 2. Whoever was told before the
// removal keeps its 1; a removed listener whose turn had not come gets 0.
struct FanOutCase {
    const char* name;
    int remover;                 // index of the listener that removes
    std::vector<int> removed;    // indexes it removes
    std::vector<int> toldFirst;  // how often each was told
};

class ShopFanOut : public ShopModelTest, public testing::WithParamInterface<FanOutCase> {};

TEST_P(ShopFanOut, ListenersRemovedDuringANotificationAreSkippedOthersToldOnce) {
    // Leaves just the three local listeners in the round, so the indexes of the case match the
    // order of notification.
    model()->removeListener(&listener);
    RemovingListener ls[3];
    for (auto& l : ls) model()->addListener(&l);
    // The pointers lead into a fixed array and stay valid for the whole test.
    for (int i : GetParam().removed) ls[GetParam().remover].toRemove.push_back(&ls[i]);
    const ShopItem hat = makeItem(10, 1, 100, 0);
    int replaced = kNone;
    ASSERT_TRUE(model()->addToWardrobe(&hat, replaced));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ls[i].count("wardrobe"), GetParam().toldFirst[i]) << i;
    // Takes out whatever the case left registered before the array is destroyed; for those already
    // removed this does nothing.
    for (auto& l : ls) model()->removeListener(&l);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopFanOut,
                         testing::Values(FanOutCase{"itself first", 0, {0}, {1, 1, 1}},
                                         FanOutCase{"itself middle", 1, {1}, {1, 1, 1}},
                                         FanOutCase{"a later one", 0, {2}, {1, 1, 0}},
                                         FanOutCase{"an earlier one", 2, {0}, {1, 1, 1}},
                                         FanOutCase{"all", 1, {0, 1, 2}, {1, 1, 0}}));

TEST_F(ShopModelTest, ADestroyedListenerLeavesTheModel) {
    {
        RecordingListener shortLived;
        model()->addListener(&shortLived);
        // Registered twice on purpose: destruction has to clear out both registrations, or the
        // next notification would reach a dead object.
        model()->addListener(&shortLived);
    }
    const ShopItem hat = makeItem(10, 1, 100, 0);
    int replaced = kNone;
    ASSERT_TRUE(model()->addToWardrobe(&hat, replaced));
    // The one left is the fixture's own listener.
    EXPECT_EQ(model()->getListenerCount(), 1u);
}

// Table gifts.

TEST_F(ShopModelTest, SilentTableLoadCountsEmptyAndFailingCategoriesAndTheHelperLeaves) {
    api.simulator().failRoute("shop/getShopItems/22", failure(webapisim::FailureKind::ErrorCode));
    // Needs no table categories loaded beforehand. It registers a helper of its own, which makes
    // the listener count 2 until the load is over.
    model()->loadTableItemsSilent();
    EXPECT_EQ(model()->getListenerCount(), 2u);
    ASSERT_TRUE(waitFor([&] { return model()->tableItemsLoaded; }));
    // A category that fails or is empty still counts as answered, or the load would never finish.
    // With 22 failing, two of the three gifts arrive.
    EXPECT_EQ(listener.heard.back(), "tableItems 2");
    EXPECT_EQ(model()->getPendingTableCategories(), 0);
    EXPECT_EQ(model()->getListenerCount(), 1u);  // the helper has left (and is freed: asan)
    EXPECT_EQ(model()->getTableGiftWithId(2002).name, "Lemonade");
    // An unknown id yields an item with id 0 instead of an error.
    EXPECT_EQ(model()->getTableGiftWithId(9).id, 0);
}

TEST_F(ShopModelTest, OverlappingTablePullsKeepEachGiftOnce) {
    loadTableCategories();
    model()->queryAllTableItems();
    model()->queryAllTableItems();
    // The second pull starts the count over at three categories rather than adding up to six.
    EXPECT_EQ(model()->getPendingTableCategories(), 3);
    ASSERT_TRUE(waitFor([&] { return listener.count("tableItems") == 1; }));
    frames(10);
    // Completion can be told while replies of the other pull are still on their way. Waiting for
    // all six requests, then running more frames, lets those replies arrive and shows that they
    // neither add gifts twice nor notify again.
    ASSERT_TRUE(waitFor([&] { return requestsTo("shop/getShopItems").size() == 6; }));
    frames(10);
    EXPECT_EQ(listener.count("tableItems"), 1);
    EXPECT_EQ(model()->getTableGifts()->items.size(), 3u);
}

TEST_F(ShopModelTest, APullWithoutCategoriesCompletesAtOnce) {
    // The pull takes its categories from the session values, so an empty record placed here leaves
    // it nothing to ask for. With no reply to wait for, the listener is told within the call
    // itself.
    SessionValues::sharedSessionValues()->tableCategories =
        engine::RefPtr<RestShopCategories>::adopt(RestShopCategories::create());
    model()->queryAllTableItems();
    EXPECT_TRUE(model()->tableItemsLoaded);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"tableItems 0"});
}

TEST_F(ShopModelTest, SubCategoryAndTablePullsTakeOnlyTheirOwnReplies) {
    loadTableCategories();
    // Both pulls use the same route, so their replies must be told apart. Each order is tried, as
    // either pull could otherwise claim the other's reply.
    for (bool subFirst : {true, false}) {
        SCOPED_TRACE(subFirst);
        listener.heard.clear();
        // Together with the emptied recording, the reset lets the second round wait for counts of
        // 1 again.
        model()->resetForTests();
        model()->addListener(&listener);
        if (subFirst) model()->queryShopCategoryItems(6);
        model()->queryAllTableItems();
        if (!subFirst) model()->queryShopCategoryItems(6);
        ASSERT_TRUE(
            waitFor([&] { return listener.count("tableItems") == 1 && listener.count("items") == 1; }));
        // Three table replies came in over the same route, but the receipt belongs to the
        // subcategory query alone.
        EXPECT_EQ(listener.count("received"), 1);
        EXPECT_EQ(model()->getTableGifts()->items.size(), 3u);
        EXPECT_EQ(model()->getSubCatItems(6)->items.size(), 5u);
        EXPECT_EQ(model()->getSubCatItems(20), nullptr);
    }
}

// Retries, previews and the reset.

struct RetryCase {
    const char* name;
    const char* route;
    webapisim::FailureKind kind;
};

class ShopRetries : public ShopModelTest, public testing::WithParamInterface<RetryCase> {};

TEST_P(ShopRetries, FailedRepliesAreAskedForAgainUntilOneSucceeds) {
    // The route fails twice and then answers, which makes three requests in all.
    api.simulator().failRoute(GetParam().route, failure(GetParam().kind, 500, 2));
    const std::string route = GetParam().route;
    if (route == "shop/shopCategories")
        model()->queryShopCategories();
    else if (route == "shop/getEquippedItems")
        model()->queryEquippedItems();
    else
        model()->queryAvatarImageUpdate();
    const char* told = route == "shop/shopCategories"     ? "shopCategories"
                       : route == "shop/getEquippedItems" ? "equipped"
                                                          : "preview";
    ASSERT_TRUE(waitFor([&] { return listener.count(told) == 1; }));
    EXPECT_EQ(requestsTo(route).size(), 3u);
    // A repeat comes about a second after a failure, so a frame count of a second and a half would
    // reveal one still scheduled after the success.
    frames(90);
    EXPECT_EQ(listener.count(told), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ShopRetries,
    testing::Values(RetryCase{"categories", "shop/shopCategories", webapisim::FailureKind::ErrorCode},
                    RetryCase{"categories closed", "shop/shopCategories",
                              webapisim::FailureKind::CloseConnection},
                    RetryCase{"equipped", "shop/getEquippedItems", webapisim::FailureKind::ErrorCode},
                    RetryCase{"preview", "user/avatar", webapisim::FailureKind::ErrorCode}));

TEST_F(ShopModelTest, ARetryWaitsASecondAndStopObservingCancelsIt) {
    api.simulator().failRoute("shop/shopCategories", failure(webapisim::FailureKind::ErrorCode));
    auto replies = engine::RefPtr<Observer>::adopt(new Observer());
    int heard = 0;
    // Observes the raw reply, since the model's listeners hear nothing of a failed one. This marks
    // the moment from which the delay is measured.
    RestNotificationCenter::sharedNotificationCenter()->observe<getType::ShopCategories>(
        replies.get(), [&](RestShopCategories*) { ++heard; });
    model()->queryShopCategories();
    ASSERT_TRUE(waitFor([&] { return heard == 1; }));
    frames(30);  // half a second after the failed reply: no repeat yet
    EXPECT_EQ(requestsTo("shop/shopCategories").size(), 1u);
    // The callback refers to a local variable, so it is withdrawn before the test ends.
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(replies.get());
    model()->stopObserving();
    // Two seconds' worth of frames, well past the delay, so a repeat that had survived would have
    // been sent.
    frames(120);
    EXPECT_EQ(requestsTo("shop/shopCategories").size(), 1u);
}

TEST_F(ShopModelTest, EquippedItemsAreToldInReplyOrderThenAPreviewIsAsked) {
    model()->queryEquippedItems();
    // The preview is the last step of the chain: the equipped items are in place by then, and no
    // separate preview call was made.
    ASSERT_TRUE(waitFor([&] { return listener.count("preview") == 1; }));
    ASSERT_EQ(model()->getEquippedItems()->size(), 2u);
    // 401 before 301 is the order of the reply; sorting by id would turn it round.
    EXPECT_EQ(model()->getEquippedItems()->at(0)->id, 401);
    EXPECT_EQ(model()->getEquippedItems()->at(1)->id, 301);
}

TEST_F(ShopModelTest, OnlyTheNewestPreviewIsToldAndASaveIsNeverTakenForOne) {
    const ShopItem hat = makeItem(401, 4, 800, 0);
    const ShopItem shirt = makeItem(301, 3, 1000, 0);
    int replaced = kNone;
    model()->queryAvatarImageUpdate();
    ASSERT_TRUE(model()->addToWardrobe(&hat, replaced));
    // Each preview is asked for with different clothes on, which makes the earlier ones outdated
    // while they may still be under way.
    model()->queryAvatarImageUpdate();
    ASSERT_TRUE(model()->addToWardrobe(&shirt, replaced));
    (void)RestCommunication::sharedRestCommunication()->sendUserAvatar({401, 301}, true);
    model()->queryAvatarImageUpdate();
    // Three previews and one save share this route. All four must have been sent before the count
    // of previews told means anything.
    ASSERT_TRUE(waitFor([&] { return requestsTo("user/avatar").size() == 4; }));
    ASSERT_TRUE(waitFor([&] { return listener.count("preview") == 1; }));
    frames(20);
    EXPECT_EQ(listener.count("preview"), 1);
    // The path names both 301 and 401, so the preview told is the one asked for after the second
    // item was put on.
    EXPECT_EQ(listener.heard.back(), "preview /images/avatar/preview/1001_301_401.png");
}

TEST_F(ShopModelTest, HardResetForgetsTheSessionsShopButKeepsGiftsAndCategories) {
    loadCategories();
    loadTableCategories();
    model()->queryAllTableItems();
    ASSERT_TRUE(waitFor([&] { return model()->tableItemsLoaded; }));
    model()->queryShopCategoryItems(6);
    ASSERT_TRUE(waitFor([&] { return model()->getSubCatItems(6) != nullptr; }));
    const ShopItem hat = makeItem(10, 1, 100, 0);
    int replaced = kNone;
    ASSERT_TRUE(model()->addToWardrobe(&hat, replaced));
    ASSERT_TRUE(model()->addToShoppingBasket(&hat, replaced));
    model()->addToOwnedItems(&hat);

    model()->hardReset();
    // The reset drops listeners as well, so whoever wants to hear more must register again.
    EXPECT_EQ(model()->getListenerCount(), 0u);
    EXPECT_TRUE(model()->getWardrobe().empty());
    EXPECT_EQ(model()->getShoppingBasketSize(), 0u);
    EXPECT_FALSE(model()->getItemIsOwned(10));
    EXPECT_EQ(model()->getSubCatItems(6), nullptr);
    // The cache built from the categories is gone, but the categories are kept, so
    // getShopConsumables(true) below rebuilds its three entries without a new reply.
    EXPECT_EQ(model()->getShopConsumableCategory(0u), nullptr);
    EXPECT_TRUE(model()->tableItemsLoaded);
    EXPECT_EQ(model()->getTableGifts()->items.size(), 3u);
    EXPECT_NE(model()->getShopCategories(), nullptr);
    EXPECT_EQ(model()->getShopConsumables(true).size(), 3u);
    // Restores the registration that SetUp made.
    model()->addListener(&listener);
}

// The picture queue.

class RecordingImageDelegate : public RestImageDelegate {
  public:
    // The delegate is a member of the fixture, which decides its lifetime, so counting references
    // would have no effect.
    void delegateRetain() override {}
    void delegateRelease() override {}
    bool handleRestImageLoaded(RestImage*) override {
        ++loaded;
        return true;
    }
    void handleRestImageLoadingError(RestImage*, engine::HttpResponse*) override { ++errors; }
    int loaded = 0;
    int errors = 0;
};

class ShopPictureQueue : public ShopModelTest {
  protected:
    void TearDown() override {
        holder->removeAllChildrenWithCleanup(true);  // stops the spinners of pictures left loading
        ShopModelTest::TearDown();
    }
    // Passes the model as the buffered loader, which sends the picture's download through the
    // model's queue. The holder keeps the image alive for the length of the test.
    RestImage* makePicture() {
        engine::Sprite* placeholder = engine::Sprite::create("404.png");
        RestImage* image = RestImage::createWithImageProxyCallbackTargetAndBufferedImageLoader(
            placeholder, &delegate, model());
        holder->addChild(image);
        return image;
    }
    engine::RefPtr<engine::Node> holder{engine::Node::create()};
    RecordingImageDelegate delegate;
    std::string base() { return api.simulator().baseAddress(); }
};

TEST_F(ShopPictureQueue, ADuplicateIsDroppedAndTheBufferServesItAgain) {
    RestImage* first = makePicture();
    RestImage* second = makePicture();
    first->loadImageAtURL(base(), "/images/items/301.png", false);
    second->loadImageAtURL(base(), "/images/items/302.png", false);
    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    request->setUrl(second->getUrl());
    // The same picture and address are already waiting, so the queue stays at two entries.
    model()->queueRequest(second, request.get());
    EXPECT_EQ(model()->getQueueSize(), 2u);
    ASSERT_TRUE(waitFor([&] { return delegate.loaded == 2; }));
    EXPECT_EQ(model()->getQueueSize(), 0u);
    EXPECT_EQ(model()->getBufferSize(), 2u);
    RestImage* third = makePicture();
    third->loadImageAtURL(base(), "/images/items/301.png", false);
    // There is no wait here: a picture found in the buffer is delivered inside loadImageAtURL, and
    // the request count stays at two.
    EXPECT_EQ(delegate.loaded, 3);
    EXPECT_EQ(requestsTo("/images/items/").size(), 2u);
}

TEST_F(ShopPictureQueue, AFailedTransferKeepsTheFrontForItsRowToClear) {
    RestImage* missing = makePicture();
    missing->loadImageAtURL(base(), "/images/items/999.png", false);
    ASSERT_TRUE(waitFor([&] { return delegate.errors >= 1; }));
    // A failed entry is not taken off the queue by the model. It stays in front until someone
    // clears it, so the code handling the error has to do that.
    EXPECT_EQ(model()->getTopRestImage(), missing);
    model()->clearBufferedImageLoaderQueue();
    frames(10);
    EXPECT_EQ(model()->getQueueSize(), 0u);
}

TEST_F(ShopPictureQueue, ACompletionAfterAClearIsIgnored) {
    RestImage* first = makePicture();
    first->loadImageAtURL(base(), "/images/items/301.png", false);
    // Empties the queue while the first transfer may still be running. Its completion can then
    // arrive when 302 is at the front and must not be credited to that picture.
    model()->clearBufferedImageLoaderQueue();
    RestImage* next = makePicture();
    next->loadImageAtURL(base(), "/images/items/302.png", false);
    ASSERT_TRUE(waitFor([&] { return delegate.loaded == 1; }));
    frames(20);
    // Only the second picture is delivered. A late completion of 301 neither raises this count nor
    // causes 302 to be requested twice.
    EXPECT_EQ(delegate.loaded, 1);
    EXPECT_TRUE(next->getIsImageLoaded());
    EXPECT_EQ(requestsTo("/images/items/302.png").size(), 1u);
    EXPECT_EQ(model()->getQueueSize(), 0u);
}

}  // namespace
