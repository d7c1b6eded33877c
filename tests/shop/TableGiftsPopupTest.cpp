// The gifts popup at the table on a plain host screen: the real scene files, injected touches, the
// web-API simulator over TLS for the table gifts, a recording delegate and seated players in the
// table model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopTestSupport.h"
#include "controls/QelTableView.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/TouchDispatcher.h"
#include "game/BasePlayer.h"
#include "game/Table.h"
#include "records/RestStatusObject.h"
#include "rest/RestImage.h"
#include "shop/DynamicTableDataSourceTableGiftsPopup.h"
#include "shop/TableGiftsPopup.h"
#include "shop/TableGiftsPopupCell.h"
#include "table/TableGiftsPopupDelegate.h"

using namespace shoptest;

namespace {

// The serial the popup is opened for. Some cases change the serial at this seat afterwards to act
// out a player leaving.
constexpr std::uint32_t kRecipient = 500;
constexpr std::uint32_t kRecipientSeat = 4;

class GiftsHost : public ZelvaroScreen {
  public:
    GiftsHost() { setScreenName("GiftsHost"); }
};

/// What the table screen would be told, one line per call.
class RecordingGiftDelegate : public TableGiftsPopupDelegate {
  public:
    void handleBoughtGift(int serial, RestStructDefinition::ShopItem item) override {
        // Writes the item's values down at once, giving lines such as "one 500 3004 Gift 4" that
        // can be compared as plain text.
        calls.push_back("one " + std::to_string(serial) + " " + std::to_string(item.id) + " " + item.name);
    }
    void handleBoughtGiftForTable(RestStructDefinition::ShopItem item) override {
        calls.push_back("all " + std::to_string(item.id) + " " + item.name);
    }
    std::vector<std::string> calls;
};

/// Sees the touches the handlers before it leave.
class Probe : public engine::TargetedTouchDelegate {
  public:
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        // Returning true claims the touch; the count is what tells a test that a touch got past
        // the popup.
        return true;
    }
    int began = 0;
};

/// Gift `n` (from 1) has id 3000 + n, price 10 n and a picture of the package.
std::string giftJson(int n, int category, const std::string& picture = "") {
    // For n = 4 and no picture this gives id 3004, price 40 and the path "/images/items/3004.png".
    // An empty picture therefore means the default path, not a gift without one.
    const int id = 3000 + n;
    const std::string path = picture.empty() ? "/images/items/" + std::to_string(id) + ".png" : picture;
    return R"({"id":)" + std::to_string(id) + R"(,"shop_id":1,"item_category_id":)" +
           std::to_string(category) + R"(,"name":"Gift )" + std::to_string(n) + R"(","picture":")" + path +
           R"(","price":)" + std::to_string(10 * n) +
           R"(,"diamonds":0,"status":1,"is_skinnable":false,"undressable":false,"description":""})";
}

int giftId(int n) {
    // Has to stay in step with the id computed in giftJson, because the tests compare shown gifts
    // against this value.
    return 3000 + n;
}

