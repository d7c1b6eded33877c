/*
 * Shows the logged-in player's figures on a loaded scene and turns taps into pushed screens. The
 * scene's nodes are bound to members first; onNodeLoaded then swaps the placeholder nodes for live
 * controls, and the first onEnter sends the two requests and draws what the session values already
 * hold. A reply serves only as a signal: its handler checks whose it is and redraws from
 * SessionValues. The delayed shortcuts share one pending flag, set when one is scheduled and
 * cleared by a failed push or the next onEnter.
 */
#include "social/PlayerProfilePopup.h"

#include <cstring>
#include <string>

#include "controls/QelCCControlProgressBar.h"
#include "engine/HttpResponse.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "shop/AvatarShopScreen.h"
#include "social/CardPictureName.h"
#include "social/FriendsAndGiftsScreen.h"
#include "social/LevelProgress.h"
#include "social/PlayerProfilePopupDelegate.h"
#include "utils/GameUtils.h"

namespace {

// Among siblings the higher order is drawn later, so the overlay at 100 covers a node at 99.
constexpr int kOverlayZ = 100;
constexpr int kAvatarZ = 99;
constexpr float kNameFontSize = 18.f;
constexpr float kNameMinFontSize = 12.f;
constexpr float kShortcutBump = 0.15f;
constexpr float kShortcutBumpScale = 1.05f;

RestNotificationCenter& results() {
    return *RestNotificationCenter::sharedNotificationCenter();
}

std::string shortForm(unsigned value) {
    return Zelvaro::GameUtils::sharedGameUtils()->chipCountShortForm(value);
}

// A label that the scene did not bind is null and is skipped, so refreshLabels needs no checks of
// its own.
void setText(engine::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

bool PlayerProfilePopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setScreenName("PlayerProfilePopup");
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

PlayerProfilePopup::~PlayerProfilePopup() {
    // The picture is reference counted and can outlive the popup, so it must not keep a delegate
    // that is being destroyed.
    if (m_avatar) m_avatar->setRestImageDelegate(nullptr);
}

bool PlayerProfilePopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                   engine::Node* node) {
    // A variable meant for another target is refused here, before its name is compared with the
    // popup's own.
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_sprite_invite", engine::Sprite, m_spriteInvite);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_avatarProxy);
    ZELVARO_BIND_MEMBER("ccb_progressbar_proxy_level", engine::Sprite, m_levelProxy);
    // The scene numbers the cards from 1 and the array from 0: card1 goes to slot 0, card5 to slot
    // 4. showBestHand relies on this order.
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card1", engine::Sprite, m_bestHand[0]);
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card2", engine::Sprite, m_bestHand[1]);
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card3", engine::Sprite, m_bestHand[2]);
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card4", engine::Sprite, m_bestHand[3]);
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card5", engine::Sprite, m_bestHand[4]);
    ZELVARO_BIND_MEMBER("ccb_label_player_name", engine::LabelTTF, m_labelPlayerName);
    ZELVARO_BIND_MEMBER("ccb_label_xp_xpneeded", engine::LabelTTF, m_labelXp);
    ZELVARO_BIND_MEMBER("ccb_label_rank_name", engine::LabelTTF, m_labelRankName);
    ZELVARO_BIND_MEMBER("ccb_label_rank", engine::LabelTTF, m_labelRank);
    ZELVARO_BIND_MEMBER("ccb_label_level", engine::LabelTTF, m_labelLevel);
    ZELVARO_BIND_MEMBER("ccb_label_your_chips", engine::LabelTTF, m_labelYourChips);
    ZELVARO_BIND_MEMBER("ccb_label_your_gold", engine::LabelTTF, m_labelYourGold);
    ZELVARO_BIND_MEMBER("ccb_label_chip_count", engine::LabelTTF, m_labelChipCount);
    ZELVARO_BIND_MEMBER("ccb_label_gold_count", engine::LabelTTF, m_labelGoldCount);
    ZELVARO_BIND_MEMBER("ccb_label_player_stats", engine::LabelTTF, m_captions[0]);
    ZELVARO_BIND_MEMBER("ccb_label_friends", engine::LabelTTF, m_captions[1]);
    ZELVARO_BIND_MEMBER("ccb_label_played_hands", engine::LabelTTF, m_captions[2]);
    ZELVARO_BIND_MEMBER("ccb_label_won_hands", engine::LabelTTF, m_captions[3]);
    ZELVARO_BIND_MEMBER("ccb_label_biggest_pot", engine::LabelTTF, m_captions[4]);
    ZELVARO_BIND_MEMBER("ccb_label_max_chip_count", engine::LabelTTF, m_captions[5]);
    ZELVARO_BIND_MEMBER("ccb_label_best_hand", engine::LabelTTF, m_captions[6]);
    ZELVARO_BIND_MEMBER("ccb_label_friends_value", engine::LabelTTF, m_labelFriends);
    ZELVARO_BIND_MEMBER("ccb_label_played_hands_value", engine::LabelTTF, m_labelPlayed);
    ZELVARO_BIND_MEMBER("ccb_label_won_hands_value", engine::LabelTTF, m_labelWon);
    ZELVARO_BIND_MEMBER("ccb_label_biggest_pot_value", engine::LabelTTF, m_labelBiggestPot);
    ZELVARO_BIND_MEMBER("ccb_label_max_chip_count_value", engine::LabelTTF, m_labelMaxChips);
    ZELVARO_BIND_MEMBER("ccb_button_invite", engine::Sprite, m_buttonInvite);
    ZELVARO_BIND_MEMBER("ccb_sprite_rewards", engine::Sprite, m_spriteRewards);
    ZELVARO_BIND_MEMBER("ccb_sprite_style_avatar", engine::Sprite, m_spriteStyleAvatar);
    ZELVARO_BIND_MEMBER("ccb_sprite_avatar_overlay", engine::Sprite, m_avatarOverlay);
    ZELVARO_BIND_MEMBER("label_rewards", engine::LabelTTF, m_labelRewards);
    ZELVARO_BIND_MEMBER("label_shop", engine::LabelTTF, m_labelShop);
    return false;
}

// Accepts custom properties without storing them, as the popup uses none.
bool PlayerProfilePopup::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler PlayerProfilePopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerProfilePopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                               const char* selectorName) {
    // The one selector offered is a method of this class, so it may only be bound to this object.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "inviteButtonTapped") == 0)
        return cccontrol_selector(PlayerProfilePopup::inviteButtonTapped);
    return nullptr;
}

