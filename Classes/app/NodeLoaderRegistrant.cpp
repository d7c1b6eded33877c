/*
 * Holds the table that ties the class names used in scene files to the loaders that build those
 * classes. The constructor fills the rows through addNodeRegistrant, and registerAllNodes then
 * copies name and loader of each row into the shared NodeLoaderLibrary, after which scene files
 * naming these classes can be read. The file name in a row plays no part in registration; only
 * testAllNodesLoadability uses it, to read each scene file once and log those that throw. Nothing
 * reaches the library until one of these two methods is called.
 */
#include "app/NodeLoaderRegistrant.h"

#include <exception>

#include "MessageBoxDialog/MessageBoxPopupDialog.h"
#include "account/ChangePasswordPopup.h"
#include "account/CreateAccount.h"
#include "account/ForgotLoginPopup.h"
#include "account/HandRankingsScreen.h"
#include "account/LobbyScreen.h"
#include "account/LoginScreen.h"
#include "account/PlayAsGuestPopup.h"
#include "account/PlayerCellReward.h"
#include "account/RewardsScreen.h"
#include "account/SettingsCellCheckbox.h"
#include "account/SettingsCellLogout.h"
#include "account/SettingsCellOpenScreen.h"
#include "account/SettingsCellOpenSystemWebBrowser.h"
#include "account/SettingsScreen.h"
#include "account/StartScreenPrompt.h"
#include "account/TourneyInfoPopup.h"
#include "account/TutorialScreen.h"
#include "account/WelcomeBonusPopup.h"
#include "controls/CellSectionHeader.h"
#include "controls/CollapseableCellBody.h"
#include "controls/CollapseableCellHeader.h"
#include "engine/Log.h"
#include "engine/NodeLoaderLibrary.h"
#include "popups/MessageBoxPopup.h"
#include "popups/NoConnectionPopup.h"
#include "popups/ScrollViewPopup.h"
#include "qelkit/CCSpriteLocalizableLoader.h"
#include "shop/AvatarShopCellCategoryItem.h"
#include "shop/AvatarShopCellCategoryItemDetail.h"
#include "shop/AvatarShopScreen.h"
#include "shop/AvatarShopUndressPopup.h"
#include "shop/BuyChipsAndGoldScreen.h"
#include "shop/BuyChipsButtonLayout.h"
#include "shop/NotEnoughChipsGoldPopup.h"
#include "shop/PowerUpPopup.h"
#include "shop/PurchaseButton.h"
#include "shop/TableGiftsPopup.h"
#include "shop/TableGiftsPopupCell.h"
#include "shop/TableViewCellRemoveItem.h"
#include "social/FriendsAndGiftsScreen.h"
#include "social/PlayerCellGift.h"
#include "social/PlayerCellInviteAddRecipient.h"
#include "social/PlayerCellInviteMessage.h"
#include "social/PlayerCellInviteNameMail.h"
#include "social/PlayerCellRequest.h"
#include "social/PlayerCellRequestMailDate.h"
#include "social/PlayerCellSendChipsChosenPlayerShort.h"
#include "social/PlayerCellSendChipsShort.h"
#include "social/PlayerCellSendRequest.h"
#include "social/PlayerInviteFriendsPopup.h"
#include "social/PlayerProfilePopup.h"
#include "social/PlayerProfileShort.h"
#include "social/ReportAbusePopup.h"
#include "social/SendChipsPopup.h"
#include "social/TableViewCellPlayerInvitePopup.h"
#include "social/TableViewCellPlayerRank.h"
#include "table/ChatPopup.h"
#include "table/ChatPopupCell.h"
#include "table/TableAddChipsPopup.h"
#include "table/TableBuyInPopup.h"
#include "table/TableMessageScreen.h"
#include "table/TablePauseMenu.h"
#include "table/TablePlayerProfilePopup.h"
#include "table/TableScreen.h"
#include "table/TableWaitNextHandPopup.h"
#include "utils/GameUtils.h"

