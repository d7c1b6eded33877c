/*
 * Checks the table that ties layout class names to scene files and loaders, and what reading those
 * files does to shared state. One test compares the rows with a full list kept here. Another adds
 * rows of its own and runs the table's self-test over all files, with a log capture and observers
 * in place beforehand, then waits until popups and web requests have died away. The last two read
 * a message box layout directly, one from its file and one from inline text, and look at the state
 * it is in before it has a parent.
 */
#include <fstream>
#include <set>
#include <stdexcept>

#include "FrameLoop.h"
#include "ScreensTestSupport.h"
#include "app/NodeLoaderRegistrant.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/SceneReader.h"
#include "popups/MessageBoxPopup.h"
#include "rest/RestNotificationCenter.h"

namespace screenstest {
namespace {

// One expected pair of class name and scene file; an empty file stands for a row that has no
// layout to read.
struct Row {
    const char* name;
    const char* file;
};

// The app's full table, in its order; the rows present must keep this order.
const Row kAllRows[] = {
    {"ForgotLoginPopup", "ForgotLoginPopup.ccbi"},
    {"ScrollViewPopup", "ScrollViewPopup.ccbi"},
    {"PlayAsGuestPopup", "PlayAsGuestPopup.ccbi"},
    {"TableBuyInPopup", "TableBuyInPopup.ccbi"},
    {"PlayerProfilePopup", "PlayerProfilePopup.ccbi"},
    {"WelcomeBonusPopup", "WelcomeBonusPopup.ccbi"},
    {"SendChipsPopup", "SendChipsPopup.ccbi"},
    {"PlayerInviteFriendsPopup", "PlayerInviteFriendsPopup.ccbi"},
    {"NotEnoughChipsGoldPopup", "NotEnoughChipsGoldPopup.ccbi"},
    {"TablePlayerProfilePopup", "TablePlayerProfilePopup.ccbi"},
    {"TableAddChipsPopup", "TableAddChipsPopup.ccbi"},
    {"ChangePasswordPopup", "ChangePasswordPopup.ccbi"},
    {"NoConnectionPopup", "NoConnectionPopup.ccbi"},
    {"MessageBoxPopup", "MessageBoxPopup.ccbi"},
    {"TableWaitNextHandPopup", "TableWaitNextHandPopup.ccbi"},
    {"ChatPopup", "ChatPopup.ccbi"},
    {"PowerUpPopup", "PowerUpPopup.ccbi"},
    {"TableGiftsPopup", "TableGiftsPopup.ccbi"},
    {"MessageBoxPopupDialog", "MessageBoxPopupDialog.ccbi"},
    {"ReportAbusePopup", "ReportAbusePopup.ccbi"},
    {"AvatarShopUndressPopup", "AvatarShopUndressPopup.ccbi"},
    {"TourneyInfoPopup", "TourneyInfoPopup.ccbi"},
    {"LoginScreen", "LoginScreen.ccbi"},
    {"CreateAccount", "CreateAccount.ccbi"},
    {"StartScreenPrompt", "StartScreenPrompt.ccbi"},
    {"LobbyScreen", "LobbyScreen.ccbi"},
    {"BuyChipsAndGoldScreen", "BuyChipsAndGoldScreen.ccbi"},
    {"FriendsAndGiftsScreen", "FriendsAndGiftsScreen.ccbi"},
    {"TutorialScreen", "TutorialScreen.ccbi"},
    {"RewardsScreen", "RewardsScreen.ccbi"},
    {"AvatarShopScreen", "AvatarShopScreen.ccbi"},
    {"TableScreen", "Table.ccbi"},
    {"SettingsScreen", "SettingsScreen.ccbi"},
    {"HandRankingsScreen", "HandRankingsScreen.ccbi"},
    {"PlayerProfileShort", "PlayerProfileShort.ccbi"},
    {"BuyChipsButtonLayout", "BuyChipsButtonLayout.ccbi"},
    {"PurchaseButton", "PurchaseButton.ccbi"},
    {"CCSpriteLocalizable", ""},
    {"CellSectionHeader", "TableViewCellSectionHeader.ccbi"},
    {"TableMessageScreen", "TableMessageScreen.ccbi"},
    {"TablePauseMenu", "TablePauseMenu.ccbi"},
    {"TableViewCellPlayerInvitePopup", "TableViewCellPlayerInvitePopup.ccbi"},
    {"TableViewCellPlayerRank", "TableViewCellPlayerRank.ccbi"},
    {"PlayerCellSendChipsShort", "TableViewCellSendChipsPlayerShort.ccbi"},
    {"PlayerCellSendChipsChosenPlayerShort", "TableViewCellSendChipsChosenPlayerShort.ccbi"},
    {"PlayerCellRequestMailDate", "TableViewCellPlayerRequestMailDateReminder.ccbi"},
    {"PlayerCellRequest", "TableViewCellPlayerRequest.ccbi"},
    {"PlayerCellSendRequest", "TableViewCellPlayerSendRequest.ccbi"},
    {"PlayerCellNameMail", "TableViewCellPlayerInviteNameMail.ccbi"},
    {"PlayerCellInviteAddRecipient", "TableViewCellPlayerInviteAddRecipient.ccbi"},
    {"PlayerCellInviteMessage", "TableViewCellPlayerInviteMessage.ccbi"},
    {"PlayerCellGift", "TableViewCellPlayerGift.ccbi"},
    {"PlayerCellReward", "TableViewCellPlayerReward.ccbi"},
    {"AvatarShopCellCategoryItem", "TableViewCellAvatarShopCategoryItem.ccbi"},
    {"AvatarShopCellCategoryItemDetail", "TableViewCellAvatarShopCategoryItemDetail.ccbi"},
    {"CollapseableCellHeader", "TableViewCellCollapseableCellHeader.ccbi"},
    {"CollapseableCellBody", "TableViewCellCollapseableCellBody.ccbi"},
    {"SettingsCellLogout", "TableViewCellSettingsLogout.ccbi"},
    {"SettingsCellCheckbox", "TableViewCellSettingsCheckbox.ccbi"},
    {"SettingsCellOpenScreen", "TableViewCellSettingsOpenScreen.ccbi"},
    {"ChatPopupCell", "TableViewCellChatMessage.ccbi"},
    {"TableGiftsPopupCell", "TableViewCellGift.ccbi"},
    {"SettingsCellOpenSystemWebBrowser", "TableViewCellSettingsOpenSystemWebBrowser.ccbi"},
    {"TableViewCellRemoveItem", "TableViewCellRemoveItem.ccbi"},
};
// Guards the list against a row lost or added by accident; it has to change together with the
// list.
static_assert(std::size(kAllRows) == 64);

class NodeLoaderRegistrantTest : public ScreensTest {};

TEST_F(NodeLoaderRegistrantTest, RowsPresentFollowTheFullTablesOrderWithoutDuplicates) {
    NodeLoaderRegistrant table;
    std::set<std::string> names;
    // Where the search in the full list goes on. It never moves back, so one pass proves both
    // membership and order: if MessageBoxPopup came before NoConnectionPopup, the search for the
    // second would start behind its entry and run to the end.
    size_t next = 0;
    for (const auto& row : table.rows()) {
        // insert() reports false in second for a name already in the set, which is how a repeated
        // row shows.
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
        while (next < std::size(kAllRows) && row.name != kAllRows[next].name) ++next;
        // This has to be an ASSERT: with next at the end of the list, the lines below would read
        // past it.
        ASSERT_LT(next, std::size(kAllRows)) << row.name << " is out of order or not in the table";
        EXPECT_EQ(row.sceneFile, kAllRows[next].file) << row.name;
        EXPECT_NE(row.loader, nullptr) << row.name;
        // Steps past the matched entry, so one entry cannot serve two rows.
        ++next;
    }
    // This layer's rows are all there.
    for (const char* name :
         {"NoConnectionPopup", "MessageBoxPopup", "MessageBoxPopupDialog", "CCSpriteLocalizable"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

/// Only an observer of the web API's replies.
class ReplyCounter : public engine::Ref {};

// Stands for a layout whose reading fails halfway; the exception has to pass up through the scene
// reader to the self-test.
class ThrowingLoader : public engine::NodeLoader {
  public:
    engine::Node* loadNode(engine::Node*, engine::SceneReader*) override {
        throw std::runtime_error("no such layout");
    }
};

TEST_F(NodeLoaderRegistrantTest, SelfTestReadsEveryFileLogsAThrowingLoaderAndGoesOn) {
    const std::string dir = engine::FileUtils::getInstance().getWritablePath();
    // Declared before the table, so the string behind c_str() outlives the table that is given the
    // pointer.
    const std::string throwing = dir + "Throwing.ccbi";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the self-test opens it.
    std::ofstream(throwing) << R"({"format": "zelvaro-scene", "version": 1,
                                   "root": {"class": "Node", "customClass": "ThrowingLayout"}})";
    // The friends screen, the invite popup and the rewards screen ask the web API (a closed loopback
    // port) as they are read: their answers are awaited below, so no transfer outlives the test.
    auto replies = engine::RefPtr<ReplyCounter>::adopt(new ReplyCounter());
    // The observers count into this local by reference. The wait at the end wants at least four
    // answers and also an empty request queue, since the count alone could be reached while
    // transfers are still pending.
    int heard = 0;
    auto* rest = RestNotificationCenter::sharedNotificationCenter();
    rest->observe<getType::Friends>(replies.get(), [&heard](RestStatusObject*) { ++heard; });
    rest->observe<getType::PendingFriends>(replies.get(), [&heard](RestStatusObject*) { ++heard; });
    rest->observe<getType::Rewards>(replies.get(), [&heard](RestStatusObject*) { ++heard; });
    NodeLoaderRegistrant table;
    // The throwing row goes in before the Fixture row, so the self-test has something left to read
    // after the exception.
    table.addNodeRegistrant("ThrowingLayout", engine::makeAutoreleased<ThrowingLoader>(), throwing.c_str());
    table.addNodeRegistrant("Fixture", FixtureScreenLoader::loader(), "PlainScreen.ccbi");
    // With an empty file name there is nothing to read; the log is checked below for an attempt to
    // open ''.
    table.addNodeRegistrant("NoFile", FixtureScreenLoader::loader(), "");
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // The count is shared, so the popups that the self-test reads are measured as a difference
    // from this value. The expected difference follows the table: another popup layout in it
    // raises the number.
    const unsigned popupsBefore = configuration->getPopupsVisibleCount();

    // The capture has to exist before the self-test runs, or its messages would be missed.
    engine::LogCapture log;
    table.testAllNodesLoadability();
    EXPECT_EQ(log.count("NodeLoaderRegistrant::testAllNodesLoadability error: no such layout"), 1u);
    // Every file was read: the popups read were registered (and die with the frame's pool).
    EXPECT_EQ(configuration->getPopupsVisibleCount(), popupsBefore + 24);
    EXPECT_FALSE(log.contains("cannot read scene file ''"));
    // The screens it read did not stay current.
    EXPECT_EQ(configuration->getCurrentScreen(), nullptr);
    // A popup locked while it loads holds its spinner's one-frame timer: it goes a frame later.
    frames(2);
    EXPECT_EQ(configuration->getPopupsVisibleCount(), popupsBefore);
    // Every screen read queued its requests; the worker serves one a cycle, slowly on a busy machine.
    EXPECT_TRUE(zelvaro::test::runFramesUntil(
        [&heard] { return heard >= 4 && engine::HttpClient::getInstance()->getPendingCount() == 0; },
        std::chrono::seconds(60)));
    // The observers hold a reference to the local counter, so they have to go before the test
    // returns.
    rest->removeAllObservers(replies.get());
}

TEST_F(NodeLoaderRegistrantTest, APopupIsListedBeforeItHasAParent) {
    // Only read, never added to a scene: the popup has to enter itself in the configuration's list
    // while it is being loaded.
    engine::Node* node = Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("MessageBoxPopup.ccbi");
    auto* box = dynamic_cast<MessageBoxPopup*>(node);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), nullptr);
    // The list holds interface pointers, so the box is cast up to that type before the two are
    // compared.
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::MessageBox),
              static_cast<ZelvaroPopupInterface*>(box));
}

TEST_F(NodeLoaderRegistrantTest, APictureOnAPopupsRootIsIgnored) {
    engine::LogCapture log;
    // The loaders come from the shared library, so MessageBoxPopup has to be registered there for
    // the root's custom class to be built.
    engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
    // The root carries a picture property that the popup does not use, followed by a position. The
    // position comes second on purpose: it is applied only if the reader gets past the property
    // before it.
    engine::Node* node = reader->readNodeGraphFromData(
        R"({"format": "zelvaro-scene", "version": 1, "root": {"class": "Layer", "customClass": "MessageBoxPopup",
            "properties": [{"name": "displayFrame", "type": "spriteFrame", "value": {"sheet": "", "file": "popup_background.png"}},
                           {"name": "position", "type": "position", "value": [3, 4]}]}})",
        "RootPicture.ccbi");
    ASSERT_NE(dynamic_cast<MessageBoxPopup*>(node), nullptr);
    EXPECT_EQ(node->getPosition(), engine::Point(3.f, 4.f));
    // The picture property has to be passed over in silence, so no log line may name it.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("displayFrame"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace screenstest