// Called once the scene is loaded and again ahead of the requests, because onExit removes both
// registrations.
void PlayerProfilePopup::observeReplies() {
    results().observe<getType::UserStats>(this, &PlayerProfilePopup::handleFetchStats);
    results().observe<getType::UserInfo>(this, &PlayerProfilePopup::handleFetchUser);
}

void PlayerProfilePopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    observeReplies();
    setTouchEnabled(true);
    placeLevelBar();
    placeAvatar();
    showBestHand();
    if (m_labelRewards) addBorderForLabel(m_labelRewards, engine::Color3B(255, 255, 255));
    if (m_labelShop) addBorderForLabel(m_labelShop, engine::Color3B(255, 255, 255));
    localiseInviteBanner();
    replaceNameLabel();
    enableRewards();
    // Has to follow localiseInviteBanner, which may have put a new sprite into m_spriteInvite.
    if (m_spriteInvite) m_spriteInvite->setOpacity(255);
}

// Builds the level bar in the place of its proxy. The bar is a child of the background sprite, so
// without that sprite or the proxy nothing is done.
void PlayerProfilePopup::placeLevelBar() {
    if (m_spriteBg == nullptr || m_levelProxy == nullptr) return;
    m_levelBar =
        QelCCControlProgressBar::caplessStatusBar(engine::Sprite::create("popover_slider_bg_leer.png"),
                                                  engine::Sprite::create("popover_slider_bg_voll.png"));
    if (m_levelBar) {
        m_spriteBg->addChild(m_levelBar);
        m_levelBar->setAnchorPoint(engine::Point(0.f, 0.f));
        // The bar is stretched to the proxy's box on each axis separately: a box 200 wide and a
        // bar 100 wide give a horizontal scale of 2.
        const engine::Rect box = m_levelProxy->boundingBox();
        const engine::Size content = m_levelBar->getContentSize();
        // A bar without width or height keeps its scale on that axis, which avoids a division by
        // zero.
        if (content.width > 0.f) m_levelBar->setScaleX(box.size.width / content.width);
        if (content.height > 0.f) m_levelBar->setScaleY(box.size.height / content.height);
        m_levelBar->setPosition(m_levelProxy->getPosition());
        const SessionValues* session = SessionValues::sharedSessionValues();
        // The percentage is optional. Without a value the bar keeps the progress it was created
        // with.
        if (const auto value =
                LevelProgress::percentage(session->userXp, session->prevLevelXp, session->nextLevelXp))
            m_levelBar->setProgressValue(*value);
    }
    // The proxy goes even if no bar could be created, but only after its box and position have
    // been read. The pointer is cleared because removal can free the node, and a repeated call
    // then stops at the first check.
    m_levelProxy->removeFromParentAndCleanup(true);
    m_levelProxy = nullptr;
}