// Each row gives the class name, a loader and the scene file whose loading exercises it. The class
// name is the lookup key and must match the custom class written in the scene files letter for
// letter, while the file name may differ from it. The names in the table are all distinct, and a
// new row should keep it so, since the library finds a loader by name alone. A new screen, popup
// or cell needs its row here, together with the include of its loader, before any scene file that
// uses it is read.
NodeLoaderRegistrant::NodeLoaderRegistrant() {
    addNodeRegistrant("ForgotLoginPopup", ForgotLoginPopupLoader::loader(), "ForgotLoginPopup.ccbi");
    addNodeRegistrant("ScrollViewPopup", ScrollViewPopupLoader::loader(), "ScrollViewPopup.ccbi");
    addNodeRegistrant("PlayAsGuestPopup", PlayAsGuestPopupLoader::loader(), "PlayAsGuestPopup.ccbi");
    addNodeRegistrant("TableBuyInPopup", TableBuyInPopupLoader::loader(), "TableBuyInPopup.ccbi");
    addNodeRegistrant("PlayerProfilePopup", PlayerProfilePopupLoader::loader(), "PlayerProfilePopup.ccbi");
    // The popup's loader also covers its members and button handlers: the object it creates is the
    // one asked to bind the names in this file.
    addNodeRegistrant("WelcomeBonusPopup", WelcomeBonusPopupLoader::loader(), "WelcomeBonusPopup.ccbi");
    addNodeRegistrant("SendChipsPopup", SendChipsPopupLoader::loader(), "SendChipsPopup.ccbi");
    addNodeRegistrant("PlayerInviteFriendsPopup", PlayerInviteFriendsPopupLoader::loader(),
                      "PlayerInviteFriendsPopup.ccbi");
    addNodeRegistrant("NotEnoughChipsGoldPopup", NotEnoughChipsGoldPopupLoader::loader(),
                      "NotEnoughChipsGoldPopup.ccbi");
    addNodeRegistrant("TablePlayerProfilePopup", TablePlayerProfilePopupLoader::loader(),
                      "TablePlayerProfilePopup.ccbi");
    addNodeRegistrant("TableAddChipsPopup", TableAddChipsPopupLoader::loader(), "TableAddChipsPopup.ccbi");
    addNodeRegistrant("ChangePasswordPopup", ChangePasswordPopupLoader::loader(), "ChangePasswordPopup.ccbi");
    addNodeRegistrant("NoConnectionPopup", NoConnectionPopupLoader::loader(), "NoConnectionPopup.ccbi");
    // This class and MessageBoxPopupDialog further down are separate entries with separate loaders
    // and files; the names differ only in their ending, so take care which one a scene file means.
    addNodeRegistrant("MessageBoxPopup", MessageBoxPopupLoader::loader(), "MessageBoxPopup.ccbi");
    addNodeRegistrant("TableWaitNextHandPopup", TableWaitNextHandPopupLoader::loader(),
                      "TableWaitNextHandPopup.ccbi");
    addNodeRegistrant("ChatPopup", ChatPopupLoader::loader(), "ChatPopup.ccbi");
    addNodeRegistrant("PowerUpPopup", PowerUpPopupLoader::loader(), "PowerUpPopup.ccbi");
    addNodeRegistrant("TableGiftsPopup", TableGiftsPopupLoader::loader(), "TableGiftsPopup.ccbi");
    addNodeRegistrant("MessageBoxPopupDialog", MessageBoxPopupDialogLoader::loader(),
                      "MessageBoxPopupDialog.ccbi");
    addNodeRegistrant("ReportAbusePopup", ReportAbusePopupLoader::loader(), "ReportAbusePopup.ccbi");
    addNodeRegistrant("AvatarShopUndressPopup", AvatarShopUndressPopupLoader::loader(),
                      "AvatarShopUndressPopup.ccbi");
    addNodeRegistrant("TourneyInfoPopup", TourneyInfoPopupLoader::loader(), "TourneyInfoPopup.ccbi");
    addNodeRegistrant("LoginScreen", LoginScreenLoader::loader(), "LoginScreen.ccbi");
    addNodeRegistrant("CreateAccount", CreateAccountLoader::loader(), "CreateAccount.ccbi");
    // AppStartup reads this file as the first screen, directly after the table has been
    // registered. Without this row the prompt's class would have no loader of its own at that
    // point.
    addNodeRegistrant("StartScreenPrompt", StartScreenPromptLoader::loader(), "StartScreenPrompt.ccbi");
    addNodeRegistrant("LobbyScreen", LobbyScreenLoader::loader(), "LobbyScreen.ccbi");
    addNodeRegistrant("BuyChipsAndGoldScreen", BuyChipsAndGoldScreenLoader::loader(),
                      "BuyChipsAndGoldScreen.ccbi");
    addNodeRegistrant("FriendsAndGiftsScreen", FriendsAndGiftsScreenLoader::loader(),
                      "FriendsAndGiftsScreen.ccbi");
    // The welcome popup's tutorial button pushes this file as a scene, so the file name here and
    // the one used there should stay the same.
    addNodeRegistrant("TutorialScreen", TutorialScreenLoader::loader(), "TutorialScreen.ccbi");
    addNodeRegistrant("RewardsScreen", RewardsScreenLoader::loader(), "RewardsScreen.ccbi");
    addNodeRegistrant("AvatarShopScreen", AvatarShopScreenLoader::loader(), "AvatarShopScreen.ccbi");
    // The file is called Table.ccbi although the class is TableScreen; the class name is what the
    // library looks up.
    addNodeRegistrant("TableScreen", TableScreenLoader::loader(), "Table.ccbi");
    addNodeRegistrant("SettingsScreen", SettingsScreenLoader::loader(), "SettingsScreen.ccbi");
    addNodeRegistrant("HandRankingsScreen", HandRankingsScreenLoader::loader(), "HandRankingsScreen.ccbi");
    addNodeRegistrant("PlayerProfileShort", PlayerProfileShortLoader::loader(), "PlayerProfileShort.ccbi");
    addNodeRegistrant("BuyChipsButtonLayout", BuyChipsButtonLayoutLoader::loader(),
                      "BuyChipsButtonLayout.ccbi");
    addNodeRegistrant("PurchaseButton", PurchaseButtonLoader::loader(), "PurchaseButton.ccbi");
    // The empty file name marks a class that has no scene file of its own and appears only as a
    // node inside others. It is registered like the rest, but the loadability test passes over it.
    addNodeRegistrant("CCSpriteLocalizable", qelkit::CCSpriteLocalizableLoader::loader(), "");
    // From here on many classes and files go by different names: the cells' files mostly start
    // with TableViewCell, whatever the class is called. Copy both strings from their sources
    // instead of deriving one from the other.
    addNodeRegistrant("CellSectionHeader", CellSectionHeaderLoader::loader(),
                      "TableViewCellSectionHeader.ccbi");
    addNodeRegistrant("TableMessageScreen", TableMessageScreenLoader::loader(), "TableMessageScreen.ccbi");
    addNodeRegistrant("TablePauseMenu", TablePauseMenuLoader::loader(), "TablePauseMenu.ccbi");
    addNodeRegistrant("TableViewCellPlayerInvitePopup", TableViewCellPlayerInvitePopupLoader::loader(),
                      "TableViewCellPlayerInvitePopup.ccbi");
    addNodeRegistrant("TableViewCellPlayerRank", TableViewCellPlayerRankLoader::loader(),
                      "TableViewCellPlayerRank.ccbi");
    // The words are in a different order in the two names: the class ends in SendChipsShort, the
    // file in SendChipsPlayerShort.
    addNodeRegistrant("PlayerCellSendChipsShort", PlayerCellSendChipsShortLoader::loader(),
                      "TableViewCellSendChipsPlayerShort.ccbi");
    addNodeRegistrant("PlayerCellSendChipsChosenPlayerShort",
                      PlayerCellSendChipsChosenPlayerShortLoader::loader(),
                      "TableViewCellSendChipsChosenPlayerShort.ccbi");
    // The file name carries an extra Reminder at its end that the class name lacks.
    addNodeRegistrant("PlayerCellRequestMailDate", PlayerCellRequestMailDateLoader::loader(),
                      "TableViewCellPlayerRequestMailDateReminder.ccbi");
    addNodeRegistrant("PlayerCellRequest", PlayerCellRequestLoader::loader(),
                      "TableViewCellPlayerRequest.ccbi");
    addNodeRegistrant("PlayerCellSendRequest", PlayerCellSendRequestLoader::loader(),
                      "TableViewCellPlayerSendRequest.ccbi");
    // The registered name is PlayerCellNameMail, while the loader's class is
    // PlayerCellInviteNameMailLoader. Scene files are matched against the registered string, so
    // making it agree with the C++ name would break the lookup for a file that uses the shorter
    // one.
    addNodeRegistrant("PlayerCellNameMail", PlayerCellInviteNameMailLoader::loader(),
                      "TableViewCellPlayerInviteNameMail.ccbi");
    addNodeRegistrant("PlayerCellInviteAddRecipient", PlayerCellInviteAddRecipientLoader::loader(),
                      "TableViewCellPlayerInviteAddRecipient.ccbi");
    addNodeRegistrant("PlayerCellInviteMessage", PlayerCellInviteMessageLoader::loader(),
                      "TableViewCellPlayerInviteMessage.ccbi");
    addNodeRegistrant("PlayerCellGift", PlayerCellGiftLoader::loader(), "TableViewCellPlayerGift.ccbi");
    addNodeRegistrant("PlayerCellReward", PlayerCellRewardLoader::loader(), "TableViewCellPlayerReward.ccbi");
    addNodeRegistrant("AvatarShopCellCategoryItem", AvatarShopCellCategoryItemLoader::loader(),
                      "TableViewCellAvatarShopCategoryItem.ccbi");
    // The key is the whole name, so this row and the one for AvatarShopCellCategoryItem stay apart
    // even though one name begins with the other.
    addNodeRegistrant("AvatarShopCellCategoryItemDetail", AvatarShopCellCategoryItemDetailLoader::loader(),
                      "TableViewCellAvatarShopCategoryItemDetail.ccbi");
    addNodeRegistrant("CollapseableCellHeader", CollapseableCellHeaderLoader::loader(),
                      "TableViewCellCollapseableCellHeader.ccbi");
    addNodeRegistrant("CollapseableCellBody", CollapseableCellBodyLoader::loader(),
                      "TableViewCellCollapseableCellBody.ccbi");
    addNodeRegistrant("SettingsCellLogout", SettingsCellLogoutLoader::loader(),
                      "TableViewCellSettingsLogout.ccbi");
    addNodeRegistrant("SettingsCellCheckbox", SettingsCellCheckboxLoader::loader(),
                      "TableViewCellSettingsCheckbox.ccbi");
    addNodeRegistrant("SettingsCellOpenScreen", SettingsCellOpenScreenLoader::loader(),
                      "TableViewCellSettingsOpenScreen.ccbi");
    // The file is named after the chat message it lays out, not after the ChatPopupCell class; the
    // gift cell in the next row follows the same pattern with TableViewCellGift.ccbi.
    addNodeRegistrant("ChatPopupCell", ChatPopupCellLoader::loader(), "TableViewCellChatMessage.ccbi");
    addNodeRegistrant("TableGiftsPopupCell", TableGiftsPopupCellLoader::loader(), "TableViewCellGift.ccbi");
    addNodeRegistrant("SettingsCellOpenSystemWebBrowser", SettingsCellOpenSystemWebBrowserLoader::loader(),
                      "TableViewCellSettingsOpenSystemWebBrowser.ccbi");
    addNodeRegistrant("TableViewCellRemoveItem", TableViewCellRemoveItemLoader::loader(),
                      "TableViewCellRemoveItem.ccbi");
}