// Puts the popup on an empty host screen in place of the table screen. A test seeds gifts, opens
// the popup and taps it; the delegate records what would have been bought, and the probe counts
// touches that got through.
class GiftsPopupTest : public ShopTest {
  protected:
    void SetUp() override {
        ShopTest::SetUp();
        host = engine::createWithInit<GiftsHost>();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(host.get());
        engine::Director::getInstance()->replaceScene(scene);
        // The popup is added to the host later, so the host has to be on stage before a test
        // begins.
        ASSERT_TRUE(framesUntil([&] { return host->isRunning(); }, 30));
        BasePlayer* recipient = Table::sharedTable()->getPlayerAtSeat(kRecipientSeat);
        recipient->setSerial(kRecipient);
        // The dispatcher is handed the address of a member, so TearDown removes the probe before
        // the fixture goes away.
        engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, 0, true);
    }
    void TearDown() override {
        engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
        popup = nullptr;
        host.reset();
        // The table is shared by all tests, so the recipient's serial must not stay behind in its
        // seat.
        Table::sharedTable()->clear();
        ShopTest::TearDown();
    }

    /// Table gifts 1 to `count`, each in a table-gift category of its own (100 + n), so the model
    /// lists them in order.
    void seedGifts(int count, const std::vector<std::string>& pictures = {}) {
        // For a count of 2 the categories are 101 and 102, and the items are {"101":[gift
        // 3001],"102":[gift 3002]}. A count of 0 leaves both sections empty but valid. Call it
        // before the popup opens, and reset the model first if it has loaded gifts already, since
        // loaded gifts are not asked for again.
        std::string categories, items;
        for (int n = 1; n <= count; ++n) {
            const int category = 100 + n;
            // Gifts beyond the end of the picture list get an empty string, which giftJson turns
            // into the default path.
            const std::string picture = n <= static_cast<int>(pictures.size()) ? pictures[n - 1] : "";
            categories += std::string(n > 1 ? "," : "") + R"({"lvl1":"Gifts","lvl2":"G)" + std::to_string(n) +
                          R"(","lvl1order":1,"lvl2order":)" + std::to_string(n) + R"(,"id":)" +
                          std::to_string(category) + "}";
            // A comma goes before each entry but the first, which keeps the joined text valid JSON
            // for any count.
            items += std::string(n > 1 ? "," : "") + "\"" + std::to_string(category) + "\":[" +
                     giftJson(n, category, picture) + "]";
        }
        ASSERT_TRUE(api.simulator().state().replaceSection("tableCategories", "[" + categories + "]"));
        ASSERT_TRUE(api.simulator().state().replaceSection("shopItems", "{" + items + "}"));
    }

    /// Adds the popup to the host as the table screen does, with the delegate and the recipient.
    void openPopup(bool withDelegate = true) {
        // Returns while the gifts may still be loading. Tests that look at the locked state use
        // this method; the others use openAndWait.
        popup = dynamic_cast<TableGiftsPopup*>(host->addNodeFromCCBI(TableGiftsPopup::kSceneFile));
        ASSERT_NE(popup, nullptr);
        // Leaving the delegate out is a case of its own: the give buttons then have nobody to
        // tell.
        if (withDelegate) popup->setTableGiftsPopupDelegate(&delegate);
        popup->setGiftRecipient(Table::sharedTable()->getPlayerAtSeat(kRecipientSeat));
    }
    void openAndWait(bool withDelegate = true) {
        openPopup(withDelegate);
        ASSERT_TRUE(waitFor([&] { return !popup->isScreenLocked(); }));
        frames(2);
    }

    DynamicTableDataSourceTableGiftsPopup* source() const { return popup->getDataSource(); }
    TableGiftsPopupCell* column(unsigned index) const {
        return DynamicTableDataSourceTableGiftsPopup::contentOf(source()->getCell(index));
    }
    // One pair per column, upper gift first, so four gifts read {3001, 3002}, {3003, 3004}.
    std::vector<std::vector<int>> columns() const {
        std::vector<std::vector<int>> ids;
        for (unsigned i = 0; i < source()->getCellCount(); ++i)
            ids.push_back({column(i)->getUpperGift().id, column(i)->getLowerGift().id});
        return ids;
    }
    int visibleMarks() const {
        int marks = 0;
        for (unsigned i = 0; i < source()->getCellCount(); ++i)
            for (engine::Sprite* mark : {column(i)->getUpperMark(), column(i)->getLowerMark()})
                marks += mark->isVisible();
        return marks;
    }
    void pick(unsigned index, bool upper) {
        tap(upper ? column(index)->getSpriteGiftTop() : column(index)->getSpriteGiftBottom());
    }
    engine::Node* giveButton() const { return findMember(popup.get(), "spriteButtonBuy"); }
    engine::Node* giveAllButton() const { return findMember(popup.get(), "spriteButtonBuyForAll"); }
    /// A give request of the client's own, answered by the simulator: a give reply the popup hears.
    void answerAGive() {
        // The recording delegate sends nothing, so after a tap no reply would ever come and the
        // popup would stay in flight. This request supplies one: the popup reacts to a give reply
        // even if it did not cause the request. The wait needs both the new request and the
        // cleared flag.
        const std::size_t before = requestsTo("user/giveItem").size();
        (void)RestCommunication::sharedRestCommunication()->sendGiveItem(giftId(1), kRecipient, 7);
        ASSERT_TRUE(
            waitFor([&] { return requestsTo("user/giveItem").size() > before && !popup->isGiveInFlight(); }));
    }

    engine::RefPtr<GiftsHost> host;
    engine::RefPtr<TableGiftsPopup> popup;
    RecordingGiftDelegate delegate;
    Probe probe;
};

