/*
 * Ties the shared table and its game logic to the sprites and labels of the table scene. Loading
 * the scene binds the members, builds one visual per seat and links each to the table's player;
 * entering then attaches the game logic, chat, touches and timers. shutdownTable undoes that
 * attachment and is reached both from onExit and when moving to another table. Because the table,
 * its logic and the chat manager are shared between screens, clean-up first checks whether this
 * screen still owns the logic or the chat history before changing them.
 */
#include "table/TableScreen.h"

#include <cmath>
#include <cstdio>

#include "chat/ChatManager.h"
#include "chat/XMPPNotificationCenter.h"
#include "controls/QelCCControlSlider.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "frame/SoundPlayer.h"
#include "game/BasePlayer.h"
#include "game/FlipCard.h"
#include "game/GameLogic.h"
#include "game/PlayerState.h"
#include "game/Table.h"
#include "net/TCPCommunication.h"
#include "qelkit/TTFLabelAuto.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableButton.h"
#include "table/TableButtonsStateEventHandler.h"
#include "table/TableScreenAnimationManager.h"
#include "table/TableSeatPosition.h"
#include "table/TableServices.h"
#include "utils/GameUtils.h"

namespace {
const char* const kLobbyScreen = "LobbyScreen.ccbi";
const char* const kUpdateWifiBars = "updateWifiBars";
constexpr float kWifiInterval = 1.f;

/// The table screen whose room the chat history belongs to.
TableScreen* g_chatOwner = nullptr;

Table* table() {
    return Table::sharedTable();
}

std::string thousands(std::uint64_t value) {
    return Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(
        static_cast<long long>(value));
}

/// Replaces a scene label by an auto-fitting label at its place; null without a label.
qelkit::TTFLabelAuto* replaceLabel(engine::LabelTTF* label, float defaultSize, float minSize) {
    if (label == nullptr) return nullptr;
    qelkit::TTFLabelAuto* fitted =
        qelkit::TTFLabelAuto::create(label, label->getFontName(), defaultSize, minSize);
    if (fitted == nullptr) return nullptr;
    // The new label takes over the old one's parent and drawing order, so it appears in the same
    // layer. Removing the old label may free it, so callers must drop their pointer to it.
    if (engine::Node* parent = label->getParent()) {
        parent->addChild(fitted, label->getZOrder());
        label->removeFromParent();
    }
    return fitted;
}
}  // namespace

TableScreen::TableScreen() {
    setScreenName("TableScreen");
}

// The chat history is wiped only while this screen still owns it. When another table screen has
// already entered, it has taken over g_chatOwner, and the end of the old screen must not erase the
// new room's history.
TableScreen::~TableScreen() {
    releaseSeats();
    m_giftQueue.clear();
    if (g_chatOwner == this) {
        ChatManager::sharedChatManager()->removeDelegate(this);
        ChatManager::sharedChatManager()->cleanupHistory();
        g_chatOwner = nullptr;
    }
}

// Gives back the one reference that setupPlayerWrappers took per seat. Updates are stopped first,
// because a visual that someone else still holds would otherwise go on running. Both maps hold the
// same pointers, so both are emptied, or m_visualsView would keep dangling ones.
void TableScreen::releaseSeats() {
    for (auto& [key, visual] : m_seatMap) {
        visual->stopUpdates();
        visual->release();
    }
    m_seatMap.clear();
    m_visualsView.clear();
}

// The table reacts to touches only while no popup is counted as visible.
bool TableScreen::allowTouches() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopupsVisibleCount() == 0;
}

// --- the scene file ----------------------------------------------------------------------------------

engine::SEL_MenuHandler TableScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    // Nothing in the scene is wired by selector name, here or for controls below.
    return nullptr;
}

engine::SEL_CCControlHandler TableScreen::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

bool TableScreen::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

