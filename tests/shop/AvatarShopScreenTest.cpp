// The avatar shop through the headless director: real scene files, injected touches, the web-API
// simulator over TLS, the shop pushed by a screen that is its completion handler.
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "ShopTestSupport.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"
#include "records/RestShopCategories.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "rest/RestPicturePath.h"
#include "shop/AvatarShopCellCategoryItem.h"
#include "shop/AvatarShopCellCategoryItemDetail.h"
#include "shop/AvatarShopScreen.h"
#include "shop/AvatarShopScreenCompletionHandler.h"
#include "shop/AvatarShopUndressPopup.h"
#include "shop/DynamicTableDataSourceAvatarShopCellCategoryItemDetail.h"
#include "shop/DynamicTableDataSourceUndressPopup.h"
#include "shop/NotEnoughChipsGoldPopup.h"
#include "shop/PowerUpPopup.h"
#include "shop/TableViewCellRemoveItem.h"

using namespace shoptest;

namespace {

/// The screen that pushes the shop and hears how it ended.
class Observer : public engine::Ref {};

class HostScreen : public ZelvaroScreen, public AvatarShopScreenCompletionHandler {
  public:
    HostScreen() { setScreenName("Host"); }
    // Appends instead of overwriting, so a test can check the value and also that exactly one
    // answer came.
    void handleAvatarShopReturned(bool saved) override { returned.push_back(saved); }
    std::vector<bool> returned;
};

// Puts the interstitial call into the recorded list, where a test can count it.
class ShopCallback : public screenstest::RecordingGameCallback {
  public:
    void showInterstitial() override { calls.push_back("showInterstitial"); }
};

class AvatarShopTest : public ShopTest {
  protected:
    void SetUp() override {
        ShopTest::SetUp();
        callback = engine::RefPtr<ShopCallback>::adopt(new ShopCallback());
        // The configuration gets the bare pointer while the fixture holds a reference. TearDown()
        // therefore clears the configuration first, before the fixture's members are destroyed.
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(callback.get());
    }
    void TearDown() override {
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        // The shop is held as a plain pointer, so it is nulled before the host goes and the base
        // class tears the rest down.
        shop = nullptr;
        host.reset();
        ShopTest::TearDown();
    }

