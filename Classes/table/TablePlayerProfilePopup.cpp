/*
 * Shows one seated player's profile and runs the taps on it. Once the scene is loaded and a serial
 * is known, it requests the user record, then the statistics, and a failed or mismatched reply
 * schedules another try. Request numbers tie replies to the request in flight, with zero meaning
 * that none is awaited. Replies arrive through observers registered with this popup as their
 * owner, so closing drops them before the popup goes. Friend requests and chip gifts lock the
 * screen with a spinner until their reply is shown.
 */
#include "table/TablePlayerProfilePopup.h"

#include <cstring>

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "frame/BuildSettings.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "table/CardPicture.h"
#include "table/TablePlayerProfilePopupDelegate.h"
#include "utils/GameUtils.h"

namespace {

// The static inside the function is built on first use, so an installer may run during start-up
// without depending on the order in which globals are initialised. An unset std::function tests
// false, which the abuse branch of ccTouchBegan relies on.
TablePlayerProfilePopup::AbuseReportSetup& abuseReportSetup() {
    static TablePlayerProfilePopup::AbuseReportSetup setup;
    return setup;
}

// Negative counts become 0 before the cast: -5 would otherwise turn into 4294967291 as a 32-bit
// unsigned value and be shown as a huge sum.
std::string shortForm(std::int32_t value) {
    return Zelvaro::GameUtils::sharedGameUtils()->chipCountShortForm(
        static_cast<unsigned>(std::max(value, 0)));
}

void setText(engine::LabelTTF* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}

RestNotificationCenter* rest() {
    return RestNotificationCenter::sharedNotificationCenter();
}

}  // namespace

void TablePlayerProfilePopup::setAbuseReportSetup(AbuseReportSetup setup) {
    abuseReportSetup() = std::move(setup);
}

TablePlayerProfilePopup* TablePlayerProfilePopup::create() {
    return engine::createWithInit<TablePlayerProfilePopup>();
}

bool TablePlayerProfilePopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// The picture keeps a plain pointer to this popup as its delegate and may still be held by its
// parent node, so the pointer is cleared before the popup's memory goes.
TablePlayerProfilePopup::~TablePlayerProfilePopup() {
    if (m_picture) m_picture->setRestImageDelegate(nullptr);
}

// --- building -----------------------------------------------------------------------------------