bool TableScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                            engine::Node* node) {
    // Unlike the profile popup, this screen answers false for members of other targets. Names that
    // match nothing in the list go on to bindSeatMember, whose result becomes the answer.
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("sprite_back", engine::Sprite, m_spriteBack);
    ZELVARO_BIND_MEMBER("sprite_signal_strength", engine::Sprite, m_spriteSignal);
    ZELVARO_BIND_MEMBER("sprite_rebuy", engine::Sprite, m_spriteRebuy);
    ZELVARO_BIND_MEMBER("sprite_chat", engine::Sprite, m_spriteChat);
    ZELVARO_BIND_MEMBER("label_pot", engine::LabelTTF, m_labelPot);
    ZELVARO_BIND_MEMBER("label_side_pot_one", engine::LabelTTF, m_labelSidePotOne);
    ZELVARO_BIND_MEMBER("label_side_pot_two", engine::LabelTTF, m_labelSidePotTwo);
    ZELVARO_BIND_MEMBER("label_info", engine::LabelTTF, m_labelInfo);
    ZELVARO_BIND_MEMBER("hand_id", engine::LabelTTF, m_labelHandId);
    ZELVARO_BIND_MEMBER("sprite_side_pot_one", engine::Sprite, m_spriteSidePotOne);
    ZELVARO_BIND_MEMBER("sprite_side_pot_two", engine::Sprite, m_spriteSidePotTwo);
    // Names are matched as written, so changing the spelling of one here without changing the
    // scene would leave that card null. Cards 1 to 5 fill slots 0 to 4.
    ZELVARO_BIND_MEMBER("sprite_commuity_card_1", engine::Sprite, m_communityCards[0]);
    ZELVARO_BIND_MEMBER("sprite_commuity_card_2", engine::Sprite, m_communityCards[1]);
    ZELVARO_BIND_MEMBER("sprite_commuity_card_3", engine::Sprite, m_communityCards[2]);
    ZELVARO_BIND_MEMBER("sprite_commuity_card_4", engine::Sprite, m_communityCards[3]);
    ZELVARO_BIND_MEMBER("sprite_commuity_card_5", engine::Sprite, m_communityCards[4]);
    // Action sprites and labels are stored by button type, so both must use the same index. The
    // scene's check pair belongs to CheckCall and its call pair to CallAlways.
    ZELVARO_BIND_MEMBER("sprite_fold", engine::Sprite, m_buttonSprites[playerButtonType::Fold]);
    ZELVARO_BIND_MEMBER("sprite_check_fold", engine::Sprite, m_buttonSprites[playerButtonType::CheckFold]);
    ZELVARO_BIND_MEMBER("sprite_check", engine::Sprite, m_buttonSprites[playerButtonType::CheckCall]);
    ZELVARO_BIND_MEMBER("sprite_call", engine::Sprite, m_buttonSprites[playerButtonType::CallAlways]);
    ZELVARO_BIND_MEMBER("sprite_raise", engine::Sprite, m_buttonSprites[playerButtonType::Raise]);
    ZELVARO_BIND_MEMBER("sprite_keepPlaying", engine::Sprite, m_spriteKeepPlaying);
    ZELVARO_BIND_MEMBER("label_fold", engine::LabelTTF, m_buttonLabels[playerButtonType::Fold]);
    ZELVARO_BIND_MEMBER("label_check_fold", engine::LabelTTF, m_buttonLabels[playerButtonType::CheckFold]);
    ZELVARO_BIND_MEMBER("label_check", engine::LabelTTF, m_buttonLabels[playerButtonType::CheckCall]);
    ZELVARO_BIND_MEMBER("label_call", engine::LabelTTF, m_buttonLabels[playerButtonType::CallAlways]);
    ZELVARO_BIND_MEMBER("label_raise", engine::LabelTTF, m_buttonLabels[playerButtonType::Raise]);
    ZELVARO_BIND_MEMBER("label_keepPlaying", engine::LabelTTF, m_labelKeepPlaying);
    ZELVARO_BIND_MEMBER("sprite_dealer", engine::Sprite, m_spriteDealer);
    ZELVARO_BIND_MEMBER("sprite_raise_bg", engine::Sprite, m_spriteRaiseBg);
    ZELVARO_BIND_MEMBER("sprite_raise_slider_bar", engine::Sprite, m_spriteRaiseSliderBar);
    ZELVARO_BIND_MEMBER("sprite_raise_bubble", engine::Sprite, m_spriteRaiseBubble);
    ZELVARO_BIND_MEMBER("label_raise_amount", engine::LabelTTF, m_labelRaiseAmount);
    ZELVARO_BIND_MEMBER("ccb_chat_layer", engine::Layer, m_chatLayer);
    ZELVARO_BIND_MEMBER("ccb_animation_layer", engine::Layer, m_animationLayer);
    ZELVARO_BIND_MEMBER("sprite_all_in", engine::Sprite, m_spriteAllIn);
    ZELVARO_BIND_MEMBER("sprite_proxy_raise", engine::Sprite, m_spriteProxyRaise);
    return bindSeatMember(memberVariableName, node);
}

