#pragma once

#include <array>

#include "engine/MemberVariableAssigner.h"
#include "engine/Ref.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"
#include "shop/AvatarShopScreenCompletionHandler.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
namespace qelkit {
class TTFLabelAuto;
}
class PlayerProfilePopupDelegate;
class QelCCControlProgressBar;
#include "rest/RestImage.h"
class RestUser;
class RestUserStats;

/// The logged-in player's own profile card: avatar, name, level and its bar, chips, gold, friends,
/// hand statistics and the best hand, all read from the session values, which the lobby below
/// keeps current from the "user/info" and "user/stats" replies. Its shortcuts lead to the avatar
/// shop, the rewards screen and the invitation tab of the friends screen. Claims every touch.
class PlayerProfilePopup : public ZelvaroPopup,
                           public engine::MemberVariableAssigner,
                           public engine::SelectorResolver,
                           public engine::TextFieldDelegate,
                           public AvatarShopScreenCompletionHandler {
  public:
    static constexpr const char* kSceneFile = "PlayerProfilePopup.ccbi";
    static constexpr int kTouchPriority = -13004;
    static constexpr float kCloseTapFactor = 4.f;
    static constexpr float kShortcutDelay = 0.25f;

    PlayerProfilePopup() : ZelvaroPopup(popupType::PlayerProfile) {}
    bool init() override;

    void setPlayerProfilePopupDelegate(PlayerProfilePopupDelegate* delegate) { m_delegate = delegate; }
    PlayerProfilePopupDelegate* getPlayerProfilePopupDelegate() const { return m_delegate; }

    void pushAvatarShop();
    void pushRewards();
    void pushInvites();
    void inviteButtonTapped(engine::Ref* sender, unsigned event);
    void handleAvatarShopReturned(bool saveRequestSent) override;

    /// Locks with the spinner and asks for the own user record and statistics.
    void reloadUserInfoAndStats();
    void refreshLabels();
    void refreshAvatarImage();
    void handleFetchUser(RestUser* result);
    void handleFetchStats(RestUserStats* result);
    bool handleRestImageLoaded(RestImage* image) override;
    /// The picture shows its own error placeholder.
    void handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) override;

    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    qelkit::TTFLabelAuto* getNameLabel() const { return m_nameLabel; }
    QelCCControlProgressBar* getLevelBar() const { return m_levelBar; }
    RestImage* getAvatarImage() const { return m_avatar.get(); }
    engine::Sprite* getInviteBanner() const { return m_spriteInvite; }
    engine::Sprite* getBestHandCard(int index) const {
        return m_bestHand.at(static_cast<std::size_t>(index));
    }
    bool isShortcutPending() const { return m_shortcutPending; }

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

  protected:
    ~PlayerProfilePopup() override;

  private:
    void observeReplies();
    void placeLevelBar();
    void placeAvatar();
    void showBestHand();
    void setBestHandCard(engine::Sprite* card, const std::string& code);
    void localiseInviteBanner();
    void replaceNameLabel();
    void enableRewards();
    /// Runs the shortcut once after the delay; ignored while another one is pending.
    void scheduleShortcut(void (PlayerProfilePopup::*shortcut)(), const char* key);
    void bumpShortcut(engine::Node* node, void (PlayerProfilePopup::*shortcut)(), const char* key);
    bool closeFromTouch();
    /// The popup is told when the pushed avatar shop closes.
    void attachAvatarShop(engine::Node* shop);
    /// The pushed friends screen opens on its invitation tab.
    void openInvitesTab(engine::Node* friends);

    PlayerProfilePopupDelegate* m_delegate = nullptr;
    qelkit::TTFLabelAuto* m_nameLabel = nullptr;
    QelCCControlProgressBar* m_levelBar = nullptr;
    engine::RefPtr<RestImage> m_avatar;
    bool m_rewardsEnabled = true;
    bool m_shortcutPending = false;
    bool m_shown = false;

    engine::Sprite* m_closeSprite = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_spriteInvite = nullptr;
    engine::Sprite* m_avatarProxy = nullptr;
    engine::Sprite* m_levelProxy = nullptr;
    std::array<engine::Sprite*, 5> m_bestHand{};
    engine::LabelTTF* m_labelPlayerName = nullptr;
    engine::LabelTTF* m_labelXp = nullptr;
    engine::LabelTTF* m_labelRankName = nullptr;
    engine::LabelTTF* m_labelRank = nullptr;
    engine::LabelTTF* m_labelLevel = nullptr;
    engine::LabelTTF* m_labelYourChips = nullptr;
    engine::LabelTTF* m_labelYourGold = nullptr;
    engine::LabelTTF* m_labelChipCount = nullptr;
    engine::LabelTTF* m_labelGoldCount = nullptr;
    std::array<engine::LabelTTF*, 7> m_captions{};
    engine::LabelTTF* m_labelFriends = nullptr;
    engine::LabelTTF* m_labelPlayed = nullptr;
    engine::LabelTTF* m_labelWon = nullptr;
    engine::LabelTTF* m_labelBiggestPot = nullptr;
    engine::LabelTTF* m_labelMaxChips = nullptr;
    engine::Sprite* m_buttonInvite = nullptr;
    engine::Sprite* m_spriteRewards = nullptr;
    engine::Sprite* m_spriteStyleAvatar = nullptr;
    engine::Sprite* m_avatarOverlay = nullptr;
    engine::LabelTTF* m_labelRewards = nullptr;
    engine::LabelTTF* m_labelShop = nullptr;
};

class PlayerProfilePopupLoader : public ZelvaroPopupLoader<PlayerProfilePopupLoader, PlayerProfilePopup> {};