    /// Pushes the shop from the host; waits until it runs (not yet unlocked).
    void pushShop() {
        host = engine::createWithInit<HostScreen>();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(host.get());
        engine::Director::getInstance()->replaceScene(scene);
        // The scene change needs frames to take effect, and the host should be running before it
        // pushes another scene.
        ASSERT_TRUE(framesUntil([&] { return host->isRunning(); }, 30));
        shop = dynamic_cast<AvatarShopScreen*>(host->pushSceneFromCCBI(AvatarShopScreen::kSceneFile));
        ASSERT_NE(shop, nullptr);
        // Set right after the push and before the shop is seen running, so that even an early exit
        // reaches the host.
        shop->setAvatarShopCompletionHandler(host.get());
        ASSERT_TRUE(framesUntil([&] { return shop->isRunning(); }, 60));
    }
    /// Pushes the shop and waits for its first items, the equipped outfit and its preview.
    void openShop() {
        pushShop();
        // Several independent replies must be in: the lock is lifted, the item list has rows, the
        // wardrobe holds the two worn items (301 and 401 in the fixture data), and the preview
        // picture is fully opaque. Waiting for only one of them would let a test start while the
        // others still change the screen.
        ASSERT_TRUE(waitFor([&] {
            return !shop->isScreenLocked() && shop->getItemDataSource() &&
                   !shop->getItemDataSource()->getAllRows().empty() && model()->getWardrobe().size() == 2 &&
                   shop->getAvatarPreviewImage()->getOpacity() == 255;
        }));
        frames(2);
    }
    engine::ControlButton* button(const char* name) {
        return dynamic_cast<engine::ControlButton*>(findMember(shop, name));
    }
    // A missing label gives a text that matches no expectation, so the comparison fails with a
    // readable message instead of a null access.
    std::string labelText(const char* name) {
        auto* label = dynamic_cast<engine::LabelTTF*>(findMember(shop, name));
        return label ? label->getString() : "<none>";
    }
    /// Taps the sub-category row of that name and waits for its items.
    void chooseSubCategory(const std::string& name) {
        // Fatal assertions return from the function they stand in, which is why the helpers using
        // them return void. They end the helper only, so the calling test goes on to its next
        // line.
        auto* source = dynamic_cast<QelCCControlDynamicTableViewDataSource*>(
            shop->getSubCategoryTable()->getDataSource());
        ASSERT_NE(source, nullptr);
        for (unsigned i = 0; i < source->getCellCount(); ++i) {
            // The row itself is a child of the table cell, found under the content tag. A cell
            // without such a child gives null and is skipped.
            auto* row = dynamic_cast<AvatarShopCellCategoryItem*>(
                source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
            if (row && row->getLabelTitle()->getString() == name) {
                tap(row->getSpriteCellBG());
                // Both conditions matter: no request may be pending, and the tapped row must have
                // become the selected one. For a cached list or the row already chosen, no request
                // is needed for this to come true.
                ASSERT_TRUE(waitFor([&] { return !shop->getItemsRequestPending() && row->getIsSelected(); }));
                frames(2);
                return;
            }
        }
        FAIL() << "no sub-category " << name;
    }
    /// Opens the shop on the shirts (category "Clothes", the third button).
    void openShirts() {
        openShop();
        tap(button("ccb_button_cat3"));
        chooseSubCategory("Shirts");
        // Item 302 is one of the shirts, so its row proves that the right list is showing and not
        // the one the category opened with.
        ASSERT_NE(row(302), nullptr);
    }
    // Gives null when the list has no row for the id, so callers check it before tapping.
    AvatarShopCellCategoryItemDetail* row(int id) { return shop->getItemDataSource()->getCellFromItemId(id); }
    void toggle(int id) {
        ASSERT_NE(row(id), nullptr) << id;
        tap(row(id)->getButtonItemDressedStatus());
    }
    // Returns the ids in the basket's own iteration order, which the expected vectors have to
    // follow.
    std::vector<int> basket() {
        std::vector<int> ids;
        for (const auto& [id, item] : model()->getShoppingBasket()) ids.push_back(id);
        return ids;
    }
    // Previews are posted to the same route as saves, so counting requests alone would be too
    // many. Only bodies containing the quoted word save are counted.
    std::size_t saves() {
        std::size_t n = 0;
        for (const auto& r : requestsTo("user/avatar")) n += r.body.find("\"save\"") != std::string::npos;
        return n;
    }
    MessageBoxPopup* messageBox() {
        return dynamic_cast<MessageBoxPopup*>(
            find(shop, [](engine::Node* n) { return dynamic_cast<MessageBoxPopup*>(n); }));
    }
    // Searches the nodes under the shop for the first one of the class and gives null when there
    // is none, so it serves both to fetch a popup and to prove its absence.
    template <class T>
    T* child() {
        return dynamic_cast<T*>(find(shop, [](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }

    engine::RefPtr<ShopCallback> callback;
    engine::RefPtr<HostScreen> host;
    // Set by pushShop() and not owned here; it is meant for use only while the pushed shop exists.
    AvatarShopScreen* shop = nullptr;
};

TEST_F(AvatarShopTest, OpensLockedThenTitlesTheButtonsAndLoadsTheFirstSubCategoryOnce) {
    pushShop();
    EXPECT_TRUE(shop->isScreenLocked());
    ASSERT_TRUE(waitFor([&] { return !shop->isScreenLocked(); }));
    EXPECT_EQ(button("ccb_button_cat1")->getTitleForState(engine::controlState::Normal), "Power");
    EXPECT_EQ(button("ccb_button_cat2")->getTitleForState(engine::controlState::Normal), "Extras");
    EXPECT_EQ(button("ccb_button_cat3")->getTitleForState(engine::controlState::Normal), "Clothes");
    // The fixture data names three categories for four buttons, so the last one is disabled and
    // reads "Category 4".
    EXPECT_FALSE(button("ccb_button_cat4")->isEnabled());
    EXPECT_EQ(button("ccb_button_cat4")->getTitleForState(engine::controlState::Normal), "Category 4");
    ASSERT_TRUE(waitFor(
        [&] { return shop->getItemDataSource() && !shop->getItemDataSource()->getAllRows().empty(); }));
    // The first items are already there. The extra frames give an unwanted second request or a
    // second interstitial time to show up before the counts are checked.
    frames(30);
    ASSERT_EQ(requestsTo("shop/getShopItems").size(), 1u);
    EXPECT_NE(requestsTo("shop/getShopItems").front().path.find("/47"), std::string::npos);
    EXPECT_EQ(std::count(callback->calls.begin(), callback->calls.end(), "showInterstitial"), 1);
    EXPECT_EQ(labelText("ccb_label_shopping_cart_header"), "Basket: 0 items");
}

TEST_F(AvatarShopTest, AShopWithoutCategoriesUnlocksWithEmptyLists) {
    std::string fixture = readFixture("shop.json");
    std::string error;
    // The 16 characters replaced are the key with its two quotes. The text turns from
    // "shopCategories": [...] into "shopCategories": [], "unused": [...], so the old array stays
    // in the file under a key of its own and the JSON remains valid.
    fixture.replace(fixture.find("\"shopCategories\""), 16, "\"shopCategories\": [], \"unused\"");
    ASSERT_TRUE(api.simulator().state().load(fixture, error)) << error;
    pushShop();
    ASSERT_TRUE(waitFor([&] { return !shop->isScreenLocked(); }));
    for (const char* name : {"ccb_button_cat2", "ccb_button_cat3", "ccb_button_cat4"})
        EXPECT_FALSE(button(name)->isEnabled());
    // With no category there is no sub-category to load, so unlocking must not depend on an item
    // list arriving.
    EXPECT_TRUE(requestsTo("shop/getShopItems").empty());
}

TEST_F(AvatarShopTest, FailingCategoriesKeepTheShopLockedUntilOneArrives) {
    // Both routes fail twice and then answer normally. Each is therefore asked three times in all:
    // two failures and the success that ends the retries.
    api.simulator().failRoute("shop/shopCategories", failure(webapisim::FailureKind::ErrorCode, 500, 2));
    api.simulator().failRoute("shop/getEquippedItems", failure(webapisim::FailureKind::ErrorCode, 500, 2));
    pushShop();
    ASSERT_TRUE(waitFor([&] { return requestsTo("shop/shopCategories").size() == 2; }));
    // Checked when the second request has been seen, which is still one of the failing two, so the
    // lock must hold.
    EXPECT_TRUE(shop->isScreenLocked());
    ASSERT_TRUE(waitFor([&] { return !shop->isScreenLocked() && model()->getWardrobe().size() == 2; }));
    EXPECT_EQ(requestsTo("shop/shopCategories").size(), 3u);
    EXPECT_EQ(requestsTo("shop/getEquippedItems").size(), 3u);
}

TEST_F(AvatarShopTest, TapsWhilePendingOrOnTheChosenRowAndCachedListsAskNothing) {
    openShop();
    tap(button("ccb_button_cat3"));
    // The count is taken after the category tap, and the steps below add to it: Shirts is fetched
    // (+1), Shirts again is not, Hats is fetched (+1), and going back to Shirts uses the cached
    // list. That leaves the total at before + 2.
    const std::size_t before = requestsTo("shop/getShopItems").size();
    chooseSubCategory("Shirts");
    EXPECT_EQ(requestsTo("shop/getShopItems").size(), before + 1);
    chooseSubCategory("Shirts");  // the chosen row again
    chooseSubCategory("Hats");
    chooseSubCategory("Shirts");  // cached
    EXPECT_EQ(requestsTo("shop/getShopItems").size(), before + 2);
    tap(button("ccb_button_cat3"));  // the chosen button: nothing reloads
    EXPECT_EQ(requestsTo("shop/getShopItems").size(), before + 2);
}

// Toggling rows of the shirts: 301 owned and worn, 302 (1500), 303 (250), 304 status 13.
struct ToggleCase {
    const char* name;
    // Item ids tapped in this order; the order matters, since a later shirt displaces an earlier
    // one.
    std::vector<int> taps;
    // Switches to the list of owned items before the first tap.
    bool ownItems;
    std::vector<int> basket;
    const char* caption;
    // Ids of the rows whose dressed status is 1, in ascending order, because the test collects
    // them from 301 up to 304.
    std::vector<int> marked;
    const char* header;
    const char* chips;
};

class AvatarShopToggles : public AvatarShopTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(AvatarShopToggles, SetBasketCaptionMarksAndTotals) {
    const ToggleCase& c = GetParam();
    openShirts();
    if (c.ownItems) tap(button("ccb_button_my_items"));
    // Each toggle acts on the state left by the one before. All expectations are checked once,
    // after the last tap.
    for (int id : c.taps) toggle(id);
    EXPECT_EQ(basket(), c.basket);
    EXPECT_EQ(button("ccb_button_buy")->getTitleForState(engine::controlState::Normal), c.caption);
    std::vector<int> marked;
    // A row may be missing from the list, in which case it counts as not marked.
    for (int id : {301, 302, 303, 304})
        if (row(id) && row(id)->getDressedStatus() == 1) marked.push_back(id);
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(labelText("ccb_label_shopping_cart_header"), c.header);
    EXPECT_EQ(labelText("ccb_label_shopping_cart_chips"), c.chips);
    EXPECT_EQ(labelText("ccb_label_shopping_cart_gold"), "0");
}

// Only one shirt is worn at a time, and only unpaid ones are in the basket. For {302, 303} the
// total is 250 and not 1750, because 303 pushes 302 out. For {302, 301} the owned shirt empties
// the basket, and the caption becomes "Dress" as there is nothing to pay. For {302, 302} the
// second tap takes the shirt off without putting 301 back on, so no row is marked. In the own
// view, tapping the worn 301 leaves it on.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AvatarShopToggles,
    testing::Values(
        ToggleCase{"none", {}, false, {}, "Buy", {301}, "Basket: 0 items", "0"},
        ToggleCase{"unowned", {302}, false, {302}, "Buy", {302}, "Basket: 1 items", "1500"},
        ToggleCase{"replaces in basket", {302, 303}, false, {303}, "Buy", {303}, "Basket: 1 items", "250"},
        ToggleCase{"owned replaces unpaid", {302, 301}, false, {}, "Dress", {301}, "Basket: 0 items", "0"},
        ToggleCase{"owned then unowned", {304, 303}, false, {303}, "Buy", {303}, "Basket: 1 items", "250"},
        ToggleCase{"off again", {302, 302}, false, {}, "Buy", {}, "Basket: 0 items", "0"},
        ToggleCase{"own view keeps worn", {301}, true, {}, "Buy", {301}, "Basket: 0 items", "0"}));

TEST_F(AvatarShopTest, ItemRowsShowPlainPricesAndOwnItemsIncludeStatusThirteen) {
    openShirts();
    EXPECT_FALSE(row(301)->getLabelChips()->isVisible());  // owned: price 0
    EXPECT_FALSE(row(301)->getcc_sprite_gold()->isVisible());
    EXPECT_EQ(row(303)->getLabelChips()->getString(), "250");
    EXPECT_EQ(row(303)->getLabelGold()->getString(), "0");
    EXPECT_TRUE(row(303)->getcc_sprite_gold()->isVisible());
    EXPECT_EQ(shop->getItemDataSource()->getAllRows().size(), 4u);  // 302 came twice
    tap(button("ccb_button_my_items"));
    // The filter changes what the table shows, not what the data source holds: two cells are
    // visible, the owned 301 and 304, while all four rows are still in the source.
    EXPECT_EQ(shop->getItemTable()->getDataSource()->numberOfCellsInTableView(shop->getItemTable()), 2u);
    EXPECT_EQ(shop->getItemDataSource()->getAllRows().size(), 4u);
}

// Saving.

struct SaveCase {
    const char* name;
    std::vector<int> taps;
    // Null means the simulator answers normally; kind and body are then not used.
    const char* failRoute;
    webapisim::FailureKind kind;
    // Replaces the body of the failure reply. Null leaves the body that failure() provides.
    const char* body;
    const char* expectTitle;  // message box title, or "" for the not-enough-money popup
    // A leading underscore marks a localisation key, which the test looks up before comparing.
    // Other texts are compared as they stand.
    const char* expectText;
};

class AvatarShopSaves : public AvatarShopTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(AvatarShopSaves, ShowTheRightAnswer) {
    const SaveCase& c = GetParam();
    openShirts();
    for (int id : c.taps) toggle(id);
    // Toggling posts previews to the same route as the save. The injected failure is good for one
    // request only, so a preview still in the queue would use it up and the save would then
    // succeed. The failure is therefore set only after the queue has drained and some more frames
    // have run.
    ASSERT_TRUE(
        waitFor([&] { return RestCommunication::sharedRestCommunication()->getPostQueue().empty(); }));
    frames(30);
    if (c.failRoute) {
        webapisim::Failure f = failure(c.kind, 500, 1);
        if (c.body) f.body = c.body;
        api.simulator().failRoute(c.failRoute, f);
    }
    // A refused purchase must leave the basket as it was, so the player can change it and try
    // again.
    const std::vector<int> basketBefore = basket();
    tap(button("ccb_button_buy"));
    tap(button("ccb_button_buy"));  // a double tap sends one save
    if (std::string(c.expectTitle).empty()) {
        ASSERT_TRUE(waitFor([&] { return child<NotEnoughChipsGoldPopup>() != nullptr; }));
        EXPECT_EQ(basket(), basketBefore);
        EXPECT_EQ(messageBox(), nullptr);
    } else {
        ASSERT_TRUE(waitFor([&] { return messageBox() && messageBox()->getTitle() == c.expectTitle; }))
            << (messageBox() ? messageBox()->getTitle() + "|" + messageBox()->getText() : "no box");
        // front() needs a non-empty text. The case with empty strings has gone into the other
        // branch, so each case that gets here must supply one.
        const std::string text = c.expectText;
        EXPECT_EQ(messageBox()->getText(),
                  text.front() == '_' ? qelkit::Loca::getLocalizedString(text) : text);
    }
    EXPECT_EQ(saves(), 1u);
    // The flag records that a save was sent, not that it worked: it is expected to be true for the
    // refused and failed replies too.
    EXPECT_TRUE(shop->getSaveRequestSent());
}

// The tapped item decides the kind of answer. 303 costs 250 and can be paid for, 304 is already
// owned and so only changes the outfit, and 302 at 1500 is more than the player has. The last two
// cases buy the affordable 303, so that the injected failure alone causes the message.
INSTANTIATE_TEST_SUITE_P(
    Replies, AvatarShopSaves,
    testing::Values(
        SaveCase{"purchase",
                 {303},
                 nullptr,
                 webapisim::FailureKind::ErrorCode,
                 nullptr,
                 "Purchase successful",
                 "Your items have been bought and put on."},
        SaveCase{"outfit",
                 {304},
                 nullptr,
                 webapisim::FailureKind::ErrorCode,
                 nullptr,
                 "Information",
                 "Your new outfit has been saved."},
        SaveCase{"not enough funds", {302}, nullptr, webapisim::FailureKind::ErrorCode, nullptr, "", ""},
        SaveCase{"server error",
                 {303},
                 "user/avatar",
                 webapisim::FailureKind::ErrorCode,
                 R"({"code":500,"message":"shop closed"})",
                 "!handleUserAvatar",
                 "shop closed"},
        SaveCase{"closed connection",
                 {303},
                 "user/avatar",
                 webapisim::FailureKind::CloseConnection,
                 nullptr,
                 "No connection",
                 "_noconnectiontxt_"}));

TEST_F(AvatarShopTest, ASuccessfulPurchaseEmptiesTheBasketAndRecordsTheItem) {
    openShirts();
    toggle(303);
    tap(button("ccb_button_buy"));
    ASSERT_TRUE(waitFor([&] { return messageBox() != nullptr; }));
    EXPECT_TRUE(basket().empty());
    // The worn items are asked for once when the shop opens; the second request shows that they
    // are fetched again after the purchase.
    ASSERT_TRUE(waitFor([&] { return requestsTo("shop/getEquippedItems").size() == 2; }));
}

TEST_F(AvatarShopTest, AToggleAndARefusedBuyInOneFrameShowOnlyTheMoneyPopup) {
    openShirts();
    auto* touches = engine::TouchDispatcher::getInstance();
    // Both centres are worked out before any touch, so the second touch does not depend on what
    // the first one does to the layout.
    const engine::Point rowButton = centreOf(row(302)->getButtonItemDressedStatus());
    const engine::Point buy = centreOf(button("ccb_button_buy"));
    touches->injectTouchBegan(1, rowButton);
    touches->injectTouchBegan(2, buy);
    frame();
    // The row's touch ends first, so 302 is in the basket before the buy button acts, with no
    // frame between the two.
    touches->injectTouchEnded(1, rowButton);
    touches->injectTouchEnded(2, buy);
    frame();
    ASSERT_TRUE(waitFor([&] { return child<NotEnoughChipsGoldPopup>() != nullptr; }));
    // The money popup is already up; these frames give a late message box the chance to appear as
    // well.
    frames(60);
    EXPECT_EQ(messageBox(), nullptr);
}

// The preview.

TEST_F(AvatarShopTest, ThePreviewLoadsFromThePictureHostWithTheSessionKey) {
    openShop();
    const auto pictures = requestsTo("/images/avatar/preview/");
    ASSERT_FALSE(pictures.empty());
    // The file name carries the ids of the worn items, 301 and 401. The host part is checked
    // separately through the image's URL below.
    EXPECT_EQ(pictures.back().path, "/images/avatar/preview/1001_301_401.png");
    EXPECT_EQ(pictures.back().query, "PHPSESSID=session-1001");
    EXPECT_EQ(
        shop->getAvatarPreviewImage()->getUrl(),
        api.simulator().baseAddress() + "/images/avatar/preview/1001_301_401.png?PHPSESSID=session-1001");
}

TEST_F(AvatarShopTest, ANewerPreviewDuringASlowPictureFollowsOnceItEnds) {
    openShirts();
    webapisim::Failure slow = failure(webapisim::FailureKind::Trickle, 200, 1);
    // At 200 bytes per second the picture takes long enough to load that the next toggle falls
    // into the middle of it.
    slow.bytesPerSecond = 200;
    api.simulator().failRoute("images/avatar/preview", slow);
    toggle(302);
    // Without this wait the second toggle could come before the slow download has begun, and
    // nothing would be left waiting behind it.
    ASSERT_TRUE(waitFor([&] { return shop->getAvatarPreviewImage()->getisBusy(); }));
    toggle(303);
    // The URL alone is not enough, as it could already be set while the picture is loading. 303
    // has replaced 302, so the name expected is 1001_303_401, and the image must also be idle
    // again.
    ASSERT_TRUE(waitFor([&] {
        return shop->getAvatarPreviewImage()->getUrl().find("1001_303_401.png") != std::string::npos &&
               !shop->getAvatarPreviewImage()->getisBusy();
    })) << shop->getAvatarPreviewImage()->getUrl()
        << " busy " << shop->getAvatarPreviewImage()->getisBusy();
}

struct PathCase {
    const char* value;
    bool accepted;
};

// Needs no shop or director: it tests one static function on plain strings.
class PicturePaths : public testing::TestWithParam<PathCase> {};

TEST_P(PicturePaths, OnlyPlainRelativeSegmentsPass) {
    EXPECT_EQ(RestPicturePath::hasSafeForm(GetParam().value), GetParam().accepted) << GetParam().value;
}

// The accepted paths start with a slash and have non-empty segments made of letters, digits, dots,
// dashes and underscores. The refused ones each depart from that form: no leading slash, an empty
// segment as in "/a//b" or "/a/", a ".." segment, or a character outside the set, which includes
// the percent sign, so encoded dots are refused without being decoded.
INSTANTIATE_TEST_SUITE_P(
    Values, PicturePaths,
    testing::Values(PathCase{"/images/avatar/preview/1001_301.png", true}, PathCase{"/a-b.c_d/E9", true},
                    PathCase{"", false}, PathCase{"/", false}, PathCase{"images/x.png", false},
                    PathCase{"//etc/passwd", false}, PathCase{"/images/../etc/x", false},
                    PathCase{"/a//b", false}, PathCase{"/a/", false}, PathCase{"/a@evil.test/x", false},
                    PathCase{"/a\\b", false}, PathCase{"/a?b", false}, PathCase{"/a#b", false},
                    PathCase{"/a b", false}, PathCase{"/a%2e%2e/b", false}, PathCase{"/..", false}));

TEST_F(AvatarShopTest, ARefusedAvatarPathLoadsNothing) {
    openShop();
    const std::string before = shop->getAvatarPreviewImage()->getUrl();
    const std::size_t pictures = requestsTo("/images/").size();
    for (const char* path : {"//127.0.0.1:1/x.png", "/x/../../y.png", "/x.png?a=b", "@evil/x"}) {
        auto preview = engine::RefPtr<RestAvatarPreview>::adopt(RestAvatarPreview::create());
        preview->success = true;
        // The reply is marked successful and passed straight to the handler, so the form of the
        // path is the only reason left for not loading it.
        preview->preview.avatarPath = path;
        shop->handleUserAvatarUpdate(preview.get());
    }
    frames(30);
    EXPECT_EQ(shop->getAvatarPreviewImage()->getUrl(), before);
    // Counts requests for any picture, so a load under another image path would show up too.
    EXPECT_EQ(requestsTo("/images/").size(), pictures);
}

// The undress popup.

TEST_F(AvatarShopTest, UndressListsTheWornItemsAndTakesOneOffWithOnePreviewOnClose) {
    openShop();
    tap(button("ccb_button_undress"));
    auto* popup = child<AvatarShopUndressPopup>();
    ASSERT_NE(popup, nullptr);
    frames(2);
    auto* source = dynamic_cast<DynamicTableDataSourceUndressPopup*>(popup->getTableView()->getDataSource());
    // Two worn items give three rows, because the first row stands for taking everything off. Its
    // id is 188, as the list below shows.
    ASSERT_EQ(source->getCellCount(), 3u);
    std::vector<int> ids;
    for (unsigned i = 0; i < 3; ++i)
        ids.push_back(
            dynamic_cast<TableViewCellRemoveItem*>(source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG))
                ->getItemId());
    EXPECT_EQ(ids, (std::vector<int>{188, 301, 401}));
    // Counted before the removal, so that the comparisons below see only what this popup causes.
    // The model changes at the tap, but the preview is requested only once the popup closes.
    const std::size_t previews = requestsTo("user/avatar").size();
    auto* shirt =
        dynamic_cast<TableViewCellRemoveItem*>(source->getCell(1)->getChildByTag(CELL_CONTENT_NODE_TAG));
    tap(shirt->getRemoveButton());
    EXPECT_EQ(source->getCellCount(), 2u);
    EXPECT_EQ(model()->getWardrobe().size(), 1u);
    EXPECT_TRUE(popup->isRunning());
    EXPECT_EQ(requestsTo("user/avatar").size(), previews);
    // Holds a reference so that isRunning() can still be asked after the shop has let go of the
    // popup.
    engine::RefPtr<AvatarShopUndressPopup> keep(popup);
    tapAt(centreOf(findMember(popup, "ccb_close_sprite")));
    ASSERT_TRUE(framesUntil([&] { return !keep->isRunning(); }, 60));
    ASSERT_TRUE(waitFor([&] { return requestsTo("user/avatar").size() == previews + 1; }));
    // The one expected preview has arrived; the further frames would reveal a second one.
    frames(20);
    EXPECT_EQ(requestsTo("user/avatar").size(), previews + 1);
}

TEST_F(AvatarShopTest, TakingEverythingOffClosesAndTouchesDuringTheCloseAreIgnored) {
    openShop();
    tap(button("ccb_button_undress"));
    auto* popup = child<AvatarShopUndressPopup>();
    ASSERT_NE(popup, nullptr);
    frames(2);
    engine::RefPtr<AvatarShopUndressPopup> keep(popup);
    auto* source = dynamic_cast<DynamicTableDataSourceUndressPopup*>(popup->getTableView()->getDataSource());
    // Row 0 takes everything off, and row 2 is the hat, after the shirt in row 1.
    auto* all =
        dynamic_cast<TableViewCellRemoveItem*>(source->getCell(0)->getChildByTag(CELL_CONTENT_NODE_TAG));
    auto* hat =
        dynamic_cast<TableViewCellRemoveItem*>(source->getCell(2)->getChildByTag(CELL_CONTENT_NODE_TAG));
    // Taken while the row is still in place, since the tap on the first row empties the wardrobe
    // and starts the close.
    const engine::Point hatButton = centreOf(hat->getRemoveButton());
    tap(all->getRemoveButton());
    EXPECT_TRUE(model()->getWardrobe().empty());
    tapAt(hatButton);  // during the close, over a row whose wardrobe copy is gone (asan)
    ASSERT_TRUE(framesUntil([&] { return !keep->isRunning(); }, 60));
    EXPECT_TRUE(model()->getWardrobe().empty());
}

TEST_F(AvatarShopTest, AnItemWithTheTakeEverythingIdTakesOffOnlyItself) {
    openShop();
    RestStructDefinition::ShopItem odd;
    // The same id as the row that takes everything off. The category differs from those of the
    // worn items, so adding it should replace none of them and the wardrobe grows from two to
    // three.
    odd.id = 188;
    odd.item_category_id = 99;
    odd.undressable = true;
    odd.name = "Odd";
    int replaced = ShopItemManager::noReplacedItemId;
    ASSERT_TRUE(model()->addToWardrobe(&odd, replaced));
    tap(button("ccb_button_undress"));
    auto* popup = child<AvatarShopUndressPopup>();
    ASSERT_NE(popup, nullptr);
    frames(2);
    auto* source = dynamic_cast<DynamicTableDataSourceUndressPopup*>(popup->getTableView()->getDataSource());
    TableViewCellRemoveItem* oddRow = nullptr;
    // Starts at 1 because row 0 carries id 188 as well and would otherwise be found first.
    for (unsigned i = 1; i < source->getCellCount(); ++i) {
        auto* r =
            dynamic_cast<TableViewCellRemoveItem*>(source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
        if (r->getItemId() == 188) oddRow = r;
    }
    ASSERT_NE(oddRow, nullptr);
    tap(oddRow->getRemoveButton());
    // Three items were worn and one came off. Had the id alone decided, the wardrobe would be
    // empty and the popup closing.
    EXPECT_EQ(model()->getWardrobe().size(), 2u);
    EXPECT_TRUE(popup->isRunning());
}

TEST_F(AvatarShopTest, NothingWornOpensNoUndressPopup) {
    openShop();
    // Empties the model directly, without going through the popup, so the button is tapped with
    // nothing left to list.
    model()->clearWardrobeAndBasket();
    tap(button("ccb_button_undress"));
    EXPECT_EQ(child<AvatarShopUndressPopup>(), nullptr);
}

// The not-enough-money and power-up popups.

TEST_F(AvatarShopTest, TheMoneyPopupClosesInItsGrownAreaClaimsAllTouchesAndIgnoresTheBackKey) {
    openShirts();
    auto* popup =
        dynamic_cast<NotEnoughChipsGoldPopup*>(shop->addNodeFromCCBI(NotEnoughChipsGoldPopup::kSceneFile));
    ASSERT_NE(popup, nullptr);
    engine::RefPtr<NotEnoughChipsGoldPopup> keep(popup);
    frames(2);
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    EXPECT_EQ(configuration->getPopup(popupType::None), nullptr);
    toggle(302);  // taken by the popup
    EXPECT_TRUE(basket().empty());
    engine::Sprite* close = popup->getCloseSprite();
    const engine::Size s = close->getContentSize();
    // The touch area reaches one sprite size beyond the sprite on its left and lower sides. For a
    // sprite 40 units wide and high, x = -41 misses, while the later tap at (-39, -39) hits.
    tapAt(close->convertToWorldSpace(engine::Point(-s.width - 1.f, s.height)));  // just outside
    // A close begun by mistake would need some frames to finish, so the popup is checked only
    // after these have run.
    frames(20);
    EXPECT_TRUE(popup->isRunning());
    tapAt(close->convertToWorldSpace(engine::Point(-s.width + 1.f, -s.height + 1.f)));  // just inside
    ASSERT_TRUE(framesUntil([&] { return !keep->isRunning(); }, 60));
    // The back key passes a new one by and reaches the shop, which leaves.
    ASSERT_NE(shop->addNodeFromCCBI(NotEnoughChipsGoldPopup::kSceneFile), nullptr);
    frames(2);
    pressBack();
    // Leaving is seen through the completion handler, which the shop calls on its way out.
    ASSERT_TRUE(framesUntil([&] { return !host->returned.empty(); }, 60));
}

TEST_F(AvatarShopTest, APowerUpPictureOpensItsPopupWithTheNameAndDescription) {
    openShop();  // the first category is "Power", its first sub-category the boosts
    ASSERT_NE(row(4701), nullptr);
    tap(row(4701)->getRestImageItem());
    auto* popup = child<PowerUpPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLabelHeader()->getString(), "Lucky charm");
    EXPECT_EQ(popup->getLabelDescription()->getString(), "Lucky charm for the avatar");
    const float oneLine =
        popup->getLabelHeader()->getPositionY() - popup->getLabelDescription()->getPositionY();
    // The description's position must lie further below the header's than the header is high, or
    // the two texts would overlap.
    EXPECT_GT(oneLine, popup->getLabelHeader()->getContentSize().height);
    engine::RefPtr<PowerUpPopup> keep(popup);
    tap(popup->getButtonOk());
    ASSERT_TRUE(framesUntil([&] { return !keep->isRunning(); }, 60));
}

TEST_F(AvatarShopTest, ATwoLineNameMovesTheDescriptionFurtherDown) {
    openShop();
    float gap[2] = {0.f, 0.f};
    float header[2] = {0.f, 0.f};
    // Index 0 is the item with the short name and index 1 the one whose name wraps to two lines.
    const int ids[2] = {4701, 4702};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(row(ids[i]), nullptr);
        tap(row(ids[i])->getRestImageItem());
        auto* popup = child<PowerUpPopup>();
        ASSERT_NE(popup, nullptr);
        engine::RefPtr<PowerUpPopup> keep(popup);
        header[i] = popup->getLabelHeader()->getContentSize().height;
        gap[i] = popup->getLabelHeader()->getPositionY() - popup->getLabelDescription()->getPositionY();
        // Each popup must be gone before the next round, because child() returns the first match
        // and could otherwise give the old popup again.
        tapAt(centreOf(popup->getCloseSprite()));
        ASSERT_TRUE(framesUntil([&] { return !keep->isRunning(); }, 60));
    }
    EXPECT_GT(header[1], header[0]);
    // The description moves by exactly the height the header gains. If the header grew from 20 to
    // 40, a gap of 30 would have to become 50.
    EXPECT_FLOAT_EQ(gap[1] - gap[0], header[1] - header[0]);
}

TEST_F(AvatarShopTest, OtherCategoriesOpenNoPowerUpPopup) {
    openShirts();
    // The same tap as on a boost, but on a shirt, where the picture has no popup of its own.
    tap(row(303)->getRestImageItem());
    EXPECT_EQ(child<PowerUpPopup>(), nullptr);
}

// Leaving.

TEST_F(AvatarShopTest, LeavingTellsTheHandlerWhetherASaveWasSentAndResetsTheModel) {
    // Both rounds run in one test, so the second also shows that nothing of the first is left
    // over. openShop() creates a new host each time, which makes its list of answers start empty.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        openShop();
        if (save) {
            // Nothing was toggled, so this saves the current outfit with an empty basket, and that
            // already counts as a save.
            tap(button("ccb_button_buy"));
            ASSERT_TRUE(waitFor([&] { return messageBox() != nullptr; }));
            tap(shop);  // the message box takes it and closes
            ASSERT_TRUE(framesUntil([&] { return messageBox() == nullptr; }, 60));
        }
        tap(button("ccb_button_back"));
        ASSERT_TRUE(framesUntil([&] { return !host->returned.empty(); }, 60));
        // Compares the whole list, so a second call to the handler would fail as well as a wrong
        // value.
        EXPECT_EQ(host->returned, std::vector<bool>{save});
        // The model outlives the shop. A listener left behind would point to a screen that has
        // gone, and a filled wardrobe would carry over into the next visit.
        EXPECT_EQ(model()->getListenerCount(), 0u);
        EXPECT_TRUE(model()->getWardrobe().empty());
        frames(10);
    }
}

TEST_F(AvatarShopTest, TheBackKeyLeavesAndAStalledReplyAfterwardsChangesNothing) {
    webapisim::Failure stall = failure(webapisim::FailureKind::Stall);
    // One second is long enough for the back key to be pressed while the reply is still
    // outstanding.
    stall.stallSeconds = 1.0;
    api.simulator().failRoute("shop/shopCategories", stall);
    // An observer of its own, independent of the shop, since the shop is gone when the reply comes
    // in and cannot show that it was delivered.
    auto replies = engine::RefPtr<Observer>::adopt(new Observer());
    int heard = 0;
    RestNotificationCenter::sharedNotificationCenter()->observe<getType::ShopCategories>(
        replies.get(), [&](RestShopCategories*) { ++heard; });
    pushShop();
    ASSERT_TRUE(waitFor([&] { return requestsTo("shop/shopCategories").size() == 1; }));
    pressBack();
    ASSERT_TRUE(framesUntil([&] { return !host->returned.empty(); }, 60));
    ASSERT_TRUE(waitFor([&] { return heard == 1; }));  // the stalled request ends after leaving
    // Failed categories are asked for again while the shop is open. These frames give such a retry
    // time to happen, and the count of one below shows that leaving has ended it.
    frames(90);
    // The observer's lambda holds a reference to the local counter, so it is removed before the
    // function returns.
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(replies.get());
    // The late reply must not have filled the model that was reset on leaving.
    EXPECT_EQ(model()->getShopConsumableCategory(0u), nullptr);
    EXPECT_EQ(model()->getListenerCount(), 0u);
    EXPECT_EQ(requestsTo("shop/shopCategories").size(), 1u);
    EXPECT_EQ(host->returned, std::vector<bool>{false});
}

}  // namespace