bool TablePlayerProfilePopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                        engine::Node* node) {
    // Members of other targets are reported as handled and left alone. A sprite or label the scene
    // does not supply stays null, which is why later code tests each pointer before using it.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_proxyAvatar);
    // Scene cards 1 to 5 go to slots 0 to 4; setupBestHand depends on this order.
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card1", engine::Sprite, m_cards[0]);
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card2", engine::Sprite, m_cards[1]);
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card3", engine::Sprite, m_cards[2]);
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card4", engine::Sprite, m_cards[3]);
    ZELVARO_BIND_MEMBER("ccb_sprite_best_hand_card5", engine::Sprite, m_cards[4]);
    ZELVARO_BIND_MEMBER("ccb_label_player_name_value", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_label_player_status", engine::LabelTTF, m_labelStatus);
    ZELVARO_BIND_MEMBER("ccb_label_player_stats", engine::LabelTTF, m_labelStats);
    ZELVARO_BIND_MEMBER("ccb_label_xp", engine::LabelTTF, m_captions[0]);
    ZELVARO_BIND_MEMBER("ccb_label_rank", engine::LabelTTF, m_captions[1]);
    ZELVARO_BIND_MEMBER("ccb_label_chips", engine::LabelTTF, m_captions[2]);
    ZELVARO_BIND_MEMBER("ccb_label_gold", engine::LabelTTF, m_captions[3]);
    ZELVARO_BIND_MEMBER("ccb_label_friends", engine::LabelTTF, m_captions[4]);
    ZELVARO_BIND_MEMBER("ccb_label_achievements", engine::LabelTTF, m_captions[5]);
    ZELVARO_BIND_MEMBER("ccb_label_played_hands", engine::LabelTTF, m_captions[6]);
    ZELVARO_BIND_MEMBER("ccb_label_won_hands", engine::LabelTTF, m_captions[7]);
    ZELVARO_BIND_MEMBER("ccb_label_biggest_pot", engine::LabelTTF, m_captions[8]);
    ZELVARO_BIND_MEMBER("ccb_label_max_chip_count", engine::LabelTTF, m_captions[9]);
    ZELVARO_BIND_MEMBER("ccb_label_best_hand", engine::LabelTTF, m_captions[10]);
    ZELVARO_BIND_MEMBER("ccb_label_xp_value", engine::LabelTTF, m_labelXpValue);
    ZELVARO_BIND_MEMBER("ccb_label_rank_value", engine::LabelTTF, m_labelRankValue);
    ZELVARO_BIND_MEMBER("ccb_label_chips_value", engine::LabelTTF, m_labelChipsValue);
    ZELVARO_BIND_MEMBER("ccb_label_gold_value", engine::LabelTTF, m_labelGoldValue);
    ZELVARO_BIND_MEMBER("ccb_label_friends_value", engine::LabelTTF, m_labelFriendsValue);
    ZELVARO_BIND_MEMBER("ccb_label_achievements_value", engine::LabelTTF, m_labelAchievementsValue);
    ZELVARO_BIND_MEMBER("ccb_label_played_hands_value", engine::LabelTTF, m_labelPlayedValue);
    ZELVARO_BIND_MEMBER("ccb_label_won_hands_value", engine::LabelTTF, m_labelWonValue);
    ZELVARO_BIND_MEMBER("ccb_label_biggest_pot_value", engine::LabelTTF, m_labelBiggestPotValue);
    ZELVARO_BIND_MEMBER("ccb_label_max_chip_count_value", engine::LabelTTF, m_labelMaxChipsValue);
    ZELVARO_BIND_MEMBER("sprite_addFriends", engine::Sprite, m_spriteAddFriends);
    ZELVARO_BIND_MEMBER("sprite_giftChips", engine::Sprite, m_spriteGiftChips);
    ZELVARO_BIND_MEMBER("sprite_reportAbuse", engine::Sprite, m_spriteReportAbuse);
    ZELVARO_BIND_MEMBER("labelAddFriend", engine::LabelTTF, m_labelAddFriend);
    return true;
}

// No menu item or control is wired by selector name; ccTouchBegan tests the sprites itself.
engine::SEL_MenuHandler TablePlayerProfilePopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TablePlayerProfilePopup::onResolveCCBCCControlSelector(engine::Ref*,
                                                                                    const char*) {
    return nullptr;
}

void TablePlayerProfilePopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setZOrder(160);
    setTouchEnabled(true);
    for (engine::LabelTTF* label : {m_labelName, m_labelStatus, m_labelStats})
        if (label != nullptr) label->enableShadow(engine::Size(1.f, -1.f), 0.5f, 0.5f);
    // The label has to be swapped before load, because a reply leads to setUser, which writes the
    // experience text to the replacement only.
    replaceXpLabel();
    m_built = true;
    load();
    // Hides the placeholder art until setupAvatarImage swaps it for the real picture.
    if (m_proxyAvatar != nullptr) m_proxyAvatar->setOpacity(0);
}

// The new label is created from the old one and joins the same parent, so both steps come before
// the old label is removed. The parent then owns the new label, and m_xpLabel is only a plain
// pointer to it. The old pointer is cleared because removal may free the label.
void TablePlayerProfilePopup::replaceXpLabel() {
    if (m_labelXpValue == nullptr || m_labelXpValue->getParent() == nullptr) return;
    m_xpLabel = qelkit::TTFLabelAuto::create(m_labelXpValue, "Open Sans Bold.ttf", 12.f, 6.f);
    if (m_xpLabel == nullptr) return;
    m_labelXpValue->getParent()->addChild(m_xpLabel);
    m_labelXpValue->removeFromParentAndCleanup(true);
    m_labelXpValue = nullptr;
}

// --- records ------------------------------------------------------------------------------------

void TablePlayerProfilePopup::load() {
    // Statistics are reset to a default record first, so figures of an earlier load do not stand
    // beside the new player while the request runs.
    setUserStats(RestStructDefinition::UserStats());
    rest()->observe<getType::UserInfo>(this, [this](RestUser* reply) { handleFetchUser(reply); });
    // The serial is set after the file was read; the first request waits for it.
    if (m_playerSerial != 0) requestUser();
}

