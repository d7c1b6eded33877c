#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AndroidGameCallback.h"
#include "ScreensTestSupport.h"
#include "ShopTestSupport.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "engine/TouchDispatcher.h"
#include "popups/MessageBoxPopup.h"
#include "shop/AvatarShopCellCategoryItem.h"
#include "shop/AvatarShopCellCategoryItemDetail.h"
#include "shop/AvatarShopScreen.h"
#include "shop/AvatarShopScreenCompletionHandler.h"
#include "shop/BuyChipsAndGoldScreen.h"
#include "shop/BuyChipsButtonLayout.h"
#include "shop/DynamicTableDataSourceAvatarShopCellCategoryItemDetail.h"
#include "shop/NotEnoughChipsGoldPopup.h"
#include "shop/PurchaseButton.h"
#include "standin/JvmTestHost.h"

using namespace shoptest;
using standin::JvmTestHost;

namespace {

/// The screen that pushes the avatar shop.
class HostScreen : public ZelvaroScreen, public AvatarShopScreenCompletionHandler {
  public:
    HostScreen() { setScreenName("Host"); }
    // The interface demands this method, but these tests do not use the shop's result.
    void handleAvatarShopReturned(bool) override {}
};

/// The platform bridge of the device, with one more touch on the same button delivered while the
/// purchase call is being made.
class TouchDuringPurchase : public screenstest::RecordingGameCallback {
  public:
    engine::RefPtr<Zelvaro::AndroidGameCallback> android{Zelvaro::AndroidGameCallback::create()};
    // World position of the second touch. The test fills it in once the store is open, since the
    // button has no place on the screen before that.
    engine::Point point;
    std::vector<iapObjectDescription> getIAPObjects() override { return android->getIAPObjects(); }
    // The touch is dispatched by hand, so it is handled inside the running purchase call and not
    // in a later frame. A button that accepted it would enter this method again; the real call is
    // passed on only afterwards, so each accepted tap would leave its own record.
    void purchaseIAPItem(std::string product, unsigned userId) override {
        auto* touches = engine::TouchDispatcher::getInstance();
        touches->injectTouchBegan(2, point);
        touches->dispatchQueuedTouches();
        touches->injectTouchEnded(2, point);
        touches->dispatchQueuedTouches();
        android->purchaseIAPItem(std::move(product), userId);
    }
};

// Gives 32 hexadecimal digits. A new key for each test means that no fixed key has to stand in the
// code.
std::string randomKey() {
    std::random_device random;
    std::string key;
    for (int i = 0; i < 32; ++i) key += "0123456789abcdef"[random() % 16];
    return key;
}

/// The avatar shop's player (1001) against the web-API simulator, the Java stand-in as the platform
/// (offers scripted, purchases recorded) and the stand-in's settlement with the simulator.
class PurchaseTest : public ShopTest {
  protected:
    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_NE(JvmTestHost::vm(), nullptr);
        // Comes before the offers are added, so that calls and scripts from an earlier test cannot
        // mix with this one.
        JvmTestHost::reset();
        android = engine::RefPtr<Zelvaro::AndroidGameCallback>(Zelvaro::AndroidGameCallback::create());
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(android.get());
        // The simulator sells two products. The third offer below is missing here on purpose: the
        // store shows it, but the settlement must refuse it.
        ASSERT_TRUE(api.simulator().state().replaceSection(
            "products", R"({"chips.5000": {"chips": 5000}, "gold.50": {"gold": 50}})"));
        const std::string key = randomKey();
        api.simulator().setSettlementKey(key);
        // The order matters: address, key, certificate file. One test replaces the entry at index
        // 1 to send a wrong key.
        settlement = {api.simulator().baseAddress() + webapisim::WebApiSimulator::kSettlementPath, key,
                      ZELVARO_SIM_CA_CERT};
        JvmTestHost::addOffer({"chips-5000-pack", "5000 chips", "1,99", "", "chips.5000"});
        // Amount 50 ranks before amount 1, so gold.50 is on gold button 1 and gold.unknown on gold
        // button 2.
        JvmTestHost::addOffer({"gold-50-pack", "50 gold", "2,99", "3,99", "gold.50"});
        JvmTestHost::addOffer({"gold-1-unknown", "1 gold", "0,49", "", "gold.unknown"});
    }
    // The callback is withdrawn first and released near the end, so the configuration does not
    // point to a destroyed object. The bare pointers are cleared and the host is let go before the
    // base teardown.
    void TearDown() override {
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        store = nullptr;
        shop = nullptr;
        host.reset();
        ShopTest::TearDown();
        android = nullptr;
        JvmTestHost::reset();
    }