void PlayerProfilePopup::placeAvatar() {
    if (m_avatarOverlay) m_avatarOverlay->setZOrder(kOverlayZ);
    if (m_avatarProxy == nullptr || m_avatarProxy->getParent() == nullptr) return;
    m_avatarProxy->setZOrder(kAvatarZ);
    // The picture holds a reference on its delegate until it is cleaned up: it is given the
    // delegate on entry, so a file that is read and dropped (the start-up's check) is freed.
    m_avatar = RestImage::createWithImageProxyAndCallbackTarget(m_avatarProxy, nullptr);
    // If no picture could be made, the proxy stays in the scene as the visible avatar.
    if (!m_avatar) return;
    // The picture is added before the proxy is removed, because the parent is reached through the
    // proxy.
    m_avatarProxy->getParent()->addChild(m_avatar.get());
    m_avatarProxy->removeFromParentAndCleanup(true);
    m_avatarProxy = nullptr;
}

void PlayerProfilePopup::showBestHand() {
    const RestStructDefinition::BestHand& hand = SessionValues::sharedSessionValues()->bestHand;
    // The hand is read from index 1 while the sprites start at 0: sprite 0 shows hand[1] and
    // sprite 4 shows hand[5].
    for (std::size_t i = 0; i < m_bestHand.size(); ++i) setBestHandCard(m_bestHand[i], hand[i + 1]);
}

// Falls back to the face-down picture when the one for the code cannot be loaded. If that fails
// too, the card keeps the texture it has from the scene.
void PlayerProfilePopup::setBestHandCard(engine::Sprite* card, const std::string& code) {
    if (card == nullptr) return;
    auto* textures = engine::TextureCache::getInstance();
    engine::Texture2D* texture = textures->addImage(CardPictureName::pictureFor(code));
    if (texture == nullptr) texture = textures->addImage(CardPictureName::kFaceDown);
    if (texture) card->setTexture(texture);
}

void PlayerProfilePopup::localiseInviteBanner() {
    if (m_spriteInvite == nullptr || m_spriteInvite->getParent() == nullptr) return;
    const std::string language = qelkit::Loca::getLocalizedLanguage();
    // English and German have a banner of their own, the German one without a language suffix. For
    // other languages the sprite from the scene stays.
    const char* picture = language == "en"   ? "player_profile_invite_friends_banner_en.png"
                          : language == "de" ? "player_profile_invite_friends_banner.png"
                                             : nullptr;
    if (picture == nullptr) return;
    engine::Sprite* banner = engine::Sprite::create(picture);
    // The old sprite is still in place here, so a picture that cannot be loaded leaves the button
    // visible and tappable.
    if (banner == nullptr) return;
    banner->setPosition(m_spriteInvite->getPosition());
    banner->setAnchorPoint(m_spriteInvite->getAnchorPoint());
    m_spriteInvite->getParent()->addChild(banner);
    m_spriteInvite->removeFromParentAndCleanup(true);
    // The member has to follow the swap, since ccTouchBegan tests taps against it and the old
    // sprite may be gone.
    m_spriteInvite = banner;
}

void PlayerProfilePopup::replaceNameLabel() {
    if (m_labelPlayerName == nullptr || m_labelPlayerName->getParent() == nullptr) return;
    m_nameLabel = qelkit::TTFLabelAuto::create(m_labelPlayerName, m_labelPlayerName->getFontName(),
                                               kNameFontSize, kNameMinFontSize);
    // On failure the scene's label stays with its own text; refreshLabels writes the name to the
    // replacement only.
    if (m_nameLabel == nullptr) return;
    m_labelPlayerName->getParent()->addChild(m_nameLabel);
    m_labelPlayerName->removeFromParentAndCleanup(true);
    m_labelPlayerName = nullptr;
}

void PlayerProfilePopup::enableRewards() {
    if (m_spriteRewards) {
        m_spriteRewards->setOpacity(255);
        for (engine::Node* child : m_spriteRewards->getChildren())
            Zelvaro::GameUtils::sharedGameUtils()->setOpacityRecursively(child, 255, 0.5f);
    }
    // ccTouchBegan ignores the rewards sprite unless this is set.
    m_rewardsEnabled = true;
}

