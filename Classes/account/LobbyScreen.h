#pragma once

#include <string>

#include "account/LobbyConnectMode.h"
#include "account/LobbyRefreshStep.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "shop/AvatarShopScreenCompletionHandler.h"
#include "social/PlayerProfilePopupDelegate.h"

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
}  // namespace engine
class PlayerProfileShort;
class RestStatusObject;
class RestUser;
class RestUserStats;
class TableScreenTransitionRandomAffordable;

/// "LobbyScreen.ccbi": the hub every login ends in and every table returns to. It shows the
/// own-player header, the chip count and the friend-request badge, keeps the session's user data
/// fresh, and leads to immediate play, the cash-table list, the store, settings, friends, invitations,
/// account creation, the own profile and the next registered tourney. It carries out deep links
/// kept for it and shows the notice after a table was left for a long background. While a popup
/// runs over it, it claims and acts on no touch. The back key ends the application. Main thread.
class LobbyScreen : public ZelvaroScreen,
                    public PlayerProfilePopupDelegate,
                    public AvatarShopScreenCompletionHandler,
                    public engine::MemberVariableAssigner,
                    public engine::SelectorResolver {
  public:
    static constexpr const char* kSceneFile = "LobbyScreen.ccbi";
    static constexpr int kTouchPriority = -12002;
    static constexpr float kTransitionSeconds = 0.5f;
    static constexpr float kSignInDelay = 1.f;
    static constexpr float kDeepLinkDelay = 0.5f;
    static constexpr unsigned char kGiftsDimmed = 128;

    LobbyScreen();
    static LobbyScreen* create();
    bool init() override;

    // The operations deep links and the touch targets schedule
    void showTableTransition(float dt = 0.f);
    void showHoldEmBuyInPopup(float dt = 0.f);
    void showTourneyBuyInPopup(float dt = 0.f);
    void showShopTransition(float dt = 0.f);
    void showProfile(float dt = 0.f);
    void pushBuyChips(float dt = 0.f);
    void pushSettings(float dt = 0.f);
    void pushFriends(float dt = 0.f);
    void pushInvites(float dt = 0.f);
    void pushRegister(float dt = 0.f);
    void connectToGameCenter(float dt = 0.f);
    /// The invite-to-table button: the invite popup, with any pending connection dropped.
    void buttonTapped(engine::Ref* sender, unsigned event);

    // Refresh and labels
    void setupButtons();
    void setupGiftsBadge();
    void updateLabelsBySessionValues(float dt = 0.f);
    void updateNextTourney(float dt = 0.f);
    /// The shop's lists are reloaded when the level rose above the one last seen.
    void checkUserLevel();
    void handleFetchUser(RestUser* result);
    void handleFetchStats(RestUserStats* result);
    void handleFetchPendingFriends(RestStatusObject* result);

    // Connecting for a table
    void registerNewConnectionObservers();
    void unregisterNewConnectionObservers(float dt = 0.f);
    void didConnectToNewServer(engine::Ref* object);
    void failedToConnectToNewServer(engine::Ref* object);

    // TableScreenTransitionDelegate
    void handleJoinTableSuccess(TableScreenTransition* transition) override;
    void handleJoinTableFailed(TableScreenTransition* transition, const std::string& reason) override;
    // PlayerProfilePopupDelegate, AvatarShopScreenCompletionHandler
    void handleAvatarImageReloaded() override;
    void handleAvatarShopReturned(bool saveRequestSent) override;

    // ZelvaroScreen
    bool handleClosePopupRequest(engine::Node* node) override;
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;
    void handleSliderUpdate(unsigned tag, float value) override;
    /// The four lobby links, carried out here.
    void handleLobbyLink(const std::string& path) override;

    LobbyConnectMode getConnectMode() const { return m_connectMode; }
    unsigned getRefreshBits() const { return m_refreshBits; }
    TableScreenTransitionRandomAffordable* getPendingTransition() const { return m_pendingTransition; }
    int getNextTourneyId() const { return m_nextTourneyId; }
    unsigned getNextTourneyStart() const { return m_nextTourneyStart; }
    PlayerProfileShort* getPlayerProfileShort() const { return m_playerProfileShort; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    /// Releases a pending transition, so that no delegate call reaches a destroyed lobby.
    ~LobbyScreen() override;

  private:
    using Action = void (LobbyScreen::*)(float);

    /// Bump, then the action once after the delay.
    void runLater(engine::Node* node, float factor, Action action, const char* key, float delay);
    /// Rows 2 and 3 of the touch table.
    void connectForTable(LobbyConnectMode mode);
    void replayStoredLinkOrNotice();
    void clearRefreshBits() { m_refreshBits = LobbyRefreshStep::None; }
    void recordRefresh(LobbyRefreshStep::type step);
    void releasePendingTransition();
    void scheduleOnceNamed(Action action, const char* key, float delay);
    static void dropCaches();

    unsigned m_refreshBits = LobbyRefreshStep::None;
    LobbyConnectMode m_connectMode = LobbyConnectMode::None;
    TableScreenTransitionRandomAffordable* m_pendingTransition = nullptr;
    int m_nextTourneyId = 0;
    unsigned m_nextTourneyStart = 0;

    PlayerProfileShort* m_playerProfileShort = nullptr;
    engine::Node* m_spritePlayNow = nullptr;
    engine::Node* m_spriteHoldem = nullptr;
    engine::Node* m_spriteSitAndGo = nullptr;
    engine::Node* m_spriteBuyChips = nullptr;
    engine::Node* m_spriteSettings = nullptr;
    engine::Sprite* m_spriteGifts = nullptr;
    engine::Sprite* m_spriteGiftsBadge = nullptr;
    engine::LabelTTF* m_labelGiftsBadge = nullptr;
    engine::Node* m_buttonInvite = nullptr;
    engine::Node* m_labelInvite = nullptr;
    engine::Node* m_buttonRegister = nullptr;
    engine::LabelTTF* m_labelChipCount = nullptr;
    engine::ControlButton* m_buttonInviteTable = nullptr;
    engine::LayerColor* m_layerTourneyCountdown = nullptr;
    engine::LabelTTF* m_labelTourneyCountdown = nullptr;
    engine::Sprite* m_spriteToTourney = nullptr;
};

class LobbyScreenLoader : public ZelvaroScreenLoader<LobbyScreenLoader, LobbyScreen> {};