// Columns are filled in pairs: five gifts make two columns and drop 3005, while a single gift
// makes none.
TEST_F(GiftsPopupTest, GiftsShowTwoToAColumnAndAnOddLastOneIsLeftOut) {
    struct Case {
        int gifts;
        std::vector<std::vector<int>> columns;
    };
    for (const Case& c : {Case{5, {{giftId(1), giftId(2)}, {giftId(3), giftId(4)}}},
                          Case{2, {{giftId(1), giftId(2)}}}, Case{1, {}}}) {
        SCOPED_TRACE(c.gifts);
        // The model keeps gifts it has loaded, so without the reset a later case would show those
        // of the case before.
        model()->resetForTests();
        seedGifts(c.gifts);
        openAndWait();
        EXPECT_EQ(popup->getZOrder(), TableGiftsPopup::kZOrder);
        EXPECT_EQ(columns(), c.columns);
        EXPECT_EQ(popup->getTableView()->getDirection(), engine::ScrollView::Direction::Horizontal);
        if (!c.columns.empty()) {
            // Prices are ten times the gift's number, so the first column reads 10 above 20.
            EXPECT_EQ(column(0)->getLabelChipsTop()->getString(), "10");
            EXPECT_EQ(column(0)->getLabelChipsBottom()->getString(), "20");
            EXPECT_EQ(visibleMarks(), 0);
        }
        // Closing works whatever the list holds.
        tap(findMember(popup.get(), "spriteClose"));
        // Closing may take some frames, so the test waits up to 60 of them for the popup to leave
        // its parent.
        ASSERT_TRUE(framesUntil([&] { return popup->getParent() == nullptr; }, 60));
        popup = nullptr;
        frames(2);
    }
}

// There is a single selection for the whole list. Picking another gift moves the mark, even across
// columns, and picking the marked gift again clears it.
TEST_F(GiftsPopupTest, PickingMarksOneGiftAndPickingItAgainUnpicks) {
    struct Tap {
        unsigned column;
        bool upper;
    };
    struct Case {
        const char* name;
        std::vector<Tap> taps;
        int selected;  // 0: none
    };
    seedGifts(5);
    for (const Case& c :
         {Case{"upper", {{0, true}}, giftId(1)}, Case{"the same again", {{0, true}, {0, true}}, 0},
          Case{"lower of another column after an upper", {{0, true}, {1, false}}, giftId(4)},
          Case{"upper after the lower of its column", {{0, false}, {0, true}}, giftId(1)}}) {
        SCOPED_TRACE(c.name);
        openAndWait();
        for (const Tap& t : c.taps) pick(t.column, t.upper);
        const RestStructDefinition::ShopItem* selected = popup->getSelectedGift();
        // No selection is a null pointer, turned into 0 here to match the table of cases.
        EXPECT_EQ(selected ? selected->id : 0, c.selected);
        EXPECT_EQ(visibleMarks(), c.selected ? 1 : 0);
        if (c.selected) {
            EXPECT_NE(popup->getGiftSprite(), nullptr) << "the picked gift's picture is kept";
        }
        // Both buttons are tapped in turn. With a gift picked, the first tap starts a give and the
        // second is held back until a reply; with none picked, neither reaches the delegate.
        tap(giveButton());
        tap(giveAllButton());
        if (c.selected) {
            EXPECT_EQ(delegate.calls.size(), 1u) << "one give until a reply";
        } else {
            EXPECT_TRUE(delegate.calls.empty()) << "nothing picked: the give buttons only bump";
        }
        EXPECT_GT(giveButton()->numberOfRunningActions() + giveAllButton()->numberOfRunningActions(), 0u);
        // The delegate belongs to the fixture and outlives the case, so its calls are cleared
        // before the next one counts from zero.
        delegate.calls.clear();
        popup->removeFromParentAndCleanup(true);
        popup = nullptr;
        frames(2);
    }
    EXPECT_EQ(probe.began, 0) << "the popup swallows every touch";
}