// Builds each expected name from the prefix, the seat's scene name and a suffix, and tries the
// seats in key order until one accepts the node.
bool TableScreen::bindSeatMember(const char* name, engine::Node* node) {
    static const std::string kPrefix = "player_profile_";
    // Rejects names without the seat prefix, and null, before any strings are put together for the
    // seats.
    if (name == nullptr || std::string_view(name).substr(0, kPrefix.size()) != kPrefix) return false;
    for (std::uint8_t key = 0; key < TableSeatPosition::kCount; ++key) {
        const std::string seat = kPrefix + TableSeatPosition::sceneName(key);
        SeatParts& parts = m_seats[key];
        const auto sprite = [&](const char* suffix, engine::Sprite*& slot) {
            return SceneMemberBinding::bind<engine::Sprite>(name, (seat + suffix).c_str(), node, slot,
                                                            __FILE__, __LINE__);
        };
        const auto label = [&](const char* suffix, engine::LabelTTF*& slot) {
            return SceneMemberBinding::bind<engine::LabelTTF>(name, (seat + suffix).c_str(), node, slot,
                                                              __FILE__, __LINE__);
        };
        // The chain stops at the first part that accepts the name, so the remaining suffixes and
        // seats are not tried.
        if (sprite("_sprite_avatar", parts.avatar) || sprite("_sprite_avatar_proxy", parts.avatarProxy) ||
            sprite("_sprite_highlight", parts.highlight) || label("_label_name", parts.name) ||
            label("_label_chips", parts.chips) || sprite("_sprite_gift", parts.gift) ||
            sprite("_sprite_dealer", parts.dealer) || label("_label_bet", parts.bet) ||
            sprite("_sprite_card_left", parts.cardLeft) || sprite("_sprite_card_right", parts.cardRight) ||
            sprite("_sprite_card_left_mini", parts.cardLeftMini) ||
            sprite("_sprite_card_right_mini", parts.cardRightMini))
            return true;
        // Only the bottom centre seat has booster sprites; setupPlayerWrappers makes the same
        // distinction when it passes them on.
        if (key == TableSeatPosition::BottomCenter && (sprite("_sprite_booster_chips", parts.boosterChips) ||
                                                       sprite("_sprite_booster_xp", parts.boosterXP)))
            return true;
    }
    return false;
}