// Observers are registered before the requests go out, so that a reply finds them in place. The
// lock taken here is released by handleFetchStats; the user reply does not touch it.
void PlayerProfilePopup::reloadUserInfoAndStats() {
    setScreenLockedWithSpinner(true, engine::Point(0.f, 0.f));
    observeReplies();
    const int userId = static_cast<int>(SessionValues::sharedSessionValues()->userId);
    auto* rest = RestCommunication::sharedRestCommunication();
    (void)rest->getInfo(userId);
    (void)rest->getStats(userId);
}

void PlayerProfilePopup::refreshLabels() {
    const SessionValues* s = SessionValues::sharedSessionValues();
    if (m_nameLabel) m_nameLabel->setString(s->userName);
    setText(m_labelXp, shortForm(s->userXp) + " / " + shortForm(s->nextLevelXp));
    setText(m_labelRank, s->levelName);
    // The chips are already stored as text, so they are shown as they are, without the short form
    // used for the numbers.
    setText(m_labelChipCount, s->chipsText);
    setText(m_labelGoldCount, shortForm(s->gold));
    setText(m_labelLevel, shortForm(s->level));
    setText(m_labelFriends, shortForm(s->buddies));
    setText(m_labelPlayed, shortForm(s->handsPlayed));
    setText(m_labelWon, shortForm(s->handsWon));
    setText(m_labelBiggestPot, shortForm(s->biggestPot));
    setText(m_labelMaxChips, shortForm(s->highestMoney));
}

void PlayerProfilePopup::refreshAvatarImage() {
    if (!m_avatar) return;
    // The picture is named after the user id: user 42 has "42.png".
    const std::string file = std::to_string(SessionValues::sharedSessionValues()->userId) + ".png";
    m_avatar->loadImageAtURL(BuildSettings::sharedBuildSettings().getAvatarThumbnailBase(), file, false);
}

// Copies nothing from the result. The session values must have been updated before this handler
// runs for the labels to show the new figures.
void PlayerProfilePopup::handleFetchUser(RestUser* result) {
    if (result == nullptr || !result->success) return;
    // The comparison is made on unsigned 32-bit values, so a large id held as a negative signed
    // number still matches: -1294967296 becomes 3000000000.
    if (static_cast<std::uint32_t>(result->user.id) != SessionValues::sharedSessionValues()->userId) return;
    refreshLabels();
}

void PlayerProfilePopup::handleFetchStats(RestUserStats* result) {
    // Unlocks before any check, so that a failed reply or one for another user does not leave the
    // popup locked.
    setScreenLockedWithSpinner(false, engine::Point(0.f, 0.f));
    if (result == nullptr || !result->success) return;
    if (static_cast<std::uint32_t>(result->stats.user_id) != SessionValues::sharedSessionValues()->userId)
        return;
    refreshLabels();
}

bool PlayerProfilePopup::handleRestImageLoaded(RestImage* image) {
    if (image) image->setOpacity(255);
    return false;
}

void PlayerProfilePopup::handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) {
    if (image == nullptr) return;
    // Without a response the status is 0. A 404 is translated to RestImageError::NotFound, while
    // another code such as 500 is passed on unchanged.
    const long status = response ? response->getResponseCode() : 0;
    image->displayLoadingError(status == 404 ? RestImageError::NotFound : static_cast<int>(status));
}

// The flag covers both the delay and the time after a successful push, so a second tap cannot push
// another screen. It is released when the push fails or when the popup enters again.
void PlayerProfilePopup::scheduleShortcut(void (PlayerProfilePopup::*shortcut)(), const char* key) {
    if (m_shortcutPending) return;
    m_shortcutPending = true;
    scheduleOnce([this, shortcut](float) { (this->*shortcut)(); }, key, kShortcutDelay);
}

void PlayerProfilePopup::pushAvatarShop() {
    engine::Node* shop = pushSceneFromCCBI("AvatarShopScreen.ccbi");
    if (shop == nullptr) {
        // After a failed push the popup stays where it is and no onEnter follows, so the flag must
        // be cleared here or later shortcuts would be ignored.
        m_shortcutPending = false;
        return;
    }
    attachAvatarShop(shop);
}

void PlayerProfilePopup::pushRewards() {
    if (pushSceneFromCCBI("RewardsScreen.ccbi") == nullptr) m_shortcutPending = false;
}

void PlayerProfilePopup::pushInvites() {
    engine::Node* friends = pushSceneFromCCBI("FriendsAndGiftsScreen.ccbi");
    if (friends == nullptr) {
        m_shortcutPending = false;
        return;
    }
    openInvitesTab(friends);
}