// Covers both orders of set-up. A serial set before the scene is loaded is only stored, and load
// sends the request; one set afterwards sends it from here. m_firstRequestSent keeps later calls
// from starting another request, though they still change the stored serial. Zero means no player
// and sends nothing.
void TablePlayerProfilePopup::setPlayerSerial(int serial) {
    m_playerSerial = serial;
    if (m_built && serial != 0 && !m_firstRequestSent) requestUser();
}

void TablePlayerProfilePopup::requestUser() {
    m_firstRequestSent = true;
    m_userRequest = RestCommunication::sharedRestCommunication()->getInfo(m_playerSerial);
}

void TablePlayerProfilePopup::requestStats() {
    m_statsRequest = RestCommunication::sharedRestCommunication()->getStats(m_playerSerial);
}

// Observers hear replies to requests made elsewhere too, so a reply counts only if it carries the
// number of the request in flight. With nothing in flight the number is zero and the reply is
// ignored.
void TablePlayerProfilePopup::handleFetchUser(RestUser* reply) {
    if (reply == nullptr || m_userRequest == 0 || reply->requestSerial != m_userRequest) return;
    if (!reply->success || reply->user.id != m_playerSerial) {
        // Clearing the number before the retry makes a repeated reply fall out at the first test
        // instead of scheduling a second retry. The observer stays registered, so the retry,
        // kRetrySeconds later, only has to send the request again.
        m_userRequest = 0;
        scheduleOnce([this](float) { requestUser(); }, "requestUser", kRetrySeconds);
        return;
    }
    m_userRequest = 0;
    rest()->removeObserverForGetType(this, getType::UserInfo);
    setUser(reply->user);
    // The statistics observer is registered before the request goes out, so that its reply cannot
    // arrive unheard.
    rest()->observe<getType::UserStats>(this, [this](RestUserStats* stats) { handleFetchStats(stats); });
    requestStats();
}

// Filters and retries like handleFetchUser. The delegate is told last, when the labels and cards
// already show the new figures, and it is not told about failed attempts.
void TablePlayerProfilePopup::handleFetchStats(RestUserStats* reply) {
    if (reply == nullptr || m_statsRequest == 0 || reply->requestSerial != m_statsRequest) return;
    if (!reply->success || reply->stats.user_id != m_playerSerial) {
        m_statsRequest = 0;
        scheduleOnce([this](float) { requestStats(); }, "requestStats", kRetrySeconds);
        return;
    }
    m_statsRequest = 0;
    rest()->removeObserverForGetType(this, getType::UserInfo);
    rest()->removeObserverForGetType(this, getType::UserStats);
    setUserStats(reply->stats);
    if (m_delegate != nullptr) m_delegate->handleTablePlayerProfileInfoLoaded(this);
}

bool TablePlayerProfilePopup::isOwnSeat() const {
    return m_playerSerial == static_cast<int>(SessionValues::sharedSessionValues()->userId);
}

// Also usable with a record the caller already has: it stores the id directly instead of calling
// setPlayerSerial, so filling the popup this way starts no request. On the player's own seat the
// friend, gift and report sprites are hidden, since they make sense only towards someone else.
void TablePlayerProfilePopup::setUser(RestStructDefinition::User user) {
    m_user = user;
    m_playerSerial = user.id;
    if (isOwnSeat())
        for (engine::Sprite* control : {m_spriteAddFriends, m_spriteGiftChips, m_spriteReportAbuse})
            if (control != nullptr) control->setVisible(false);
    setText(m_labelName, user.username);
    if (m_xpLabel != nullptr)
        m_xpLabel->setString(shortForm(user.level.user_xp) + " / " + shortForm(user.level.xp));
    setText(m_labelRankValue, user.level.name);
    // The chip count is already text in the record, so it is shown as it stands, unlike the
    // numeric fields, which are shortened here.
    setText(m_labelChipsValue, user.chips);
    setText(m_labelGoldValue, shortForm(user.diamonds));
    setText(m_labelFriendsValue, shortForm(user.buddies));
    setText(m_labelAchievementsValue,
            Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(user.achievements));
    setupAvatarImage(user.id);
}

