// What the lobby's targets open and how it sets them up: the chips-and-gold store over the lobby,
// the profile popup's delegate, the avatar shop's completion handler and the tourney stake popup.
#include "LobbyTestSupport.h"
#include "account/SettingsScreen.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "shop/AvatarShopScreen.h"
#include "shop/BuyChipsAndGoldScreen.h"
#include "shop/BuyChipsButtonLayout.h"
#include "social/PlayerProfilePopup.h"
#include "table/TableBuyInPopup.h"

using namespace lobbytest;

namespace {

// The tests compare the result with node pointers. It is null both when no popup is on top and
// when the top one is not a node.
engine::Node* topPopupNode() {
    return dynamic_cast<engine::Node*>(Zelvaro::GameConfiguration::sharedGameConfiguration()->getTopPopup());
}

TEST_F(LobbyTest, TheStoreOpensOverTheLobbyTakesTheTouchesFirstAndClosesBackToIt) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    auto* chips = dynamic_cast<engine::LabelTTF*>(findMember(lobby, "ccb_label_chip_count"));
    ASSERT_NE(chips, nullptr);
    // Kept to show at the end that opening and closing the store leaves the displayed count as it
    // was.
    const std::string chipsBefore = chips->getString();
    tap(findMember(lobby, "ccb_sprite_buy_chips"));
    // The store may take several frames to appear, so the wait looks for the child again each
    // time. The assertion ends the test before a null store could be used.
    ASSERT_TRUE(framesUntil([lobby] { return childOf<BuyChipsAndGoldScreen>(lobby) != nullptr; }, 30));
    auto* store = childOf<BuyChipsAndGoldScreen>(lobby);
    frames(2);
    EXPECT_EQ(current(), lobby) << "a popup, not a screen of its own";
    EXPECT_EQ(runningRoot(), lobby);
    EXPECT_EQ(topPopupNode(), store);

    // The store's own tab button, then a lobby target behind the store.
    tap(store->getButtonGold());
    // The tab answering shows that touches do reach the store, which gives the next tap on the
    // lobby its meaning.
    EXPECT_TRUE(store->getGoldLayout()->isVisible());
    EXPECT_FALSE(store->getChipsLayout()->isVisible());
    tap(findMember(lobby, "ccb_sprite_settings"));
    // A screen change would take some frames, so checking straight after the tap would pass even
    // if the lobby had acted on it.
    runFor(0.5f);
    EXPECT_EQ(current(), lobby) << "the lobby acts on no touch under the store";
    EXPECT_EQ(childOf<BuyChipsAndGoldScreen>(lobby), store);

    tap(store->getButtonClose());
    // The search starts from the lobby's children again, because the store pointer must not be
    // used once the popup has been taken down.
    ASSERT_TRUE(framesUntil([lobby] { return childOf<BuyChipsAndGoldScreen>(lobby) == nullptr; }, 30));
    EXPECT_EQ(topPopupNode(), nullptr);
    EXPECT_EQ(current(), lobby);
    EXPECT_EQ(runningRoot(), lobby);
    EXPECT_EQ(chips->getString(), chipsBefore);
    EXPECT_FALSE(lobby->isScreenLocked());
    // Its targets answer again.
    tap(findMember(lobby, "ccb_sprite_settings"));
    // This is the tap that did nothing under the store. Its success here shows that the store held
    // it back and that the target itself works.
    EXPECT_TRUE(framesUntil([] { return dynamic_cast<SettingsScreen*>(current()) != nullptr; }, 30));
}

TEST_F(LobbyTest, TheHeaderOpensTheProfilePopupWithTheLobbyAsItsDelegate) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    tap(findMember(lobby, "ccb_sprite_bg"));
    ASSERT_TRUE(framesUntil([lobby] { return childOf<PlayerProfilePopup>(lobby) != nullptr; }, 40));
    PlayerProfilePopupDelegate* delegate =
        childOf<PlayerProfilePopup>(lobby)->getPlayerProfilePopupDelegate();
    // The cast selects the lobby's delegate base, so both sides are pointers of the same type.
    EXPECT_EQ(delegate, static_cast<PlayerProfilePopupDelegate*>(lobby));
}

TEST_F(LobbyTest, TheAvatarShopReportsItsReturnToTheLobby) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    lobby->handleIncomingIntent("shop/avatar");
    // Unlike the store, the shop becomes the current screen, so it is looked for there and not
    // among the lobby's children.
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<AvatarShopScreen*>(current()) != nullptr; }, 60));
    auto* shop = dynamic_cast<AvatarShopScreen*>(current());
    EXPECT_EQ(shop->getAvatarShopCompletionHandler(), static_cast<AvatarShopScreenCompletionHandler*>(lobby));
    frames(2);
    engine::Director::getInstance()->popScene();
    // The lobby's scene comes back first. Two more frames pass before the current screen is
    // checked too.
    ASSERT_TRUE(framesUntil([lobby] { return runningRoot() == lobby; }, 60));
    frames(2);
    EXPECT_EQ(current(), lobby);
}

TEST_F(LobbyTest, TheTourneyLinkOpensTheStakePopupForTourneys) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    lobby->handleIncomingIntent("tourney/list");
    ASSERT_TRUE(framesUntil([lobby] { return childOf<TableBuyInPopup>(lobby) != nullptr; }, 60));
    // The popup carries a kind, so finding it is not enough to show that it was opened for
    // tourneys.
    EXPECT_EQ(childOf<TableBuyInPopup>(lobby)->getKind(), GamePopupType::Tourney);
}

}  // namespace
