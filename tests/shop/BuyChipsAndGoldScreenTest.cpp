/*
 * Drives the store screen through real scene files, injected touches and a scripted platform
 * callback. Offers go in through the callback, opening the store sorts them onto the chips and
 * gold tabs, and a touch on a button comes back as a recorded purchase. A handler registered below
 * the store counts the touches it lets through. Other tests cover closing, the money popup that
 * leads to the store, scaling for several window sizes and the binding of buttons by member name.
 * The callback, the session user and the design size are shared state, so each test sets what it
 * needs and the teardown puts them back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ScreensTestSupport.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/LabelTTF.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/SceneReader.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "shop/BuyChipsAndGoldScreen.h"
#include "shop/BuyChipsButtonLayout.h"
#include "shop/NotEnoughChipsGoldPopup.h"
#include "shop/PurchaseButton.h"

namespace {

using Offer = Zelvaro::GameCallback::iapObjectDescription;

/// The platform's store: scripted offers, recorded purchases.
class StoreCallback : public screenstest::RecordingGameCallback {
  public:
    std::vector<Offer> offers;
    std::vector<std::string> purchases;
    // Lets a test prove that one opening of the store asks for the offers once and fills both tabs
    // from that answer.
    int offerReads = 0;
    std::vector<Offer> getIAPObjects() override {
        ++offerReads;
        return offers;
    }
    void purchaseIAPItem(std::string product, unsigned userId) override {
        // Product and user are joined so that one comparison checks both, for example
        // "chips.one/4711".
        purchases.push_back(product + "/" + std::to_string(userId));
    }
};

/// A handler below the store (priority 0): what the store does not claim reaches it.
class BelowHandler : public engine::TargetedTouchDelegate {
  public:
    int began = 0;
    // Claims each touch that gets this far, so the count rises by one for a touch that no handler
    // before it has claimed.
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
};

class BuyChipsAndGoldScreenTest : public screenstest::ScreensTest {
  protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The callback has to be in place before a store opens, because the store asks it for
        // offers then. The user id set below is the number expected after the slash in the
        // recorded purchases.
        callback = engine::RefPtr<StoreCallback>::adopt(new StoreCallback());
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(callback.get());
        SessionValues::sharedSessionValues()->userId = 4711;
        host = dynamic_cast<screenstest::FixtureScreen*>(showScene("PlainScreen.ccbi"));
        ASSERT_NE(host, nullptr);
        // The delegate is a plain member of the fixture, so the dispatcher holds a bare pointer to
        // it until the teardown removes it.
        engine::TouchDispatcher::getInstance()->addTargetedDelegate(&below, 0, true);
    }
    // The delegate goes first, before the fixture that contains it can be destroyed. The callback
    // is taken out of the configuration after the base teardown, so it is still there while the
    // scene is being cleared. The design size is put back because the window tests change it for
    // the whole process.
    void TearDown() override {
        engine::TouchDispatcher::getInstance()->removeDelegate(&below);
        store = nullptr;
        ScreensTest::TearDown();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        SessionValues::sharedSessionValues()->userId = 0;
        auto* director = engine::Director::getInstance();
        director->setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedWidth);
    }

    /// Opens the store on the host screen with the scripted offers.
    void open(std::vector<Offer> offers = {}) {
        // Set before the scene file is read, since offers that arrive after the opening would not
        // be on the buttons.
        callback->offers = std::move(offers);
        store =
            dynamic_cast<BuyChipsAndGoldScreen*>(host->addNodeFromCCBI(BuyChipsAndGoldScreen::kSceneFile));
        ASSERT_NE(store, nullptr);
        // Buttons can be touched sensibly only once the store is in the running scene, so up to
        // ten frames are allowed for that.
        ASSERT_TRUE(framesUntil([&] { return store->isRunning(); }, 10));
    }
    /// What each of the six buttons of a tab shows: "-" for a hidden button, else
    /// "caption|price|old price" and "|sale" when the badge and the line show.
    static std::vector<std::string> shown(BuyChipsButtonLayout* tab) {
        std::vector<std::string> out;
        for (int i = 1; i <= BuyChipsButtonLayout::kButtonCount; ++i) {
            PurchaseButton* b = tab->getButton(i);
            if (b == nullptr) {
                // A missing button gets its own word, so that a binding error does not look like a
                // hidden button.
                out.push_back("unbound");
                continue;
            }
            if (!b->isVisible()) {
                out.push_back("-");
                continue;
            }
            // An offer at 0,99 that used to cost 1,99 reads "sale|0,99|1,99|sale"; without an old
            // price the third part stays empty, as in "plain|0,49|".
            std::string text = b->getDescriptionLabel()->getString() + "|" +
                               b->getNewPriceLabel()->getString() + "|" + b->getOldPriceLabel()->getString();
            const bool sale = b->getSaleSprite()->isVisible();
            // The badge and the crossing line must agree, which is why one flag can stand for both
            // in the text.
            EXPECT_EQ(sale, b->getCrossingSprite()->isVisible());
            if (sale) text += "|sale";
            out.push_back(text);
        }
        return out;
    }
    /// A touch down (and up a frame later) at a world point.
    static void touchAt(const engine::Point& point) { tapAt(point); }

    // The reference keeps the callback alive for as long as the configuration points to it. The
    // host and store pointers below own nothing and hold only while those nodes are in the scene
    // or kept by a reference.
    engine::RefPtr<StoreCallback> callback;
    screenstest::FixtureScreen* host = nullptr;
    BuyChipsAndGoldScreen* store = nullptr;
    BelowHandler below;
};

// The description decides the tab and the rank, and the name is the caption on the button. The
// last argument is the product id that a purchase reports.
Offer offer(const char* description, const char* name, const char* price = "1,99", const char* old = "",
            const char* id = "pid") {
    return Offer{description, name, price, old, id};
}

// --- offers to buttons ------------------------------------------------------------------------------

struct OffersCase {
    const char* title;
    std::vector<Offer> offers;
    // Both lists are in the form shown() returns, with one entry for each of the six buttons,
    // hidden ones included.
    std::vector<std::string> chips;
    std::vector<std::string> gold;
};

class StoreOffers : public BuyChipsAndGoldScreenTest, public testing::WithParamInterface<OffersCase> {};

TEST_P(StoreOffers, FillTheTabsLargestAmountFirst) {
    const OffersCase& c = GetParam();
    open(c.offers);
    // One read has to serve both tabs.
    EXPECT_EQ(callback->offerReads, 1);
    EXPECT_EQ(shown(store->getChipsLayout()), c.chips);
    EXPECT_EQ(shown(store->getGoldLayout()), c.gold);
}

// The expected result for a tab without offers: six hidden buttons.
const std::vector<std::string> kNone(6, "-");

// With eight gold offers the six largest are shown, so 20 and 10 drop out. Among the descriptions,
// the amount past the int range ranks first, 250 second, and "chip700" last, because without a
// dash its text starts with a letter and counts as 0. "Chips-9000", "chi" and the empty text land
// on neither tab, while "gold" is shown with amount 0. An empty price hides its button but keeps
// its place: "two" leaves a gap at button 2 and "one" stays on button 3.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreOffers,
    testing::Values(
        OffersCase{"amountsListedOutOfOrder",
                   {offer("chips-500-a", "500 chips"), offer("chips-5000-b", "5000 chips"),
                    offer("chips-1000-c", "1000 chips")},
                   {"5000 chips|1,99|", "1000 chips|1,99|", "500 chips|1,99|", "-", "-", "-"},
                   kNone},
        OffersCase{"eightGoldOffers",
                   {offer("gold-10", "g10"), offer("gold-80", "g80"), offer("gold-30", "g30"),
                    offer("gold-20", "g20"), offer("gold-70", "g70"), offer("gold-40", "g40"),
                    offer("gold-60", "g60"), offer("gold-50", "g50")},
                   kNone,
                   {"g80|1,99|", "g70|1,99|", "g60|1,99|", "g50|1,99|", "g40|1,99|", "g30|1,99|"}},
        OffersCase{"descriptions",
                   {offer("chip700", "no dash"), offer("chips-250", "one dash"),
                    offer("chips-99999999999-x", "past int"),
                    offer("Chips-9000", "capital"), offer("chi", "short"), offer("", "empty"),
                    offer("gold", "just gold")},
                   {"past int|1,99|", "one dash|1,99|", "no dash|1,99|", "-", "-", "-"},
                   {"just gold|1,99|", "-", "-", "-", "-", "-"}},
        OffersCase{"oldPriceAndNone",
                   {offer("chips-2", "sale", "0,99", "1,99"), offer("chips-1", "plain", "0,49")},
                   {"sale|0,99|1,99|sale", "plain|0,49|", "-", "-", "-", "-"},
                   kNone},
        OffersCase{"emptyPriceHidesItsButton",
                   {offer("gold-3", "three"), offer("gold-2", "two", ""), offer("gold-1", "one")},
                   kNone,
                   {"three|1,99|", "-", "one|1,99|", "-", "-", "-"}},
        OffersCase{"noOffers", {}, kNone, kNone}),
    [](const testing::TestParamInfo<OffersCase>& info) { return std::string(info.param.title); });

// The number is expected after the first dash, or at the start of the text when there is none:
// "chips-500-x" gives 500 and "1200 chips" gives 1200. Leading blanks and a plus sign are
// accepted, and a text without digits gives 0. Results are held between 0 and INT_MAX, so
// "chips--9" gives 0 and 2147483648 gives 2147483647.
TEST(CompareOfferAmounts, ReadsLikeAtoiButHoldsTheIntRange) {
    struct Row {
        const char* description;
        int amount;
    };
    for (const Row& row : std::vector<Row>{{"chips-500-x", 500},
                                           {"chips-500", 500},
                                           {"1200 chips", 1200},
                                           {"chips", 0},
                                           {"chips- 42-", 42},
                                           {"chips-+7", 7},
                                           {"chips--9", 0},
                                           {"chips-2147483647", INT_MAX},
                                           {"chips-2147483648", INT_MAX},
                                           {"chips-99999999999999999999999", INT_MAX},
                                           {"", 0}})
        EXPECT_EQ(BuyChipsAndGoldScreen::offerAmount(row.description), row.amount) << row.description;
    // The larger amount does not fit an int. It must still rank before 5, which a wrapped or
    // negative value would not.
    PurchaseButton::purchaseButtonSettings big{"chips-99999999999", "", "", "", ""};
    PurchaseButton::purchaseButtonSettings small{"chips-5", "", "", "", ""};
    EXPECT_TRUE(BuyChipsAndGoldScreen::compareOfferAmounts(big, small));
    EXPECT_FALSE(BuyChipsAndGoldScreen::compareOfferAmounts(small, big));
    // Equal amounts must compare as false, since sorting algorithms such as std::sort need a
    // strict ordering.
    EXPECT_FALSE(BuyChipsAndGoldScreen::compareOfferAmounts(small, small));
}

// --- touches ----------------------------------------------------------------------------------------

TEST_F(BuyChipsAndGoldScreenTest, TouchDownOnAShownButtonBumpsItAndStartsOnePurchase) {
    open(
        {offer("chips-2", "two", "1,99", "", "chips.two"), offer("chips-1", "one", "0,99", "", "chips.one")});
    // Sorting puts amount 2 on the first button and amount 1 on the second, so the product
    // expected below is the one from the second offer.
    PurchaseButton* button = store->getChipsLayout()->getButton(2);
    engine::Sprite* background = button->getBackgroundSprite();
    auto* touches = engine::TouchDispatcher::getInstance();
    // Only the touch down is sent here, so the purchase found one frame later cannot come from
    // lifting the finger.
    touches->injectTouchBegan(1, centreOf(background));
    frame();
    EXPECT_EQ(callback->purchases, std::vector<std::string>{"chips.one/4711"});
    frames(3);
    EXPECT_GT(background->getScale(), 1.f);  // the bump runs
    touches->injectTouchEnded(1, centreOf(background));
    // Gives the bump time to run out; the scale must then be exactly 1 again, not merely close to
    // it.
    frames(30);
    EXPECT_EQ(background->getScale(), 1.f);
    EXPECT_EQ(callback->purchases.size(), 1u);  // lifting the finger buys nothing more
    EXPECT_EQ(below.began, 0);
    EXPECT_TRUE(store->isRunning());  // the store stays open
}

TEST_F(BuyChipsAndGoldScreenTest, TouchesTheStoreDoesNotTakeReachTheHandlerBelow) {
    // Amount 3 takes button 1 and is visible but has no product id. Amount 2 takes button 2, which
    // its empty price hides. The gold offer is complete, but its tab is not the one shown at the
    // start.
    open({offer("chips-3", "no id", "1,99", "", ""), offer("chips-2", "no price", "", "", "chips.hidden"),
          offer("gold-1", "gold", "0,99", "", "gold.one")});
    struct Place {
        const char* what;
        engine::Node* node;
    };
    const std::vector<Place> places{
        {"a button without a purchase id", store->getChipsLayout()->getButton(1)->getBackgroundSprite()},
        {"a hidden button", store->getChipsLayout()->getButton(2)->getBackgroundSprite()},
        {"a button of the hidden tab", store->getGoldLayout()->getButton(1)->getBackgroundSprite()},
        {"the header", store->getHeaderSprite()},
    };
    for (const Place& place : places) {
        const int before = below.began;
        touchAt(centreOf(place.node));
        // Compared with the count before this touch, so a failure names the place that swallowed
        // it.
        EXPECT_EQ(below.began, before + 1) << place.what;
    }
    touchAt(engine::Point(2.f, 2.f));
    // Four places and the corner point make five touches, and all five must have been passed on.
    EXPECT_EQ(below.began, static_cast<int>(places.size()) + 1);
    EXPECT_TRUE(callback->purchases.empty());
}

TEST_F(BuyChipsAndGoldScreenTest, TheTabButtonsSwitchTheTabs) {
    open({offer("gold-1", "gold", "0,99", "", "gold.one")});
    // The store starts on the chips tab. From here on, the visible tab and the highlighted button
    // have to change together, in both directions.
    EXPECT_TRUE(store->getChipsLayout()->isVisible());
    EXPECT_FALSE(store->getGoldLayout()->isVisible());
    EXPECT_TRUE(store->getButtonChips()->isHighlighted());
    EXPECT_FALSE(store->getButtonGold()->isHighlighted());
    tap(store->getButtonGold());
    EXPECT_FALSE(store->getChipsLayout()->isVisible());
    EXPECT_TRUE(store->getGoldLayout()->isVisible());
    EXPECT_TRUE(store->getButtonGold()->isHighlighted());
    EXPECT_FALSE(store->getButtonChips()->isHighlighted());
    // The tap on the tab button was claimed by the store, so nothing reached the handler below.
    EXPECT_EQ(below.began, 0);
    // A button that lets touches through while its tab is hidden must take them once the tab is
    // shown.
    touchAt(centreOf(store->getGoldLayout()->getButton(1)->getBackgroundSprite()));
    EXPECT_EQ(callback->purchases, std::vector<std::string>{"gold.one/4711"});
    tap(store->getButtonChips());
    EXPECT_TRUE(store->getChipsLayout()->isVisible());
    EXPECT_FALSE(store->getGoldLayout()->isVisible());
    EXPECT_TRUE(store->getButtonChips()->isHighlighted());
    EXPECT_FALSE(store->getButtonGold()->isHighlighted());
    EXPECT_EQ(below.began, 0);
}

TEST_F(BuyChipsAndGoldScreenTest, TheCloseButtonAndTheBackKeyCloseTheStore) {
    // The second round opens a new store on the same host, which also shows that the first closing
    // left nothing in the way.
    for (bool backKey : {false, true}) {
        open();
        // Closing drops the host's reference. This one keeps the store alive, so its parent can
        // still be read while waiting.
        engine::RefPtr<BuyChipsAndGoldScreen> kept(store);
        // While open, the store is registered with the configuration as the popup of its type.
        EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::BuyChipsAndGold),
                  static_cast<ZelvaroPopupInterface*>(store));
        if (backKey)
            pressBack();
        else
            tap(store->getButtonClose());
        EXPECT_TRUE(framesUntil([&] { return store->getParent() == nullptr; }, 30)) << backKey;
        // The host must not see the back key that closed the store, or one key press would act on
        // two levels.
        EXPECT_TRUE(host->backEvents.empty());
        EXPECT_EQ(below.began, 0);
    }
}

// The holder is a plain node and not a screen, so no screen can close the store for it. The back
// key handler is called directly and no frame runs before the check, which shows that the removal
// happens inside the call.
TEST_F(BuyChipsAndGoldScreenTest, WithoutAParentScreenTheStoreRemovesItselfAtOnce) {
    callback->offers = {};
    auto* node = Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(BuyChipsAndGoldScreen::kSceneFile);
    auto* lone = dynamic_cast<BuyChipsAndGoldScreen*>(node);
    ASSERT_NE(lone, nullptr);
    // Without this reference the removal could destroy the store before its parent is checked.
    engine::RefPtr<BuyChipsAndGoldScreen> kept(lone);
    engine::Node* holder = engine::Node::create();
    holder->addChild(lone);
    lone->backButtonTapped(nullptr, 32);
    EXPECT_EQ(lone->getParent(), nullptr);
}

TEST_F(BuyChipsAndGoldScreenTest, OpeningAndClosingLeavesTheCurrentScreen) {
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // Fixes the starting point: the later comparisons mean something only if the host is the
    // current screen before the store opens.
    ASSERT_EQ(configuration->getCurrentScreen(), static_cast<ZelvaroScreenInterface*>(host));
    open({offer("chips-1", "one")});
    engine::RefPtr<BuyChipsAndGoldScreen> kept(store);
    frames(2);
    EXPECT_EQ(configuration->getCurrentScreen(), static_cast<ZelvaroScreenInterface*>(host));
    EXPECT_EQ(store->getZOrder(), BuyChipsAndGoldScreen::kZOrder);
    tap(store->getButtonClose());
    ASSERT_TRUE(framesUntil([&] { return store->getParent() == nullptr; }, 30));
    // Two more frames after the removal, so that a late change of the current screen would be
    // noticed too.
    frames(2);
    EXPECT_EQ(configuration->getCurrentScreen(), static_cast<ZelvaroScreenInterface*>(host));
}

struct MoneyPopupCase {
    // Member name of the popup's button as it stands in the scene file; findMember looks it up.
    const char* button;
    // True when that button has to open the store on the gold tab, false for the chips tab.
    bool goldTab;
};

class StoreFromTheMoneyPopup : public BuyChipsAndGoldScreenTest,
                               public testing::WithParamInterface<MoneyPopupCase> {};

TEST_P(StoreFromTheMoneyPopup, OpensOnItsTabAboveThePopupAndServesItsTouchesFirst) {
    const MoneyPopupCase& c = GetParam();
    // Each tab gets one offer with its own product id, so the recorded purchase tells which tab
    // took the touch.
    callback->offers = {offer("chips-1", "chips", "0,99", "", "chips.one"),
                        offer("gold-1", "gold", "0,99", "", "gold.one")};
    auto* popup =
        dynamic_cast<NotEnoughChipsGoldPopup*>(host->addNodeFromCCBI(NotEnoughChipsGoldPopup::kSceneFile));
    ASSERT_NE(popup, nullptr);
    frames(2);
    touchAt(centreOf(findMember(popup, c.button)));
    BuyChipsAndGoldScreen* opened = nullptr;
    // The store is searched among the host's children because it has to become a sibling of the
    // popup, not its child.
    for (engine::Node* child : host->getChildren())
        if (auto* found = dynamic_cast<BuyChipsAndGoldScreen*>(child)) opened = found;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getParent(), host);
    EXPECT_EQ(popup->getParent(), host);  // the money popup stays beneath
    EXPECT_EQ(opened->getGoldLayout()->isVisible(), c.goldTab);
    EXPECT_EQ(opened->getChipsLayout()->isVisible(), !c.goldTab);
    EXPECT_EQ(opened->getButtonGold()->isHighlighted(), c.goldTab);
    BuyChipsButtonLayout* tab = c.goldTab ? opened->getGoldLayout() : opened->getChipsLayout();
    // The popup is still in the scene at this point, so a purchase proves that the store is asked
    // first.
    touchAt(centreOf(tab->getButton(1)->getBackgroundSprite()));
    EXPECT_EQ(callback->purchases, std::vector<std::string>{c.goldTab ? "gold.one/4711" : "chips.one/4711"});
    // Switches the tab in the chips case; in the gold case the tab is already shown and must stay
    // so.
    tap(opened->getButtonGold());
    EXPECT_TRUE(opened->getGoldLayout()->isVisible());
    touchAt(engine::Point(2.f, 2.f));  // not the store's: the money popup takes it
    EXPECT_EQ(below.began, 0);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreFromTheMoneyPopup,
                         testing::Values(MoneyPopupCase{"ccb_button_buy_chips", false},
                                         MoneyPopupCase{"ccb_button_buy_gold", true}));

// --- layout -----------------------------------------------------------------------------------------

struct WindowCase {
    // The design size of the window, set before the store is opened.
    float width;
    float height;
    // Expected common scale of the background and the header.
    float scale;
    // Expected rise of the background above its y of 20 in the scene file; 0 where the height
    // decides the scale.
    float lift;
};

class StoreWindows : public BuyChipsAndGoldScreenTest, public testing::WithParamInterface<WindowCase> {};

// The background (400 x 220, anchored at its bottom at y 20) and the header (40 high) of the file.
TEST_P(StoreWindows, ScaleTheBackgroundAndPlaceTheHeaderAboveIt) {
    const WindowCase& c = GetParam();
    // Has to come before open(), because the positions are checked against the layout made for
    // this size. The fixture's teardown restores the usual size.
    engine::Director::getInstance()->setDesignResolutionSize(c.width, c.height,
                                                             engine::ResolutionPolicy::ExactFit);
    open();
    engine::Sprite* background = store->getContentBackground();
    engine::Sprite* header = store->getHeaderSprite();
    EXPECT_NEAR(background->getScale(), c.scale, 1e-4f);
    EXPECT_NEAR(header->getScale(), c.scale, 1e-4f);
    EXPECT_NEAR(background->getPositionY(), 20.f + c.lift, 1e-3f);
    EXPECT_NEAR(header->getPositionX(), background->getPositionX(), 1e-4f);
    // The header sits 4 percent of the scaled background height above the background's top edge.
    // For 480 x 320 the scale is about 0.9827, so the header is at 20 + 1.04 * 0.9827 * 220, about
    // 244.84.
    EXPECT_NEAR(header->getPositionY(), background->getPositionY() + 1.04f * c.scale * 220.f, 1e-3f);
}

// The scale that the window height allows. 260 is the background's 220 plus the header's 40; a
// height of 320 gives about 0.9827 and 480 gives about 1.5365.
constexpr float kTall(float h) {
    return 0.9f * h / 260.f - 0.125f;
}

// The width allows 0.9 * width / 400, and the smaller of the two scales wins. At 480 x 320 that is
// 1.08 against 0.9827, so the height decides. At 320 x 320 it is 0.72, so the width decides and
// the background rises by a quarter of the height it lost: (0.9827 - 0.72) * 220 * 0.25, about
// 14.45. At 300 x 600 the rise is about 70.2.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreWindows,
    testing::Values(WindowCase{480.f, 320.f, kTall(320.f), 0.f}, WindowCase{800.f, 480.f, kTall(480.f), 0.f},
                    // Narrow for its height: the width decides, the background rises.
                    WindowCase{320.f, 320.f, 0.72f, (kTall(320.f) - 0.72f) * 220.f * 0.25f},
                    WindowCase{300.f, 600.f, 0.675f, (kTall(600.f) - 0.675f) * 220.f * 0.25f}));

// The sprites have no image, so their heights add up to zero and cannot serve as a divisor for the
// window height. The scale and the position from the scene data must then stay untouched.
TEST_F(BuyChipsAndGoldScreenTest, WithoutAnyHeightTheSpritesKeepScaleOne) {
    engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
    engine::Node* node = reader->readNodeGraphFromData(
        R"({"format": "zelvaro-scene", "version": 1, "root": {"class": "Layer", "customClass": "BuyChipsAndGoldScreen",
            "children": [
              {"class": "Sprite", "member": {"name": "ccb_sprite_content_bg", "assign": "root"},
               "properties": [{"name": "position", "type": "position", "value": [240, 20]}]},
              {"class": "Sprite", "member": {"name": "sprite_header", "assign": "root"}}]}})",
        "EmptyStore.ccbi");
    auto* empty = dynamic_cast<BuyChipsAndGoldScreen*>(node);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentBackground()->getScale(), 1.f);
    EXPECT_EQ(empty->getHeaderSprite()->getScale(), 1.f);
    EXPECT_EQ(empty->getContentBackground()->getPosition(), engine::Point(240.f, 20.f));
}

// --- scene files --------------------------------------------------------------------------------------

TEST_F(BuyChipsAndGoldScreenTest, TheTabsBindSixButtonsInOrderAndNothingElse) {
    // Buttons are numbered from 1, and a number outside 1 to 6 gives null instead of a
    // neighbouring button.
    open();
    for (BuyChipsButtonLayout* tab : {store->getChipsLayout(), store->getGoldLayout()}) {
        ASSERT_NE(tab, nullptr);
        for (int i = 1; i <= BuyChipsButtonLayout::kButtonCount; ++i) {
            ASSERT_NE(tab->getButton(i), nullptr) << i;
            // The member name shows that each button came to its own number and not merely that
            // six were found.
            EXPECT_EQ(tab->getButton(i)->getMemberName(), "ccb_purchase_proxy_button" + std::to_string(i));
        }
        EXPECT_EQ(tab->getButton(0), nullptr);
        EXPECT_EQ(tab->getButton(7), nullptr);
    }
    EXPECT_NE(store->getButtonClose(), nullptr);
    EXPECT_NE(store->getHeaderLabel(), nullptr);
    // Compared with the localized text for the key, so the test does not depend on the wording.
    EXPECT_EQ(store->getHeaderLabel()->getString(),
              qelkit::Loca::getLocalizedString("_buy chips and gold header_"));
}

TEST_F(BuyChipsAndGoldScreenTest, ALayoutTakesOnlyTheNextNumberedButtonUpToSix) {
    engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
    std::string children;
    // Out of order, a foreign name, then a seventh: only the names matching the running count bind.
    const std::vector<std::string> names{
        "ccb_purchase_proxy_button1", "ccb_purchase_proxy_button3", "ccb_other",
        "ccb_purchase_proxy_button4", "ccb_purchase_proxy_button5", "ccb_purchase_proxy_button6",
        "ccb_purchase_proxy_button7"};
    for (const std::string& name : names) {
        if (!children.empty()) children += ",";
        children +=
            R"({"class": "SceneFile", "member": {"name": ")" + name +
            R"(", "assign": "root"}, "properties": [{"name": "sceneFile", "type": "sceneFile", "value": "PurchaseButton.ccbi"}]})";
    }
    engine::Node* node = reader->readNodeGraphFromData(
        R"({"format": "zelvaro-scene", "version": 1, "root": {"class": "Layer", "customClass": "BuyChipsButtonLayout", "children": [)" +
            children + "]}}",
        "OddLayout.ccbi");
    auto* layout = dynamic_cast<BuyChipsButtonLayout*>(node);
    ASSERT_NE(layout, nullptr);
    std::vector<std::string> bound;
    for (int i = 1; i <= 6; ++i)
        bound.push_back(layout->getButton(i) ? layout->getButton(i)->getMemberName() : "");
    EXPECT_EQ(bound,
              (std::vector<std::string>{"ccb_purchase_proxy_button1", "", "", "ccb_purchase_proxy_button4",
                                        "ccb_purchase_proxy_button5", "ccb_purchase_proxy_button6"}));
}

TEST_F(BuyChipsAndGoldScreenTest, AButtonMemberOfAnotherKindIsLoggedAndStaysNull) {
    // Has to exist before the scene is read, since the message is written during the binding.
    engine::LogCapture log;
    engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
    engine::Node* node = reader->readNodeGraphFromData(
        R"({"format": "zelvaro-scene", "version": 1, "root": {"class": "Layer", "customClass": "BuyChipsButtonLayout",
            "children": [{"class": "Sprite", "member": {"name": "ccb_purchase_proxy_button1", "assign": "root"}},
                         {"class": "SceneFile", "member": {"name": "ccb_purchase_proxy_button2", "assign": "root"},
                          "properties": [{"name": "sceneFile", "type": "sceneFile", "value": "PurchaseButton.ccbi"}]}]}})",
        "SpriteLayout.ccbi");
    auto* layout = dynamic_cast<BuyChipsButtonLayout*>(node);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getButton(1), nullptr);
    // The refused sprite still used up the first place, so the second member matches its number
    // and binds.
    EXPECT_NE(layout->getButton(2), nullptr);
    // Exactly one message: the button of the right kind must not be logged.
    EXPECT_EQ(log.count("function:onAssignCCBMemberVariable"), 1u);
}

}  // namespace