    /// The stand-in settles what it sells.
    void scriptBought(int timeoutMs = 5000) {
        JvmTestHost::setString("BillingJNI.doPurchaseIAPItem", "bought");
        JvmTestHost::setStrings("BillingJNI.settlement", std::vector<std::optional<std::string>>(
                                                             settlement.begin(), settlement.end()));
        JvmTestHost::setInt("BillingJNI.settlementTimeoutMs", timeoutMs);
    }
    // The host is a full screen, so both the store and the avatar shop can be opened from it.
    // Callers may go on only when it is running.
    void showHost() {
        host = engine::createWithInit<HostScreen>();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(host.get());
        engine::Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(framesUntil([&] { return host->isRunning(); }, 30));
    }
    void openStore() {
        showHost();
        store =
            dynamic_cast<BuyChipsAndGoldScreen*>(host->addNodeFromCCBI(BuyChipsAndGoldScreen::kSceneFile));
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(framesUntil([&] { return store->isRunning(); }, 10));
    }
    PurchaseButton* chipsButton(int number) const { return store->getChipsLayout()->getButton(number); }
    PurchaseButton* goldButton(int number) const { return store->getGoldLayout()->getButton(number); }
    static std::vector<std::string> purchases() {
        std::vector<std::string> out;
        // Gives entries such as "chips.5000/1001"; a missing argument is written as "null" so that
        // it shows up in a comparison.
        for (const auto& call : JvmTestHost::calls("doPurchaseIAPItem"))
            out.push_back(call.args.at(0).value_or("null") + "/" + call.args.at(1).value_or("null"));
        return out;
    }
    /// The stand-in's last word on its settlement: the order id and the final status.
    static bool settled() { return !JvmTestHost::calls("settled").empty(); }
    static std::string settledStatus() {
        // Before the settlement has ended the result is an empty text, which matches none of the
        // expected codes.
        const auto calls = JvmTestHost::calls("settled");
        return calls.empty() ? "" : calls.back().args.at(1).value_or("null");
    }
    static std::size_t attempts() { return JvmTestHost::calls("settlementAttempt").size(); }
    engine::RefPtr<Zelvaro::AndroidGameCallback> android;
    std::vector<std::string> settlement;
    engine::RefPtr<HostScreen> host;
    // Neither this pointer nor the one to the shop owns its screen; set them to null once the
    // screen is gone.
    BuyChipsAndGoldScreen* store = nullptr;
    AvatarShopScreen* shop = nullptr;
};

TEST_F(PurchaseTest, TheTappedOfferReachesTheStandInWithItsProductAndTheSessionsUser) {
    openStore();
    // Opening the store asks the platform for its offers once.
    EXPECT_EQ(JvmTestHost::calls("getIAPObjects").size(), 1u);
    EXPECT_EQ(chipsButton(1)->getDescriptionLabel()->getString(), "5000 chips");
    tap(chipsButton(1)->getBackgroundSprite());
    tap(store->getButtonGold());
    tap(goldButton(1)->getBackgroundSprite());
    // The recorded list keeps the order of the taps, and 1001 is the session's user.
    EXPECT_EQ(purchases(), (std::vector<std::string>{"chips.5000/1001", "gold.50/1001"}));
    // Nothing comes back: the store stays as it was.
    frames(30);
    EXPECT_TRUE(store->isRunning());
    // The purchase was not scripted as bought here, so no settlement may follow even after 30
    // frames.
    EXPECT_TRUE(JvmTestHost::calls("settled").empty());
}