void PlayerProfilePopup::attachAvatarShop(engine::Node* shop) {
    // A scene whose root is of another class stays pushed but gets no completion handler.
    if (auto* screen = dynamic_cast<AvatarShopScreen*>(shop)) screen->setAvatarShopCompletionHandler(this);
}

void PlayerProfilePopup::openInvitesTab(engine::Node* friends) {
    if (auto* screen = dynamic_cast<FriendsAndGiftsScreen*>(friends)) screen->switchToInvites();
}

// The control's event opens the screen at once, without the delay that taps handled in
// ccTouchBegan go through.
void PlayerProfilePopup::inviteButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    pushInvites();
}

void PlayerProfilePopup::handleAvatarShopReturned(bool saveRequestSent) {
    // With no save request sent the picture cannot have changed through the shop, so neither a
    // reload nor a message to the delegate is needed.
    if (!saveRequestSent) return;
    refreshAvatarImage();
    // The delegate is told as soon as the reload has been asked for, not when
    // handleRestImageLoaded reports the picture.
    if (m_delegate) m_delegate->handleAvatarImageReloaded();
}

// The popup does not remove itself: the parent screen decides, and without a parent the result is
// false.
bool PlayerProfilePopup::closeFromTouch() {
    ZelvaroScreen* parent = parentScreen();
    return parent != nullptr && parent->handleClosePopupRequest(this);
}

bool PlayerProfilePopup::handleTouchBeganForNode(engine::Touch* /*touch*/, engine::Node* node) {
    // Null is rejected first because an unbound m_closeSprite is null as well and would compare
    // equal.
    if (node == nullptr || node != m_closeSprite) return false;
    return closeFromTouch();
}

// The first match wins, so the order settles overlapping areas: the avatar comes before the close
// sprite, and the close sprite before the remaining shortcuts.
bool PlayerProfilePopup::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (m_avatar && isNodeTapped(touch, m_avatar.get())) {
        scheduleShortcut(&PlayerProfilePopup::pushAvatarShop, "pushAvatarShop");
    } else if (m_closeSprite && isNodeTapped(touch, m_closeSprite, kCloseTapFactor)) {
        (void)closeFromTouch();
    } else if (m_spriteStyleAvatar && isNodeTapped(touch, m_spriteStyleAvatar)) {
        bumpShortcut(m_spriteStyleAvatar, &PlayerProfilePopup::pushAvatarShop, "pushAvatarShop");
    } else if (m_spriteInvite && isNodeTapped(touch, m_spriteInvite)) {
        bumpShortcut(m_spriteInvite, &PlayerProfilePopup::pushInvites, "pushInvites");
    } else if (m_spriteRewards && m_rewardsEnabled && isNodeTapped(touch, m_spriteRewards)) {
        bumpShortcut(m_spriteRewards, &PlayerProfilePopup::pushRewards, "pushRewards");
    }
    // Returned for a miss as well, so that with swallowing switched on a tap beside the controls
    // does not reach the screen below.
    return true;
}

void PlayerProfilePopup::bumpShortcut(engine::Node* node, void (PlayerProfilePopup::*shortcut)(),
                                      const char* key) {
    // Checked here as well as in scheduleShortcut, because the bump comes first and a node would
    // otherwise react to a tap that leads nowhere.
    if (m_shortcutPending) return;
    bumpNode(node, kShortcutBump, kShortcutBumpScale);
    scheduleShortcut(shortcut, key);
}

void PlayerProfilePopup::onEnter() {
    ZelvaroPopup::onEnter();
    // Set on every entry, and before refreshAvatarImage, so that the result of that load is
    // reported to this popup.
    if (m_avatar) m_avatar->setRestImageDelegate(this);
    // Entry also happens on the way back from a pushed screen, and this makes the shortcuts usable
    // again.
    m_shortcutPending = false;
    if (m_shown) return;
    // Only a popup that is shown asks the web API: the start-up's reading of every scene file
    // must neither send requests nor leave a lock scheduled on a popup that never runs.
    m_shown = true;
    reloadUserInfoAndStats();
    if (m_spriteBg) bumpNode(m_spriteBg, 0.25f, 0.95f);
    refreshAvatarImage();
    // Fills the labels from the current session values so they are not blank while the replies are
    // pending.
    refreshLabels();
}

void PlayerProfilePopup::onExit() {
    // Undoes observeReplies, so that a later reply does not call into a popup that has left the
    // stage.
    results().removeObserverForGetType(this, getType::UserStats);
    results().removeObserverForGetType(this, getType::UserInfo);
    ZelvaroPopup::onExit();
}