void TablePlayerProfilePopup::setUserStats(RestStructDefinition::UserStats stats) {
    setText(m_labelPlayedValue, shortForm(stats.hand_played));
    setText(m_labelWonValue, shortForm(stats.hand_won));
    setText(m_labelBiggestPotValue, shortForm(stats.biggest_pot));
    setText(m_labelMaxChipsValue, shortForm(stats.highest_money));
    setupBestHand(stats.hand_best);
}

void TablePlayerProfilePopup::setupBestHand(const RestStructDefinition::BestHand& hand) {
    // The hand's entries are read from index 1: slot 0 shows hand[1] and slot 4 shows hand[5].
    // Entry 0 is not drawn.
    for (std::size_t i = 0; i < 5; ++i) setBestHandCard(m_cards[i], hand[i + 1]);
}

void TablePlayerProfilePopup::setBestHandCard(engine::Sprite* sprite, const std::string& code) {
    if (sprite == nullptr) return;
    // If the picture cannot be loaded, the sprite keeps the texture it had.
    if (engine::Texture2D* texture =
            engine::TextureCache::getInstance()->addImage(CardPicture::forCode(code)))
        sprite->setTexture(texture);
}

void TablePlayerProfilePopup::setupAvatarImage(int userId) {
    // Runs once per popup. After the first success m_picture is set and the proxy is gone, so a
    // second setUser, such as the one from the web reply, leaves the running picture alone.
    if (m_picture || m_proxyAvatar == nullptr || m_proxyAvatar->getParent() == nullptr) return;
    engine::Node* parent = m_proxyAvatar->getParent();
    m_picture = RestImage::createWithImageProxyAndCallbackTarget(m_proxyAvatar, this);
    if (!m_picture) return;
    // The picture stays transparent until handleRestImageLoaded reveals it, so a half-loaded
    // avatar is not seen.
    m_picture->setOpacity(0);
    m_picture->setScaleMode(RestImage::ScaleModeAspectFit, true);
    parent->addChild(m_picture.get());
    m_proxyAvatar->removeFromParentAndCleanup(true);
    m_proxyAvatar = nullptr;
    // The file is named after the user id, so id 42 asks for "42.png" under the avatar base.
    m_picture->loadImageAtURL(BuildSettings::sharedBuildSettings().getAvatarPictureBase(),
                              std::to_string(userId) + ".png", false);
}

bool TablePlayerProfilePopup::handleRestImageLoaded(RestImage* image) {
    if (image != nullptr && image == m_picture.get()) image->setOpacity(255);
    return true;
}

void TablePlayerProfilePopup::setupButtons() {
    // Guests see the gift and friend sprites at about half opacity (128 of 255), matching
    // ccTouchBegan, which claims their taps on these two but does nothing. The report sprite is
    // not dimmed and works for guests.
    const bool guest = SessionValues::sharedSessionValues()->isGuest;
    for (engine::Sprite* control : {m_spriteGiftChips, m_spriteAddFriends})
        if (control != nullptr) control->setOpacity(guest ? 128 : 255);
    if (m_labelAddFriend != nullptr)
        m_labelAddFriend->setColor(guest ? engine::Color3B::black() : engine::Color3B::white());
}

// --- actions ------------------------------------------------------------------------------------

TableBuyInPopup* TablePlayerProfilePopup::getStakePopup() const {
    // The reference keeps the stake popup alive even after it has left the screen, so the parent
    // test is what tells an open popup from a closed one.
    return m_stakePopup && m_stakePopup->getParent() == this ? m_stakePopup.get() : nullptr;
}