TEST_F(GiftsPopupTest, GiveAndGiveToAllHandTheRecipientsSerialAndACopyOncePerReply) {
    seedGifts(4);
    openAndWait();
    // Lower gift of the second column, which is gift 4 with id 3004.
    pick(1, false);
    tap(giveButton());
    tap(giveButton());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"one 500 3004 Gift 4"})) << "a double tap gives once";
    EXPECT_TRUE(popup->isGiveInFlight());
    // Stands in for the server's answer to the first give. It clears the in-flight state, so the
    // next tap is accepted.
    answerAGive();
    tap(giveAllButton());
    tap(giveAllButton());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"one 500 3004 Gift 4", "all 3004 Gift 4"}));
    answerAGive();
    tap(giveButton());
    // Two gives were recorded before the second reply, and this tap adds the third. The selection
    // has survived both replies.
    EXPECT_EQ(delegate.calls.size(), 3u);
    // The give requests in this test come from answerAGive, which uses the single-player route, so
    // the table route must be untouched.
    EXPECT_TRUE(requestsTo("user/giveItemToTable").empty()) << "the popup itself buys nothing";
}

// A give to one player needs a delegate and the recipient still in the seat. A give to all needs
// the delegate alone, so it goes through after the recipient has left or been replaced.
TEST_F(GiftsPopupTest, WithoutADelegateOrARecipientSeatedTheGiveButtonsOnlyBump) {
    struct Case {
        const char* name;
        bool delegate;
        // 0 acts out an empty seat, and 900 a different player in it.
        std::uint32_t serialAtSeatThen;  // the recipient's seat at give time
        bool giveToAllReaches;
    };
    seedGifts(2);
    for (const Case& c :
         {Case{"no delegate", false, kRecipient, false}, Case{"the recipient left", true, 0, true},
          Case{"another player took the seat", true, 900, true}}) {
        SCOPED_TRACE(c.name);
        // The case before may have changed the serial at this seat, so it is restored before the
        // popup is opened.
        Table::sharedTable()->getPlayerAtSeat(kRecipientSeat)->setSerial(kRecipient);
        openAndWait(c.delegate);
        pick(0, true);
        // Changed only after the popup has its recipient. The player object at the seat stays the
        // same and just its serial differs, so the pointer alone cannot show that the recipient is
        // gone.
        Table::sharedTable()->getPlayerAtSeat(kRecipientSeat)->setSerial(c.serialAtSeatThen);
        tap(giveButton());
        EXPECT_GT(giveButton()->numberOfRunningActions(), 0u) << "bumped";
        EXPECT_TRUE(delegate.calls.empty());
        // A refused tap must not count as a give in flight, or the give to all below would be held
        // back as well.
        EXPECT_FALSE(popup->isGiveInFlight());
        tap(giveAllButton());
        EXPECT_EQ(delegate.calls.size(), c.giveToAllReaches ? 1u : 0u);
        delegate.calls.clear();
        popup->removeFromParentAndCleanup(true);
        popup = nullptr;
        frames(2);
    }
}