// The RefPtr takes a reference of its own, which keeps the loader alive in the row until it is
// registered, however late that happens. A null file is stored as an empty string, because
// building a std::string from a null pointer is undefined; such a row then counts as having no
// scene file.
void NodeLoaderRegistrant::addNodeRegistrant(const char* name, engine::NodeLoader* loader, const char* file) {
    m_rows.push_back({name, engine::RefPtr<engine::NodeLoader>(loader), file ? file : ""});
}

// Goes through the rows in table order and passes each loader as a raw pointer, with the row still
// holding its reference during the call. The library is the shared one, so the effect outlasts
// this object.
void NodeLoaderRegistrant::registerAllNodes() {
    auto* library = engine::NodeLoaderLibrary::getInstance();
    for (const auto& row : m_rows) library->registerNodeLoader(row.name, row.loader.get());
}

// Registers the full table before reading anything, because a scene file may contain nodes of
// classes from other rows, including later ones. Reading needs the search paths to be set already,
// so this has to run after the engine has been configured.
void NodeLoaderRegistrant::testAllNodesLoadability() {
    registerAllNodes();
    for (const auto& row : m_rows) {
        if (row.sceneFile.empty()) continue;
        // The try block sits inside the loop, so one file that throws costs a single log line and
        // the remaining rows are still read. The node itself is not used; the reading is the whole
        // check.
        try {
            (void)Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(row.sceneFile.c_str());
        } catch (const std::exception& error) {
            engine::logPrint(engine::LogPriority::Error, "NodeLoaderRegistrant",
                             "NodeLoaderRegistrant::testAllNodesLoadability error: %s", error.what());
        }
    }
}