// Returns true for every touch, hit or miss; with swallowing switched on in init, a touch claimed
// here does not go on to delegates of lower priority beneath the popup. The own-seat test is made
// again here and does not rest on the sprites being hidden.
bool TablePlayerProfilePopup::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    const bool other = !isOwnSeat();
    const bool guest = SessionValues::sharedSessionValues()->isGuest;
    if (other && isNodeTapped(touch, m_spriteAddFriends)) {
        if (guest) return true;
        bumpNode(m_spriteAddFriends, 0.25f, 1.1f);
        if (m_playerSerial <= 0) return true;
        // The observer is set before sending, and receivedRequestFriend removes it, so one tap
        // yields one message.
        rest()->observe<postType::RequestFriend>(
            this, [this](RestStatusObject* reply) { receivedRequestFriend(reply); });
        (void)RestCommunication::sharedRestCommunication()->sendRequestFriend(m_playerSerial);
        setScreenLockedWithSpinner(true, engine::Point());
    } else if (other && isNodeTapped(touch, m_spriteGiftChips)) {
        if (guest) return true;
        bumpNode(m_spriteGiftChips, 0.25f, 1.1f);
        rest()->observe<postType::SendChips>(
            this, [this](RestStatusObject* reply) { handleSendChipsResponse(reply); });
        auto* stake = dynamic_cast<TableBuyInPopup*>(addNodeFromCCBI("TableBuyInPopup.ccbi"));
        m_stakePopup = stake;
        if (stake == nullptr) return true;
        stake->setTableBuyInPopupDelegate(this);
        stake->setupTypeSendChips(10000.f, 1);
        stake->setupForPopupType(GamePopupType::SendChips);
        stake->setTableBuyInPopupDelegate(this);
    } else if (other && isNodeTapped(touch, m_spriteReportAbuse)) {
        bumpNode(m_spriteReportAbuse, 0.25f, 1.1f);
        ZelvaroScreen* parent = parentScreen();
        if (parent == nullptr) return true;
        // The report popup becomes a child of the parent screen, so it does not vanish when this
        // profile closes. It is then raised one above the topmost popup level.
        engine::Node* report = parent->addNodeFromCCBI("ReportAbusePopup.ccbi");
        if (report == nullptr) return true;
        if (abuseReportSetup()) abuseReportSetup()(report, m_user);
        parent->reorderChild(report,
                             Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopupsTopmostZ() + 1);
    } else if (isNodeTapped(touch, m_closeSprite, 4.f)) {
        // The observers' lambdas hold a plain this pointer, so they are removed before the parent
        // is asked to close the popup; a late reply would otherwise call into a destroyed object.
        rest()->removeAllObservers(this);
        if (ZelvaroScreen* parent = parentScreen()) (void)parent->handleClosePopupRequest(this);
    }
    return true;
}

// Called by the stake popup when its main button confirms the amount. The cast drops any fraction,
// so 2500.9 sends 2500. The spinner stays up until handleSendChipsResponse shows the answer.
void TablePlayerProfilePopup::handleMainButtonTappedWithSliderValue(float amount) {
    (void)RestCommunication::sharedRestCommunication()->sendSendChips(m_playerSerial, "good luck pal!",
                                                                      static_cast<int>(amount));
    setScreenLockedWithSpinner(true, engine::Point());
}

void TablePlayerProfilePopup::showReplyMessage(const std::string& message) {
    (void)showMessageBoxPopup(qelkit::Loca::getLocalizedString("_information_"), message,
                              qelkit::Loca::getLocalizedString("_dismiss_"));
    setScreenLockedWithSpinner(false, engine::Point());
}

// The answer is shown first, then the stake popup is closed if it is still a child, and last the
// reference is dropped. A null reply gives an empty message but still unlocks the screen.
void TablePlayerProfilePopup::handleSendChipsResponse(RestStatusObject* reply) {
    rest()->removeObserverForPostType(this, postType::SendChips);
    showReplyMessage(reply != nullptr ? reply->error.message : std::string());
    if (TableBuyInPopup* stake = getStakePopup()) (void)handleClosePopupRequest(stake);
    m_stakePopup.reset();
}

void TablePlayerProfilePopup::receivedRequestFriend(RestStatusObject* reply) {
    rest()->removeObserverForPostType(this, postType::RequestFriend);
    showReplyMessage(reply != nullptr ? reply->error.message : std::string());
}

// --- stage --------------------------------------------------------------------------------------

void TablePlayerProfilePopup::onEnter() {
    ZelvaroPopup::onEnter();
    if (m_proxyAvatar != nullptr) m_proxyAvatar->setOpacity(0);
    setupButtons();
}

// The picture is also a child node and can outlive this reference, so its delegate is cleared
// before the reference is dropped. Otherwise a finished download could still call back.
void TablePlayerProfilePopup::onExit() {
    if (m_picture) m_picture->setRestImageDelegate(nullptr);
    m_picture.reset();
    ZelvaroPopup::onExit();
}