TEST_F(GiftsPopupTest, LoadedGiftsOpenAtOnceWithoutARequest) {
    seedGifts(4);
    model()->loadTableItemsSilent();
    ASSERT_TRUE(waitFor([&] { return model()->tableItemsLoaded; }));
    // Forgets the requests of the silent load, so whatever is recorded from here on was caused by
    // the popup.
    api.simulator().clearRequests();
    openPopup();
    frames(2);
    EXPECT_FALSE(popup->isScreenLocked());
    EXPECT_EQ(columns().size(), 2u);
    frames(10);
    // "shop/" is part of both the category and the item routes, so one search covers them. The ten
    // frames before it give a late request time to show up.
    EXPECT_TRUE(requestsTo("shop/").empty());
}

// Loading asks for the categories, repeating that after a failure, and then once for the items of
// each category. The lock must hold until all of them have answered, even when an answer is
// unusable.
TEST_F(GiftsPopupTest, GiftsAreAskedOncePerCategoryAndTheListStaysLockedUntilAllAnswered) {
    struct Case {
        const char* name;
        std::string route;
        webapisim::Failure failure;
        int gifts;
        // Two scripted failures plus the request that succeeds make 3; the other cases need 1.
        std::size_t categoryRequests;
        // When the page replaces the gift of category 102, three gifts remain. They fill one
        // column, and the odd third is left out.
        std::size_t columns;
    };
    const Case cases[] = {
        {"all answer", "", {}, 4, 1, 2},
        {"categories fail twice", "shop/tableCategories", failure(webapisim::FailureKind::ErrorCode, 500, 2),
         4, 3, 2},
        {"one category answers with a page", "shop/getShopItems/102",
         failure(webapisim::FailureKind::HtmlPage), 4, 1, 1},
        {"no category", "", {}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model()->resetForTests();
        api.simulator().clearFailures();
        seedGifts(c.gifts);
        // An empty route means the case scripts no failure.
        if (!c.route.empty()) api.simulator().failRoute(c.route, c.failure);
        // Cleared after seeding and just before opening, so the counts below belong to this popup.
        api.simulator().clearRequests();
        openPopup();
        frame();
        EXPECT_TRUE(popup->isScreenLocked());
        ASSERT_TRUE(waitFor([&] { return !popup->isScreenLocked(); }));
        EXPECT_TRUE(model()->tableItemsLoaded) << "unlocked only once every category answered";
        EXPECT_EQ(requestsTo("shop/tableCategories").size(), c.categoryRequests);
        // Each seeded gift has its own category, so item requests equal gifts. This holds for the
        // bad page too, which shows that it is not asked for again.
        EXPECT_EQ(requestsTo("shop/getShopItems").size(), static_cast<std::size_t>(c.gifts));
        EXPECT_EQ(source()->getCellCount(), c.columns);
        popup->removeFromParentAndCleanup(true);
        popup = nullptr;
        frames(2);
    }
}

TEST_F(GiftsPopupTest, MovesAndEndsGoToTheList) {
    seedGifts(12);
    openAndWait();
    // Twelve gifts in pairs make six columns.
    ASSERT_EQ(source()->getCellCount(), 6u);
    QelTableView* list = popup->getTableView();
    const engine::Point start = centreOf(list);
    const engine::Point before = list->getContentOffset();
    auto* touches = engine::TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, start);
    frame();
    // Four moves of 25 to the left with a frame after each, so the list sees a drag and not a
    // jump. The last one reaches 100, where the touch then ends.
    for (int step = 1; step <= 4; ++step) {
        touches->injectTouchMoved(1, engine::Point(start.x - 25.f * step, start.y));
        frame();
    }
    touches->injectTouchEnded(1, engine::Point(start.x - 100.f, start.y));
    frame();
    EXPECT_LT(list->getContentOffset().x, before.x) << "the list scrolled left";
    // The list is horizontal, so the drag must leave the vertical offset alone.
    EXPECT_EQ(list->getContentOffset().y, before.y);
    EXPECT_EQ(probe.began, 0);
}