void TableScreen::onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) {
    ZelvaroScreen::onNodeLoaded(node, loader);
    // These observers are added when the scene is loaded, not in onEnter, and shutdownTable
    // removes them all together.
    auto* xmpp = XMPPNotificationCenter::sharedNotificationCenter();
    xmpp->observe<xmppType::Reward>(this, &TableScreen::handleRewardMessage);
    xmpp->observe<xmppType::ItemNotify>(this, &TableScreen::handleItemNotify);
    auto* rest = RestNotificationCenter::sharedNotificationCenter();
    rest->observe<getType::UserInfo>(this, &TableScreen::handleFetchUser);
    rest->observe<getType::UserStats>(this, &TableScreen::handleFetchStats);
    setTouchEnabled(true);
    // The shared table may still hold the state of an earlier game, so it is cleared before the
    // seats are built and linked. The visuals must exist before their cards can be hidden or a
    // player linked to them.
    table()->clear();
    setupPlayerWrappers();
    setPlayerCardsVisible(false);
    setCommunityCardsVisible(false);
    for (std::uint8_t key = 0; key < TableSeatPosition::kCount; ++key)
        linkPlayerToVisualWrapper(table()->getPlayerAtSeat(key), getPlayerAtSeat(key));
    // Places are noted while the nodes still stand where the scene put them, before anything moves
    // them.
    if (m_spriteRaiseBubble != nullptr) m_bubbleRest = m_spriteRaiseBubble->getPosition();
    if (engine::Sprite* raise = m_buttonSprites[playerButtonType::Raise])
        m_raiseButtonPlace = raise->getPosition();
    if (m_spriteAllIn != nullptr) {
        // The scene's position is the hidden one. The shown one lies higher by the sprite's height
        // less 4 units: with y at 10 and a height of 40 it is 46.
        m_allInHidden = m_spriteAllIn->getPosition();
        m_allInShown =
            engine::Point(m_allInHidden.x, m_allInHidden.y + m_spriteAllIn->getContentSize().height - 4.f);
    }
    setupTableButtons();
    setupSlider();
    if (m_labelPot != nullptr) m_labelPot->setString(thousands(m_shownBetsTotal));
    if (m_spriteRebuy != nullptr) m_spriteRebuy->setVisible(true);
    replaceLabels();
    if (m_spriteKeepPlaying != nullptr) m_spriteKeepPlaying->setVisible(false);
}

void TableScreen::replaceLabels() {
    // Each scene label is swapped for a fitting one and its pointer cleared at once, as the old
    // label may be gone. The two numbers are the default and the smallest font size.
    m_infoLabel = replaceLabel(m_labelInfo, 17.f, 12.f);
    m_labelInfo = nullptr;
    m_handIdLabel = replaceLabel(m_labelHandId, 11.f, 5.f);
    m_labelHandId = nullptr;
    m_keepPlayingLabel = replaceLabel(m_labelKeepPlaying, 8.f, 6.f);
    m_labelKeepPlaying = nullptr;
}

// --- seats -------------------------------------------------------------------------------------------

void TableScreen::setupPlayerWrappers() {
    // Releasing the earlier visuals first lets this run again without leaking the references they
    // were given.
    releaseSeats();
    for (std::uint8_t key = 0; key < TableSeatPosition::kCount; ++key) {
        const SeatParts& parts = m_seats[key];
        RestImage* picture = RestImage::createWithImageProxyAndCallbackTarget(parts.avatarProxy, this);
        const bool boosters = key == TableSeatPosition::BottomCenter;
        PlayerVisualWrapper* visual = PlayerVisualWrapper::playerWith(
            parts.avatar, parts.highlight, picture, parts.name, parts.chips, parts.bet, parts.gift,
            parts.cardLeft, parts.cardRight, parts.cardLeftMini, parts.cardRightMini, parts.dealer, key, this,
            this, boosters ? parts.boosterXP : nullptr, boosters ? parts.boosterChips : nullptr);
        // A seat whose visual could not be made is left out of the map, so getPlayerAtSeat returns
        // null for it and no loop over the map meets a null entry.
        if (visual == nullptr) continue;
        // The map holds plain pointers, so it needs a reference of its own; releaseSeats returns
        // it. m_visualsView only mirrors the pointer and takes none.
        visual->retain();
        visual->setChatLayer(m_chatLayer);
        if (boosters) visual->cleanBoosters();
        m_seatMap[key] = visual;
        m_visualsView[key] = visual;
    }
}

void TableScreen::linkPlayerToVisualWrapper(BasePlayer* player, PlayerVisualWrapper* visual) {
    if (visual != nullptr) visual->setBasePlayer(player, true, true);
}

PlayerVisualWrapper* TableScreen::getPlayerAtSeat(std::uint8_t key) const {
    const auto found = m_seatMap.find(key);
    return found == m_seatMap.end() ? nullptr : found->second;
}

