/*
 * Drives the look of one seat from the sprites and labels passed to playerWith. Linking a player
 * or changing the serial leads to updateData, which either loads the picture and requests the
 * user's records or picks the look of a vacant seat. Replies fill the linked BasePlayer and the
 * name. Setters for money, bet, name and chat store the value and raise a bit in m_dirty;
 * scheduledUpdate later writes the marked parts to the nodes. Taps on the avatar and gift go to
 * the delegate. stopUpdates ends the observers and the schedule together.
 */
#include "table/PlayerVisualWrapper.h"

#include "controls/CCBProxySprite.h"
#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/FlipCard.h"
#include "game/Table.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "table/ChatBubble.h"
#include "table/PlayerVisualWrapperDelegate.h"
#include "table/TableServices.h"
#include "utils/GameUtils.h"

namespace {
const char* const kUpdateKey = "scheduledUpdate";
const char* const kNameFont = "Open Sans Bold.ttf";
const char* const kBannerFont = "Open Sans Regular.ttf";
const char* const kHighlightFile = "table_seat_of_user_frame.png";
const char* const kUnknownName = "Player";
// Negative z-orders place these children behind the avatar box's own image, so the box frames the
// picture; for a banner to be seen, setDisplayOption makes the box transparent.
constexpr int kPictureZ = -2024;
constexpr int kSitHereZ = -2023;
constexpr int kInviteZ = -2022;
constexpr std::uint8_t kDimmed = 128;

std::string thousands(std::uint32_t value) {
    return Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(
        static_cast<long long>(value));
}

/// At most `limit` bytes of the text, never ending inside a UTF-8 sequence.
std::string cutAtCharacter(const std::string& text, std::size_t limit) {
    // Steps back while the first byte left out is a continuation byte. With limit 7, "abcdefé" has
    // the second byte of é at index 7, so the cut moves to 6 and gives "abcdef". Text within the
    // limit is returned whole.
    std::size_t end = std::min(limit, text.size());
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void setShown(engine::Node* node, bool shown) {
    if (node != nullptr) node->setVisible(shown);
}
}  // namespace

PlayerVisualWrapper* PlayerVisualWrapper::playerWith(
    engine::Sprite* avatarBox, engine::Sprite* boxHighlight, RestImage* picture, engine::LabelTTF* nameLabel,
    engine::LabelTTF* chipsLabel, engine::LabelTTF* betLabel, engine::Sprite* giftSprite,
    engine::Sprite* cardLeft, engine::Sprite* cardRight, engine::Sprite* cardLeftMini,
    engine::Sprite* cardRightMini, engine::Sprite* dealerSprite, std::uint8_t key,
    PlayerVisualWrapperDelegate* delegate, CCBProxySpriteDelegate* /*proxyDelegate*/,
    engine::Sprite* boosterXP, engine::Sprite* boosterChips) {
    auto* visual = engine::createWithInit<PlayerVisualWrapper>();
    if (visual == nullptr) return nullptr;
    // Interval 0 runs the update each frame; with no bit set in m_dirty it returns at once.
    visual->schedule([visual](float) { visual->scheduledUpdate(); }, kUpdateKey, 0.f);
    visual->m_key = key;
    // The seat key stands in as the id until handleFetchUser puts the user's id here.
    visual->m_id = key;
    visual->m_delegate = delegate;
    visual->m_labelChips = chipsLabel;
    visual->m_labelBet = betLabel;
    visual->m_containerBet = betLabel != nullptr ? betLabel->getParent() : nullptr;
    visual->m_cardLeft = cardLeft;
    visual->m_cardRight = cardRight;
    visual->m_cardLeftMini = cardLeftMini;
    visual->m_cardRightMini = cardRightMini;
    visual->m_avatarBox = avatarBox;
    visual->m_picture = picture;
    // This reference keeps the picture alive while buildPicture takes it out of its old parent;
    // the destructor gives it back.
    if (picture != nullptr) picture->retain();
    visual->m_boxHighlight = boxHighlight;
    visual->m_spriteGift = giftSprite;
    visual->m_dealerSprite = dealerSprite;
    // The builders read the members set above: the picture, banners and tap areas need
    // m_avatarBox, and the gift's tap area needs m_spriteGift.
    visual->buildNameLabel(nameLabel);
    visual->buildPicture();
    visual->m_sitHereBanner = visual->buildBanner("table_banner_sit.png", "_sit_", kSitHereZ);
    visual->m_inviteBanner = visual->buildBanner("table_banner_invite.png", "_invite_", kInviteZ);
    visual->buildTapAreas();
    visual->m_boosterXP = boosterXP;
    visual->m_boosterChips = boosterChips;
    setShown(dealerSprite, false);
    if (avatarBox != nullptr) {
        visual->m_highlight = engine::Sprite::create(kHighlightFile);
        if (visual->m_highlight != nullptr) {
            // Held in addition to the parent's reference, because setHighlight and the destructor
            // release whatever sprite is stored here.
            visual->m_highlight->retain();
            visual->m_highlight->setVisible(false);
            avatarBox->addChild(visual->m_highlight);
        }
    }
    return visual;
}

PlayerVisualWrapper::~PlayerVisualWrapper() {
    // The notification centres know this object as an observer, so it has to be taken off their
    // lists before it goes.
    stopUpdates();
    if (m_highlight != nullptr) m_highlight->release();
    if (m_picture != nullptr) m_picture->release();
}

void PlayerVisualWrapper::stopUpdates() {
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    unscheduleAllSelectors();
}

void PlayerVisualWrapper::buildNameLabel(engine::LabelTTF* nameLabel) {
    if (nameLabel == nullptr) return;
    m_labelName = qelkit::TTFLabelAuto::create(nameLabel, kNameFont, 12.f, 6.f);
    if (m_labelName == nullptr) return;
    // The self-fitting label takes the scene label's place in the same parent and at the same
    // z-order. The scene label is removed afterwards, since its parent and order are read from it
    // first.
    if (engine::Node* parent = nameLabel->getParent()) {
        parent->addChild(m_labelName, nameLabel->getZOrder());
        nameLabel->removeFromParent();
    }
}

void PlayerVisualWrapper::buildPicture() {
    if (m_picture == nullptr || m_avatarBox == nullptr) return;
    m_picture->setScale(0.95f);
    // Detached without clean-up so that its running actions and schedules survive the move; a node
    // must have no parent before addChild.
    if (m_picture->getParent() != nullptr) m_picture->removeFromParentAndCleanup(false);
    m_avatarBox->addChild(m_picture);
    m_avatarBox->reorderChild(m_picture, kPictureZ);
    const engine::Size box = m_avatarBox->getContentSize();
    m_picture->setPosition(engine::Point(box.width * 0.5f, box.height * 0.5f));
}

engine::Sprite* PlayerVisualWrapper::buildBanner(const char* file, const char* key, int zOrder) {
    if (m_avatarBox == nullptr) return nullptr;
    const engine::Size box = m_avatarBox->getContentSize();
    // The rectangle cuts the banner image to the avatar box's size, starting at the image's
    // origin.
    engine::Sprite* banner = engine::Sprite::create(file, engine::Rect(0, 0, box.width, box.height));
    if (banner == nullptr) return nullptr;
    banner->setVisible(false);
    banner->setPosition(engine::Point(box.width * 0.5f, box.height * 0.5f));
    m_avatarBox->addChild(banner, zOrder);
    const engine::Size size = banner->getContentSize();
    // The text area is 95% of a strip 70% wide and 30% high: a box of 100 by 100 leaves 66.5 by
    // 28.5 for the text.
    auto* label =
        qelkit::TTFLabelAuto::create(qelkit::Loca::getLocalizedString(key), kBannerFont, 16.f, 10.f,
                                     engine::Size(box.width * 0.7f * 0.95f, box.height * 0.3f * 0.95f),
                                     engine::TextAlignment::Center, engine::VerticalTextAlignment::Top);
    if (label != nullptr) {
        // Anchored at its top centre, the text hangs down from the point set below, at 92.5% of
        // the banner's height, so a longer text that wraps grows downwards.
        if (engine::LabelTTF* inner = label->getLabelTTF()) inner->setAnchorPoint(engine::Point(0.5f, 1.f));
        label->setPosition(engine::Point(size.width * 0.5f, size.height * 0.925f));
        banner->addChild(label);
    }
    return banner;
}

void PlayerVisualWrapper::buildTapAreas() {
    const auto area = [this](engine::Sprite* over, int priority) -> CCBProxySprite* {
        if (over == nullptr) return nullptr;
        // Made from the host sprite's texture so that the tap area has the extent of that image;
        // with both anchor and position at zero the two lower-left corners meet. It reports its
        // taps to handleTapOnCCCBProxySprite.
        CCBProxySprite* tap = CCBProxySprite::create(over->getTexture(), this, priority, true);
        if (tap == nullptr) return nullptr;
        tap->setPosition(engine::Point(0, 0));
        tap->setAnchorPoint(engine::Point(0, 0));
        tap->setVisible(false);
        over->addChild(tap);
        return tap;
    };
    m_avatarTap = area(m_avatarBox, kAvatarTapPriority);
    m_giftTap = area(m_spriteGift, kGiftTapPriority);
}

void PlayerVisualWrapper::setHighlight(engine::Sprite* sprite) {
    // The new sprite is retained before the old one is released, so setting the same sprite again
    // cannot destroy it in between.
    if (sprite != nullptr) sprite->retain();
    if (m_highlight != nullptr) m_highlight->release();
    m_highlight = sprite;
}

// --- linking and refreshing ------------------------------------------------------------------------

void PlayerVisualWrapper::setBasePlayer(BasePlayer* player, bool refresh, bool loadPicture) {
    m_player = player;
    // Without a refresh the seat keeps showing its former state until updateData runs.
    if (refresh) updateData(loadPicture);
}

void PlayerVisualWrapper::setPlayerSerial(std::uint32_t serial) {
    if (m_player == nullptr) return;
    // An unchanged player needs no new picture or record requests. An unchanged vacant seat is
    // still refreshed, because its look depends on the session: "sit here" turns into "invite"
    // once the local player has a seat.
    if (m_player->getSerial() == serial) {
        if (serial == 0) updateData(false);
        return;
    }
    m_player->setSerial(serial);
    updateData(true);
}

void PlayerVisualWrapper::showOccupied(bool occupied) {
    setShown(m_labelName, occupied);
    setShown(m_labelChips, occupied);
    setShown(m_labelBet, occupied);
    setShown(m_containerBet, occupied);
    setShown(m_spriteGift, occupied);
}

void PlayerVisualWrapper::updateData(bool loadPicture) {
    if (m_player == nullptr) return;
    const std::uint32_t serial = m_player->getSerial();
    // Serial 0 means a vacant seat, for which the name, chips, bet and gift are hidden.
    showOccupied(serial != 0);
    if (serial != 0) {
        if (loadPicture && m_picture != nullptr)
            m_picture->loadImageAtURL(BuildSettings::sharedBuildSettings().getAvatarThumbnailBase(),
                                      std::to_string(serial) + ".png", false);
        requestUserRecords(serial);
        setDisplayOption(SeatDisplayAvatar);
        return;
    }
    // Cleared so that setName shows the next player's name and not the winner text.
    m_showWinner = false;
    removeHighlight();
    const auto* session = SessionValues::sharedSessionValues();
    if (Table::sharedTable()->tourneySettings.isTourney)
        setDisplayOption(SeatDisplayEmpty);
    else if (static_cast<std::int8_t>(session->seatIndex) < 0)
        setDisplayOption(SeatDisplaySitHere);
    else
        setDisplayOption(session->isGuest ? SeatDisplayNone : SeatDisplayInvite);
}

void PlayerVisualWrapper::requestUserRecords(std::uint32_t serial) {
    auto* centre = RestNotificationCenter::sharedNotificationCenter();
    // Each observer is registered before its request goes out, so a reply cannot come before there
    // is someone to receive it. It stays registered until a reply for this seat's player arrives.
    centre->observe<getType::UserInfo>(this, &PlayerVisualWrapper::handleFetchUser);
    TableServices::rest().getInfo(static_cast<int>(serial));
    centre->observe<getType::UserStats>(this, &PlayerVisualWrapper::handleFetchStats);
    TableServices::rest().getStats(static_cast<int>(serial));
}

void PlayerVisualWrapper::setDisplayOption(int value) {
    // Values outside the enum's range leave the current look alone. SeatDisplayEmpty and
    // SeatDisplayNone match none of the tests below, so both leave the box, picture and banners
    // hidden.
    if (value < SeatDisplayEmpty || value > SeatDisplayNone) return;
    if (m_avatarBox != nullptr) m_avatarBox->setOpacity(value == SeatDisplayAvatar ? 255 : 0);
    setShown(m_picture, value == SeatDisplayAvatar);
    setShown(m_sitHereBanner, value == SeatDisplaySitHere);
    setShown(m_inviteBanner, value == SeatDisplayInvite);
}

void PlayerVisualWrapper::updateVisual() {
    if (m_player == nullptr || m_player->getSerial() == 0 || m_picture == nullptr) return;
    const Table* table = Table::sharedTable();
    // Sitting out dims the picture only for the local player in a tourney that has started; a
    // folded hand or being out of the hand dims it for any player.
    const bool satOut = m_player->isLocalPlayer() && table->tourneyStarted() && table->tourneySettings.satOut;
    const bool dim = satOut || m_player->handStatus == BasePlayer::kFolded || m_player->outOfHand;
    // Needed so that the opacity also reaches the picture's child nodes.
    m_picture->setCascadeOpacityEnabled(true);
    m_picture->setOpacity(dim ? kDimmed : 255);
}

void PlayerVisualWrapper::setMoney(std::uint64_t money) {
    m_money = static_cast<std::uint32_t>(money);
    // The label is not touched here: several changes between two updates cost one text change,
    // with the last value.
    m_dirty |= DirtyChips;
}

void PlayerVisualWrapper::setBet(std::uint64_t bet) {
    m_bet = static_cast<std::uint32_t>(bet);
    m_dirty |= DirtyBet;
}

void PlayerVisualWrapper::setName(const std::string& text) {
    // The cut is in bytes, not letters: a name over kNameLimit keeps at most 7 bytes, so
    // "Alexandria" would become "Alexand...".
    m_name = text.size() > kNameLimit ? cutAtCharacter(text, 7) + "..." : text;
    // The winner text replaces the name while m_showWinner is set. The name has to be set again to
    // bring it back, for it is not kept in m_name.
    if (m_showWinner) m_name = qelkit::Loca::getLocalizedString("_winner_");
    m_dirty |= DirtyName;
}

void PlayerVisualWrapper::showChatMessage(const std::string& text) {
    m_chatLine = text;
    m_dirty |= DirtyChat;
}

void PlayerVisualWrapper::setCardsVisible(bool visible) {
    setShown(m_cardLeft, visible);
    setShown(m_cardRight, visible);
    setShown(m_cardLeftMini, visible);
    setShown(m_cardRightMini, visible);
}

void PlayerVisualWrapper::removeFlipCards() {
    // Iterates over the addresses of the members so that each can be set to null after its card is
    // removed; the removal may destroy the card.
    for (FlipCard** card : {&m_flipCardLeft, &m_flipCardRight}) {
        if (*card == nullptr) continue;
        (*card)->removeFromParentAndCleanup(true);
        *card = nullptr;
    }
    for (engine::Sprite* mini : {m_cardLeftMini, m_cardRightMini}) {
        if (mini == nullptr) continue;
        // Stopped before hiding, as an action still running could change the card's visibility
        // again.
        mini->stopAllActions();
        mini->setVisible(false);
    }
}

void PlayerVisualWrapper::removeHighlight() {
    if (m_highlight != nullptr) {
        // The sprite stays in place, hidden, for the next use, while the timer is removed and its
        // pointer cleared.
        m_highlight->stopAllActions();
        m_highlight->setVisible(false);
    }
    if (m_highlightTimer != nullptr) {
        m_highlightTimer->removeFromParentAndCleanup(true);
        m_highlightTimer = nullptr;
    }
}

void PlayerVisualWrapper::setDealerSpriteVisible(bool visible) {
    setShown(m_dealerSprite, visible);
}

void PlayerVisualWrapper::updateBoosters() {
    if (m_player == nullptr) return;
    // Only switches markers on. When the seat passes to a player without boosters, cleanBoosters
    // has to hide them.
    if (m_player->user.booster_xp && m_boosterXP != nullptr) m_boosterXP->setVisible(true);
    if (m_player->user.booster_chips && m_boosterChips != nullptr) m_boosterChips->setVisible(true);
}

void PlayerVisualWrapper::cleanBoosters() {
    setShown(m_boosterXP, false);
    setShown(m_boosterChips, false);
}

void PlayerVisualWrapper::stopAvatarActions() {
    if (m_avatarBox != nullptr) m_avatarBox->stopAllActions();
    if (m_boxHighlight != nullptr) m_boxHighlight->stopAllActions();
}

// --- taps ----------------------------------------------------------------------------------------

void PlayerVisualWrapper::buttonPushedForDetails() {
    if (m_delegate != nullptr) (void)m_delegate->handleButtonPushedForDetails(this);
}

void PlayerVisualWrapper::buttonPushedForGift() {
    if (m_delegate != nullptr) (void)m_delegate->handleButtonPushedForGift(this);
}

void PlayerVisualWrapper::handleTapOnCCCBProxySprite(CCBProxySprite* proxy, engine::Touch* /*touch*/) {
    if (m_delegate == nullptr || proxy == nullptr) return;
    // The two areas share this handler and are told apart by address. A tap area that was never
    // built is null and cannot match, since a null proxy has been turned away above.
    if (proxy == m_giftTap)
        buttonPushedForGift();
    else if (proxy == m_avatarTap)
        buttonPushedForDetails();
}

// --- replies -------------------------------------------------------------------------------------

void PlayerVisualWrapper::handleFetchUser(RestUser* reply) {
    if (reply == nullptr || m_player == nullptr) return;
    if (!reply->success) {
        m_player->setName(kUnknownName);
        setName(kUnknownName);
        return;
    }
    // Observers are registered by record type, not by player. If the seat has passed from player
    // 42 to 57, a late reply for 42 is dropped here and the observer stays for the one about 57.
    if (static_cast<std::uint32_t>(reply->user.id) != m_player->getSerial()) return;
    m_id = static_cast<std::uint32_t>(reply->user.id);
    setName(reply->user.username);
    // The whole record is stored, which is where updateBoosters finds the booster flags.
    m_player->user = reply->user;
    m_player->setName(reply->user.username);
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForGetType(this, getType::UserInfo);
}

void PlayerVisualWrapper::handleFetchStats(RestUserStats* reply) {
    if (reply == nullptr || m_player == nullptr || !reply->success) return;
    // The same test as for the user record: statistics of a former occupant must not reach the
    // present player.
    if (static_cast<std::uint32_t>(reply->stats.user_id) != m_player->getSerial()) return;
    m_player->stats = reply->stats;
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForGetType(this, getType::UserStats);
}

// --- per frame -----------------------------------------------------------------------------------

void PlayerVisualWrapper::scheduledUpdate() {
    if (m_dirty == 0) return;
    if (m_dirty & DirtyChips) {
        // Each bit is cleared before its part is refreshed, so a change raised during the refresh
        // is kept for the next update.
        m_dirty &= ~DirtyChips;
        if (m_labelChips != nullptr) m_labelChips->setString(thousands(m_money));
    }
    if (m_dirty & DirtyBet) {
        m_dirty &= ~DirtyBet;
        if (m_labelBet != nullptr) m_labelBet->setString(thousands(m_bet));
    }
    if (m_dirty & DirtyName) {
        m_dirty &= ~DirtyName;
        if (m_labelName != nullptr) m_labelName->setString(m_name);
    }
    if (m_dirty & DirtyChat) {
        m_dirty &= ~DirtyChat;
        refreshChat();
    }
    if (m_dirty & DirtyMiniCards) {
        m_dirty &= ~DirtyMiniCards;
        refreshMiniCards();
    }
}

void PlayerVisualWrapper::refreshChat() {
    // Without a chat layer the line is dropped, as its bit is already cleared.
    if (m_chatLayer == nullptr) return;
    if (m_chatBubble != nullptr) {
        // An appended line gives the bubble 1 second, a first one 2. The same bubble comes back if
        // it took the line; a different one means the old has begun to fade and is replaced. The
        // new bubble is pending release, so the layer must take it in now.
        ChatBubble* next = m_chatBubble->addMessage(m_chatLine, 1.f);
        if (next != m_chatBubble && next != nullptr) {
            m_chatBubble->removeFromParentAndCleanup(true);
            m_chatBubble = next;
            m_chatLayer->addChild(next);
        }
    } else {
        m_chatBubble = ChatBubble::create(m_chatLine, 2.f);
        if (m_chatBubble == nullptr) return;
        m_chatLayer->addChild(m_chatBubble);
    }
    // Placed again after each line, since the bubble's size enters the position and changes with
    // its text. The position arrives in world coordinates and is converted to the layer's.
    m_chatBubble->setPosition(m_chatLayer->convertToNodeSpace(getChatBubblePosition(m_chatBubble)));
}

void PlayerVisualWrapper::refreshMiniCards() {
    if (m_player == nullptr) return;
    for (engine::Sprite* mini : {m_cardLeftMini, m_cardRightMini}) {
        if (mini == nullptr) continue;
        // A player out of the hand has no mini cards on show; one who folded keeps them, dimmed.
        mini->setVisible(!m_player->outOfHand);
        mini->setOpacity(m_player->handStatus == BasePlayer::kFolded ? kDimmed : 255);
    }
}

engine::Point PlayerVisualWrapper::getChatBubblePosition(ChatBubble* bubble) const {
    if (m_avatarBox == nullptr || m_chatLayer == nullptr) return engine::Point();
    const engine::Point p = m_avatarBox->getPosition();
    const engine::Size s = m_avatarBox->getContentSize();
    const engine::Size l = m_chatLayer->getContentSize();
    engine::Node* parent = m_avatarBox->getParent();
    const engine::Point w = parent != nullptr ? parent->convertToWorldSpace(p) : p;
    // Picks the avatar's corner that points away from the middle of the layer. With a 480 by 320
    // layer and a 60 by 60 avatar centred at world (50, 300), the offsets are -30 and +30, giving
    // (20, 330) under an unscaled parent.
    const float dx = w.x <= l.width / 2 ? -s.width / 2 : s.width / 2;
    const float dy = w.y >= l.height / 2 ? s.height / 2 : -s.height / 2;
    const engine::Point local(p.x + dx, p.y + dy);
    engine::Point at = parent != nullptr ? parent->convertToWorldSpace(local) : local;
    const engine::Size b = bubble != nullptr && bubble->getBackground() != nullptr
                               ? bubble->getBackground()->getContentSize()
                               : engine::Size();
    // Shifts the bubble's centre until its edges lie inside the layer, taking the layer's corner
    // as the world origin. A 100 by 40 bubble at (20, 330) in a 480 by 320 layer moves to x 50 and
    // y 300. The later test wins for an oversized bubble: one wider than the layer ends at its
    // right edge, one taller rests on the bottom.
    if (at.x - b.width / 2 < 0) at.x += b.width / 2 - at.x;
    if (at.x + b.width / 2 > l.width) at.x -= at.x + b.width / 2 - l.width;
    if (at.y + b.height / 2 > l.height) at.y -= at.y + b.height / 2 - l.height;
    if (at.y - b.height / 2 < 0) at.y += b.height / 2 - at.y;
    return at;
}