// Accepted is a name under "/images/items/" that has its leading slash and no blank or parent
// step. The refused names must not lead to a loaded image, yet the cell still has to count their
// pictures as settled.
TEST_F(GiftsPopupTest, OnlyAcceptedPictureNamesAreRead) {
    struct Case {
        const char* picture;
        bool read;
    };
    const Case cases[] = {{"/images/items/2001.png", true},
                          {"/../../etc/passwd", false},
                          {"images/items/2001.png", false},
                          {"/images/items/a b.png", false}};
    std::vector<std::string> pictures;
    for (const Case& c : cases) pictures.push_back(c.picture);
    pictures.push_back("/images/items/2002.png");
    // Four cases plus two make six gifts, an even number, so no case is dropped as the odd last
    // one. The fifth has the picture added above, and the sixth falls back to its default path.
    seedGifts(static_cast<int>(std::size(cases)) + 2, pictures);
    openAndWait();
    ASSERT_EQ(source()->getCellCount(), 3u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].picture);
        // Two gifts share a column: case 3 is at column 3 / 2 = 1, and as 3 is odd it is the lower
        // one.
        TableGiftsPopupCell* cell = column(static_cast<unsigned>(i / 2));
        RestImage* image = i % 2 ? cell->getLowerImage() : cell->getUpperImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getIsImageLoaded(), cases[i].read);
        // True for refused names as well: this flag says the cell is done with the picture, while
        // the check above says whether an image was read.
        EXPECT_TRUE(i % 2 ? cell->getLowerPictureLoaded() : cell->getUpperPictureLoaded());
    }
}

}  // namespace

namespace {

// Checks the simulator's own rules by sending requests without a popup. From 25 chips the first
// gift leaves 15, the unknown item costs nothing, 20 is more than the 15 left, and the last gift
// leaves 5. The order of the cases therefore matters.
TEST_F(GiftsPopupTest, TheSimulatorChargesTableGiftsAndRefusesOtherItems) {
    struct Case {
        const char* name;
        int item;
        bool toTable;
        bool success;
        int code;
    };
    seedGifts(2);  // 3001 costs 10, 3002 20
    ASSERT_TRUE(api.simulator().state().replaceSection("funds", R"({"1001":{"chips":25,"gold":0}})"));
    const Case cases[] = {{"a table gift", giftId(1), false, true, 200},
                          {"an unknown item", 9999, false, false, 404},
                          {"chips below the price", giftId(2), true, false, 403},
                          {"the rest covers it", giftId(1), true, true, 200}};
    auto sentinel = engine::RefPtr<Sentinel>::adopt(new Sentinel());
    // Holds a reference to each reply, so it can be read after the notification that delivered it
    // has ended.
    std::vector<engine::RefPtr<RestStatusObject>> kept;
    auto keep = [&](RestStatusObject* reply) { kept.emplace_back(reply); };
    auto* centre = RestNotificationCenter::sharedNotificationCenter();
    // Both kinds of give share one callback, so the size of the list counts replies whichever
    // route a case takes.
    centre->observe<postType::GiveItem>(sentinel.get(), keep);
    centre->observe<postType::GiveItemToTable>(sentinel.get(), keep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = kept.size();
        auto& rest = *RestCommunication::sharedRestCommunication();
        (void)(c.toTable ? rest.sendGiveItemToTable(c.item, 7) : rest.sendGiveItem(c.item, kRecipient, 7));
        // The next case is sent only after this reply, which keeps the charges in the order of the
        // table.
        ASSERT_TRUE(waitFor([&] { return kept.size() == before + 1; }));
        EXPECT_EQ(kept.back()->success, c.success);
        if (!c.success) {
            EXPECT_EQ(kept.back()->error.code, c.code);
        }
    }
    // The callback refers to the local list, so it is removed before that list goes away.
    centre->removeAllObservers(sentinel.get());
    // Two of the four requests are booked, in the order sent. A give to the whole table has 0 as
    // its receiver.
    EXPECT_EQ(api.simulator().state().sectionText("givenItems"),
              R"([{"from":1001,"to":500,"itemId":3001,"gameId":7,"price":10},)"
              R"({"from":1001,"to":0,"itemId":3001,"gameId":7,"price":10}])");
    EXPECT_NE(api.simulator().state().sectionText("funds").find(R"("chips":5)"), std::string::npos);
}

}  // namespace