TEST_F(PurchaseTest, ASecondTapWhileTheFirstCallIsBeingMadeMakesOneCall) {
    auto bridge = engine::RefPtr<TouchDuringPurchase>::adopt(new TouchDuringPurchase());
    // Replaces the fixture's callback before the store opens, so that both the offers and the
    // purchases go through the wrapper.
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(bridge.get());
    openStore();
    bridge->point = centreOf(chipsButton(1)->getBackgroundSprite());
    tap(chipsButton(1)->getBackgroundSprite());
    EXPECT_EQ(purchases(), std::vector<std::string>{"chips.5000/1001"});
    // Once the call has returned, the next tap buys again.
    frames(30);
    tap(chipsButton(1)->getBackgroundSprite());
    // The second tap also brings its nested touch along. Two calls in all show that the button was
    // released again and that the nested touch was ignored once more.
    EXPECT_EQ(purchases().size(), 2u);
}

struct SettlementCase {
    const char* name;
    webapisim::FailureKind kind;
    // How many requests fail before the route works; 0 leaves it working from the start.
    int times;
    int status;
};

class PurchaseSettlements : public PurchaseTest, public testing::WithParamInterface<SettlementCase> {};

// The stand-in tries again with the same order id until the simulator has answered; the package
// is credited once.
TEST_P(PurchaseSettlements, CreditThePackageOnceWhateverTheRouteDidFirst) {
    const SettlementCase& c = GetParam();
    if (c.times > 0) {
        webapisim::Failure f = failure(c.kind, c.status, c.times);
        f.stallSeconds = 30.0;
        api.simulator().failRoute("billing/settle", f);
    }
    scriptBought(1000);
    openStore();
    tap(store->getButtonGold());
    tap(goldButton(1)->getBackgroundSprite());
    ASSERT_TRUE(waitFor(settled)) << attempts();
    EXPECT_EQ(settledStatus(), "200");
    // Each failure costs one attempt and the last one succeeds: two errors make three attempts.
    EXPECT_EQ(attempts(), static_cast<std::size_t>(c.times + 1));
    // However many requests were sent, the simulator must have counted a single order.
    EXPECT_EQ(api.simulator().state().settledOrderCount(), 1u);
    const auto requests = requestsTo(webapisim::WebApiSimulator::kSettlementPath);
    // Counted on the simulator's side as well, so failed attempts are known to have reached it.
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(c.times + 1));
    for (const auto& request : requests) {
        EXPECT_EQ(request.body, requests.front().body);  // the same order every time
        EXPECT_NE(request.body.find(R"("productId":"gold.50")"), std::string::npos) << request.body;
        EXPECT_NE(request.body.find(R"("userId":1001)"), std::string::npos) << request.body;
    }
    EXPECT_EQ(purchases(), std::vector<std::string>{"gold.50/1001"});
}

// The failures cover an answer with an error code, a connection closed early and a request left
// without an answer, next to the undisturbed case.
INSTANTIATE_TEST_SUITE_P(
    Purchases, PurchaseSettlements,
    testing::Values(SettlementCase{"firstTime", webapisim::FailureKind::ErrorCode, 0, 500},
                    SettlementCase{"error500Twice", webapisim::FailureKind::ErrorCode, 2, 500},
                    SettlementCase{"closedConnection", webapisim::FailureKind::CloseConnection, 1, 500},
                    SettlementCase{"stall", webapisim::FailureKind::Stall, 1, 500}),
    [](const testing::TestParamInfo<SettlementCase>& info) { return std::string(info.param.name); });