// Seats are tried from key 0 upwards and the first match wins. Serial 0 marks a seat without a
// player, as fadeOutCards treats it, so asking for 0 can return such a seat's visual.
PlayerVisualWrapper* TableScreen::getPlayerVisual(std::uint32_t serial) const {
    for (std::uint8_t key = 0; key < m_seatMap.size(); ++key) {
        PlayerVisualWrapper* visual = getPlayerAtSeat(key);
        if (visual != nullptr && visual->getBasePlayer() != nullptr &&
            visual->getBasePlayer()->getSerial() == serial)
            return visual;
    }
    return nullptr;
}

void TableScreen::setPlayerCardsVisible(bool visible) {
    for (auto& [key, visual] : m_seatMap) visual->setCardsVisible(visible);
}

void TableScreen::setCommunityCardsVisible(bool visible) {
    for (engine::Sprite* card : m_communityCards)
        if (card != nullptr) card->setVisible(visible);
}

// Dims cards to about half opacity (128 of 255). Seats with no player or with serial 0 are
// skipped; the community cards are dimmed regardless of who is seated.
void TableScreen::fadeOutCards() {
    for (auto& [key, visual] : m_seatMap) {
        const BasePlayer* player = visual->getBasePlayer();
        if (player == nullptr || player->getSerial() == 0) continue;
        for (FlipCard* card : {visual->getFlipCardLeft(), visual->getFlipCardRight()})
            if (card != nullptr) card->setOpacity(128);
    }
    for (FlipCard* card : m_flipCards)
        if (card != nullptr) card->setOpacity(128);
}

// --- life cycle --------------------------------------------------------------------------------------

void TableScreen::onEnter() {
    // Calls the node's version directly, passing over what the classes between do on entering.
    // That is why touches are registered here by hand, with swallowing on.
    engine::Node::onEnter();
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(static_cast<engine::Layer*>(this),
                                                                kTouchPriority, true);
    if (GameLogic* logic = table()->getGameLogic()) {
        (void)logic->initWithTableScreen(this);
        // A node can have only one parent, so logic still attached to an earlier screen is
        // detached before it is added here. Passing false keeps its running actions and schedules
        // alive across the move.
        if (logic->getParent() != this) {
            if (logic->getParent() != nullptr) logic->removeFromParentAndCleanup(false);
            addChild(logic);
        }
    }
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(this);
    // History left by a different table screen is cleared before this one takes ownership;
    // entering the same screen again keeps its messages. The destructor relies on the owner set
    // here.
    if (g_chatOwner != nullptr && g_chatOwner != this) ChatManager::sharedChatManager()->cleanupHistory();
    g_chatOwner = this;
    ChatManager::sharedChatManager()->addDelegate(this);
    auto& store = engine::UserDefault::getInstance();
    SoundPlayer::sharedSoundPlayer()->setEffectsOption(store.getBoolForKey("options_sfx"));
    SessionValues::sharedSessionValues()->vibrationEnabled = store.getBoolForKey("options_vibration");
    scheduleUpdate();
    schedule([this](float dt) { updateWifiBars(dt); }, kUpdateWifiBars, kWifiInterval);
    setChatEnabled(m_chatEnabled);
    setKeepPlayingButtonVisible(false);
    setKeypadEnabled(true);
}

void TableScreen::onExit() {
    setKeypadEnabled(false);
    // The screen is shut down while it is still a running node, before the base class leaves the
    // stage.
    shutdownTable();
    engine::Node::onExit();
}

TableScreenAnimationManagerInterface* TableScreen::createAnimationManager() {
    return TableScreenAnimationManager::createWithTableScreen(this);
}