// The user record is what the client reads back (user/info): it shows the purse after each pack.
TEST_F(PurchaseTest, TheSimulatorsUserRecordShowsTheChipsAndGoldOfEachSettledPack) {
    // Orders go straight into the simulator's state, without a store or a route. The chips pack
    // adds 5000 and leaves 10000 with gold still at 3; the gold pack adds 50, giving 53 under
    // "diamonds", and must leave the chips at 10000.
    auto& state = api.simulator().state();
    struct Pack {
        const char* body;
        const char* chips;
        const char* gold;
    };
    for (const Pack& p : std::vector<Pack>{{R"({"orderId":"o-1","productId":"chips.5000","userId":1001})",
                                            R"("chips":"10000")", R"("diamonds":3)"},
                                           {R"({"orderId":"o-2","productId":"gold.50","userId":1001})",
                                            R"("chips":"10000")", R"("diamonds":53)"}}) {
        ASSERT_EQ(state.settlePurchase(p.body).status, 200) << p.body;
        const std::string users = state.sectionText("users");
        EXPECT_NE(users.find(p.chips), std::string::npos) << p.body << "\n" << users;
        EXPECT_NE(users.find(p.gold), std::string::npos) << p.body << "\n" << users;
    }
}

TEST_F(PurchaseTest, TheSimulatorCreditsAnOrderOnceAndRefusesUnknownProductsUsersAndKeys) {
    auto& state = api.simulator().state();
    const auto first = state.settlePurchase(R"({"orderId":"o-1","productId":"chips.5000","userId":1001})");
    EXPECT_EQ(first.status, 200);
    // The answer reports the purse after the credit: 1000 chips before the order and 5000 from the
    // pack.
    EXPECT_NE(first.body.find(R"("chips":6000)"), std::string::npos) << first.body;
    const auto again = state.settlePurchase(R"({"orderId":"o-1","productId":"chips.5000","userId":1001})");
    // A repeated order id must give the same answer as the first time, so a client that lost the
    // first answer still learns the result without a second credit.
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(state.settledOrderCount(), 1u);
    struct Refused {
        const char* body;
        int status;
    };
    // An unknown product or user gives 404. An empty or missing order id gives 400, as does text
    // that is not JSON.
    for (const Refused& r :
         std::vector<Refused>{{R"({"orderId":"o-2","productId":"chips.none","userId":1001})", 404},
                              {R"({"orderId":"o-3","productId":"chips.5000","userId":4242})", 404},
                              {R"({"orderId":"","productId":"chips.5000","userId":1001})", 400},
                              {R"({"productId":"chips.5000","userId":1001})", 400},
                              {"not json", 400}})
        EXPECT_EQ(state.settlePurchase(r.body).status, r.status) << r.body;
    // A refused order must not be counted as settled.
    EXPECT_EQ(state.settledOrderCount(), 1u);

    // Through the route: a product the simulator does not sell, and a caller without the key.
    scriptBought();
    openStore();
    tap(store->getButtonGold());
    tap(goldButton(2)->getBackgroundSprite());  // "gold.unknown"
    ASSERT_TRUE(waitFor(settled));
    EXPECT_EQ(settledStatus(), "404");
    EXPECT_EQ(attempts(), 1u);
    // The earlier result has to go, or settled() would be true at once. This also drops the
    // script, which is why scriptBought() follows again, now with the changed key.
    JvmTestHost::reset();
    settlement[1] = "not-the-key";
    scriptBought();
    tap(goldButton(1)->getBackgroundSprite());
    ASSERT_TRUE(waitFor(settled));
    EXPECT_EQ(settledStatus(), "401");
    EXPECT_EQ(state.settledOrderCount(), 1u);
}

// --- the journey through the avatar shop ------------------------------------------------------------

class PurchaseJourney : public PurchaseTest {
  protected:
    engine::ControlButton* button(const char* name) {
        // Gives null when the shop has no such member or when it is not a control button.
        return dynamic_cast<engine::ControlButton*>(findMember(shop, name));
    }
    void openHats() {
        showHost();
        shop = dynamic_cast<AvatarShopScreen*>(host->pushSceneFromCCBI(AvatarShopScreen::kSceneFile));
        ASSERT_NE(shop, nullptr);
        shop->setAvatarShopCompletionHandler(host.get());
        // The first rows arrive through requests, so the shop must be unlocked and filled before a
        // category can be tapped.
        ASSERT_TRUE(waitFor([&] {
            return shop->isRunning() && !shop->isScreenLocked() && shop->getItemDataSource() &&
                   !shop->getItemDataSource()->getAllRows().empty();
        }));
        frames(2);
        tap(button("ccb_button_cat3"));
        auto* source = dynamic_cast<QelCCControlDynamicTableViewDataSource*>(
            shop->getSubCategoryTable()->getDataSource());
        ASSERT_NE(source, nullptr);
        for (unsigned i = 0; i < source->getCellCount(); ++i) {
            // The row is found by its title, so the test does not depend on the order of the
            // subcategories.
            auto* row = dynamic_cast<AvatarShopCellCategoryItem*>(
                source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
            if (row && row->getLabelTitle()->getString() == "Hats") {
                tap(row->getSpriteCellBG());
                // Both conditions are needed: the items must have arrived and the row must show as
                // selected before an item can be picked.
                ASSERT_TRUE(waitFor([&] { return !shop->getItemsRequestPending() && row->getIsSelected(); }));
                frames(2);
                return;
            }
        }
        // Reached only when no row carries the title; the success path returns inside the loop.
        FAIL() << "no hats";
    }
    // Searches the shop's tree for a node of the given type and returns null when there is none,
    // so it serves both to wait for a popup and to wait until it is gone.
    template <class T>
    T* child() {
        return dynamic_cast<T*>(find(shop, [](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    MessageBoxPopup* messageBox() { return child<MessageBoxPopup>(); }
    void buy() {
        ASSERT_TRUE(
            waitFor([&] { return RestCommunication::sharedRestCommunication()->getPostQueue().empty(); }));
        frames(30);
        tap(button("ccb_button_buy"));
    }
};

TEST_F(PurchaseJourney, ARefusedSaveLeadsToTheGoldTabWhoseBoughtPackageLetsTheSaveThrough) {
    // With no gold, the two-gold hat cannot be paid for, so the first save has to be refused.
    ASSERT_TRUE(api.simulator().state().replaceSection("funds", R"({"1001": {"chips": 1000, "gold": 0}})"));
    scriptBought();
    openHats();
    AvatarShopCellCategoryItemDetail* topHat = shop->getItemDataSource()->getCellFromItemId(402);
    ASSERT_NE(topHat, nullptr);
    tap(topHat->getButtonItemDressedStatus());  // two gold
    buy();
    ASSERT_TRUE(waitFor([&] { return child<NotEnoughChipsGoldPopup>() != nullptr; }));
    NotEnoughChipsGoldPopup* money = child<NotEnoughChipsGoldPopup>();
    frames(2);
    tap(money->getButtonBuyGold());
    store = child<BuyChipsAndGoldScreen>();
    ASSERT_NE(store, nullptr);
    frames(2);
    // The store was reached through the gold button, so it must already show the tab from which
    // the pack is bought.
    ASSERT_TRUE(store->getGoldLayout()->isVisible());
    tap(goldButton(1)->getBackgroundSprite());
    // The save can pass only after the simulator has credited the gold, so the settlement is
    // awaited before the store is closed.
    ASSERT_TRUE(waitFor(settled));
    EXPECT_EQ(settledStatus(), "200");
    EXPECT_EQ(purchases(), std::vector<std::string>{"gold.50/1001"});

    // The money popup is still beneath the store, so the store is closed first and the popup after
    // it.
    tap(store->getButtonClose());
    ASSERT_TRUE(waitFor([&] { return child<BuyChipsAndGoldScreen>() == nullptr; }));
    // The store has left the shop, so the pointer must not be used again.
    store = nullptr;
    tap(money->getCloseSprite());
    ASSERT_TRUE(waitFor([&] { return child<NotEnoughChipsGoldPopup>() == nullptr; }));
    // The same choice is saved again without picking the hat anew; 50 gold now covers its price of
    // two.
    buy();
    ASSERT_TRUE(waitFor([&] { return messageBox() != nullptr; }));
    EXPECT_EQ(messageBox()->getTitle(), "Purchase successful");
    EXPECT_EQ(messageBox()->getText(), "Your items have been bought and put on.");
}

}  // namespace