// Can run twice for one screen: leaveTableForAnotherTable calls it, and onExit calls it again when
// the screen goes. Any step added here must therefore cope with being repeated.
void TableScreen::shutdownTable() {
    for (engine::Sprite* card : m_communityCards)
        if (card != nullptr) card->stopAllActions();
    unscheduleAllSelectors();
    engine::TouchDispatcher::getInstance()->removeDelegate(static_cast<engine::Layer*>(this));
    GameLogic* logic = table()->getGameLogic();
    // The logic is shared, and a new table screen may have entered and claimed it before the old
    // one exits. Only the screen the logic still refers to may shut it down; without this test the
    // old screen would stop the new table's game.
    if (logic != nullptr && logic->getReferencedTableScreen() == static_cast<TableScreenInterface*>(this)) {
        logic->setLocalPlayerState(playerState::Shutdown);
        logic->removeEventHandler();
        logic->removeFromParentAndCleanup(true);
    }
    SoundPlayer::sharedSoundPlayer()->stopEffect();
    ChatManager::sharedChatManager()->removeDelegate(this);
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    releasePictureDelegates();
}

void TableScreen::leaveTableForAnotherTable() {
    // At a non-tourney table the server is told of the leave and the quit while the table is still
    // joined. On a tourney table neither message is sent, yet the screen is shut down and the
    // local table left all the same.
    if (!table()->tourneySettings.isTourney) {
        TCPCommunication::sharedTCPCommunication()->sendPlayerLeave();
        TCPCommunication::sharedTCPCommunication()->sendTableQuit();
    }
    shutdownTable();
    table()->leave();
}

// Avatar pictures report to this screen through a plain pointer, and a download can finish after
// the screen has gone, so each picture is told to forget it.
void TableScreen::releasePictureDelegates() {
    for (std::uint8_t key = 0; key < m_seatMap.size(); ++key)
        if (PlayerVisualWrapper* visual = getPlayerAtSeat(key))
            if (RestImage* picture = visual->getRestImageAvatar()) picture->setRestImageDelegate(nullptr);
}

void TableScreen::cleanup() {
    ZelvaroScreen::cleanup();
    releasePictureDelegates();
}

void TableScreen::updateWifiBars(float) {
    // Limits the bars to 0 to 5 and adds 1, because the pictures are numbered from 1 to 6. For
    // example, 3 bars pick state_04, -1 picks state_01 and 9 picks state_06. If the picture cannot
    // be loaded, the previous one stays.
    const std::int32_t bars = std::max(SessionValues::sharedSessionValues()->signalBars, 0);
    const unsigned n = static_cast<unsigned>(std::min(bars, 5)) + 1;
    char name[64];
    std::snprintf(name, sizeof name, "table_signal_strength_meter_state_0%u.png", n);
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name);
    if (texture != nullptr && m_spriteSignal != nullptr) m_spriteSignal->setTexture(texture);
}

void TableScreen::appEnterBackground() {
    ZelvaroScreen::appEnterBackground();
    m_backgroundTime = TableServices::now();
}

void TableScreen::appEnterForeground() {
    ZelvaroScreen::appEnterForeground();
    // A pause of exactly kBackgroundLimit still keeps the player at the table; only a longer one
    // sends them to the lobby.
    if (TableServices::now() - m_backgroundTime <= kBackgroundLimit) return;
    // The notice is stored in the session because this screen is about to be replaced and the
    // lobby outlasts it.
    SessionValues::sharedSessionValues()->lobbyNotice = "timeoutPopup";
    // Only a non-tourney table is left, both on the server and locally; on a tourney table just
    // the screen changes. No shutdown call is needed here, since replacing the scene runs onExit.
    if (!table()->tourneySettings.isTourney) {
        TCPCommunication::sharedTCPCommunication()->sendPlayerLeave();
        TCPCommunication::sharedTCPCommunication()->sendTableQuit();
        table()->leave();
    }
    replaceWithSceneFromCCBI(kLobbyScreen);
}

GameEventHandler* TableScreen::createTableButtonsStateEventHandler() {
    return TableButtonsStateEventHandler::createRetained();
}

// Every seat's picture has this screen as its delegate, so whichever one finishes is made opaque
// without working out its seat.
bool TableScreen::handleRestImageLoaded(RestImage* image) {
    if (image != nullptr) image->setOpacity(255);
    return true;
}
