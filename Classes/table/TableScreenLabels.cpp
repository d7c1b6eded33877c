// The table screen's labels, the gift queue and the notifications and web-API replies it handles.
#include <cmath>

#include "chat/XMPPItemNotify.h"
#include "chat/XMPPRewardMessage.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "frame/MainThreadCall.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/TableSteps.h"
#include "screens/ZelvaroPopup.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableMessageScreen.h"
#include "table/TableScreen.h"
#include "table/TableServices.h"
#include "utils/GameUtils.h"

namespace {
const char* const kMessageScreen = "TableMessageScreen.ccbi";
// Shared by unschedule and scheduleOnce in scheduleQueuedGiftsAnimations. Both must use this same
// key, or an older pending run would not be replaced.
const char* const kAnimateGifts = "internalAnimateQueuedGifts";

Table* table() {
    return Table::sharedTable();
}

std::string thousands(std::uint64_t value) {
    return Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(
        static_cast<long long>(value));
}

// Accepts a null label, so callers can pass label members without checking them first.
void setText(engine::LabelTTF* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}

/// The seated record of a serial; a serial of 0 or less names nobody.
BasePlayer* seated(int serial) {
    // The sign is tested before the cast, because a serial of -1 would otherwise turn into
    // 4294967295 and be looked up as a real one.
    return serial > 0 ? table()->getPlayer(static_cast<std::uint32_t>(serial)) : nullptr;
}
}  // namespace

// --- per frame ---------------------------------------------------------------------------------------

void TableScreen::update(float) {
    // The number is formatted only when the total has changed, not on each frame. updatePot writes
    // the same label without touching m_shownBetsTotal, so its text is left alone here until
    // m_betsTotal changes again.
    if (m_betsTotal != m_shownBetsTotal) {
        m_shownBetsTotal = m_betsTotal;
        setText(m_labelPot, thousands(m_shownBetsTotal));
    }
    Table* model = table();
    if (!model->tourneyStarted() || !model->bettingStructure.buyInAllowed) return;
    // Both times are compared in whole seconds, and the last second still counts as open. With
    // settings received at 1000 and a period of 600, end is 1600: a clock of 1600.9 floors to 1600
    // and changes nothing, while 1601 closes the rebuy.
    const auto now = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(TableServices::now())));
    const auto end = static_cast<std::uint32_t>(model->tourneySettings.settingsReceivedAtSeconds +
                                                model->tourneySettings.rebuyPeriod);
    if (now <= end) return;
    // Clearing the flag in the shared model also makes the check above return early on later
    // frames, so the sprite is hidden once per closing.
    model->bettingStructure.buyInAllowed = false;
    if (m_spriteRebuy != nullptr) m_spriteRebuy->setVisible(false);
}

// --- labels ------------------------------------------------------------------------------------------

void TableScreen::updatePot() {
    setText(m_labelPot, thousands(table()->bettingStructure.pot));
}

void TableScreen::setPotVisibility(bool visible) {
    if (m_labelPot != nullptr) m_labelPot->setVisible(visible);
}

// The running count picks the target. The first call after resetSidePots fills label one, the
// second fills label two and reveals both sprites, and further calls only raise the count. Calls
// must therefore come in pot order.
void TableScreen::setNextSidePotValue(std::uint64_t amount) {
    const auto shown = static_cast<std::uint32_t>(amount);
    if (m_sidePotCount == 0) {
        setText(m_labelSidePotOne, thousands(shown));
    } else if (m_sidePotCount == 1) {
        setText(m_labelSidePotTwo, thousands(shown));
        if (m_spriteSidePotOne != nullptr) m_spriteSidePotOne->setVisible(true);
        if (m_spriteSidePotTwo != nullptr) m_spriteSidePotTwo->setVisible(true);
    }
    ++m_sidePotCount;
}

void TableScreen::resetSidePots() {
    // Back at zero, the next setNextSidePotValue starts again with label one. The label texts are
    // not cleared here, only the sprites are hidden.
    m_sidePotCount = 0;
    if (m_spriteSidePotOne != nullptr) m_spriteSidePotOne->setVisible(false);
    if (m_spriteSidePotTwo != nullptr) m_spriteSidePotTwo->setVisible(false);
}

void TableScreen::updateHandID(std::uint32_t handId) {
    if (m_handIdLabel != nullptr) m_handIdLabel->setString("Hand ID: " + std::to_string(handId));
}

void TableScreen::setDynamicText(const std::string& text) {
    // The text is captured by value, since the caller's string may be gone when the posted call
    // runs. The label is tested inside the call for the same reason: what counts is its state
    // then, not now.
    MainThreadCall::post(this, [this, text] {
        if (m_infoLabel != nullptr) m_infoLabel->setString(text);
    });
}

void TableScreen::onAddMessage(const SChatMessage& message) {
    if (!engine::UserDefault::getInstance().getBoolForKey("options_chat") || message.player == nullptr)
        return;
    // The cast yields null both for a player without a visual and for a visual of another class;
    // the message is then dropped.
    if (auto* visual = dynamic_cast<PlayerVisualWrapper*>(table()->getPlayerVisual(message.player)))
        visual->showChatMessage(message.text);
}

// --- replies about the user --------------------------------------------------------------------------

void TableScreen::handleFetchUser(RestUser* reply) {
    auto* session = SessionValues::sharedSessionValues();
    // The session describes the signed-in user only, so a successful reply about somebody else
    // must not overwrite it.
    if (reply != nullptr && reply->success && static_cast<std::uint32_t>(reply->user.id) == session->userId)
        session->updateUserInfo(reply);
}

void TableScreen::handleFetchStats(RestUserStats* reply) {
    auto* session = SessionValues::sharedSessionValues();
    if (reply != nullptr && reply->success &&
        static_cast<std::uint32_t>(reply->stats.user_id) == session->userId)
        session->updateUserStats(reply);
}

// --- push messages and gifts -------------------------------------------------------------------------

void TableScreen::handleRewardMessage(XMPPRewardMessage* message) {
    if (message == nullptr) return;
    if (auto* banner = dynamic_cast<TableMessageScreen*>(addNodeFromCCBI(kMessageScreen)))
        banner->initWithAchievement(message);
}

// Queues a gift for animation when both giver and receiver are seated. The run is scheduled only
// if the gift was really added; for a duplicate, the entry already queued stands for both.
void TableScreen::handleItemNotify(XMPPItemNotify* message) {
    if (message == nullptr) return;
    const auto& body = message->body;
    if (seated(body.sender) == nullptr || seated(body.receiver) == nullptr) return;
    SItemNotify record;
    // The cast cannot wrap, because seated() has already turned away serials of 0 or less.
    record.sender = static_cast<std::uint32_t>(body.sender);
    record.recipient = body.receiver;
    record.itemId = body.item.id;
    record.toAll = body.buyRound;
    record.item = TableServices::tableGiftWithId(body.item.id);
    if (addNewGiftAnimation(record)) scheduleQueuedGiftsAnimations();
}

// Returns false for a duplicate, meaning the same item for the same recipient; the sender is not
// compared. If players 5 and 7 both give item 12 to player 9 before the queue is played, only the
// gift from 5 is kept.
bool TableScreen::addNewGiftAnimation(const SItemNotify& record) {
    for (const SItemNotify& queued : m_giftQueue)
        if (queued.itemId == record.itemId && queued.recipient == record.recipient) return false;
    m_giftQueue.push_back(record);
    return true;
}

void TableScreen::scheduleQueuedGiftsAnimations() {
    // Dropping the pending run first leaves one run at most, which plays whatever has been queued
    // by then.
    unschedule(kAnimateGifts);
    scheduleOnce([this](float dt) { internalAnimateQueuedGifts(dt); }, kAnimateGifts, 0.f);
}

void TableScreen::internalAnimateQueuedGifts(float) {
    std::list<SItemNotify> queue;
    // The swap empties the member before anything is played, so a gift queued during playback
    // lands in the fresh list and cannot disturb the loop.
    queue.swap(m_giftQueue);
    GameLogic* logic = table()->getGameLogic();
    for (const SItemNotify& record : queue) {
        // The seats are looked up again because a player may have left since the gift was queued.
        // Such an entry is dropped, not put back.
        BasePlayer* sender = seated(static_cast<int>(record.sender));
        BasePlayer* recipient = seated(record.recipient);
        if (sender != nullptr && recipient != nullptr && logic != nullptr)
            logic->playerPerformedActionGaveGift(sender, recipient, record.item);
    }
}

// Takes back the newest entry. The check is needed because pop_back on an empty list is undefined
// behaviour.
void TableScreen::popLastQueuedGift() {
    if (!m_giftQueue.empty()) m_giftQueue.pop_back();
}

void TableScreen::handleBoughtGift(int recipientSerial, RestStructDefinition::ShopItem item) {
    // The observer is registered before the request is sent, so the reply cannot arrive without a
    // handler. handleSendItemResponse removes it after a success.
    RestNotificationCenter::sharedNotificationCenter()->observe<postType::GiveItem>(
        this, &TableScreen::handleSendItemResponse);
    TableServices::rest().sendGiveItem(
        item.id, recipientSerial, static_cast<int>(SessionValues::sharedSessionValues()->currentTableId));
}

void TableScreen::handleBoughtGiftForTable(RestStructDefinition::ShopItem item) {
    // The gift for the whole table has its own post type, which keeps its reply apart from that of
    // a gift to one player.
    RestNotificationCenter::sharedNotificationCenter()->observe<postType::GiveItemToTable>(
        this, &TableScreen::handleSendItemToTableResponse);
    TableServices::rest().sendGiveItemToTable(
        item.id, static_cast<int>(SessionValues::sharedSessionValues()->currentTableId));
}

namespace {
void closeGiftsPopup() {
    auto* popup = dynamic_cast<ZelvaroPopup*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::TableGifts));
    // A popup that is absent or of another class gives null here, and there is nothing to close.
    if (popup != nullptr) (void)popup->closePopup(true);
}
}  // namespace

void TableScreen::handleSendItemResponse(RestStatusObject* reply) {
    if (reply == nullptr) return;
    // On a refusal the error is shown while the gifts popup stays open and the observer stays
    // registered; only a success goes on to undo both.
    if (!reply->success) return showServerMessage(reply->error.message);
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this, postType::GiveItem);
    closeGiftsPopup();
}

void TableScreen::handleSendItemToTableResponse(RestStatusObject* reply) {
    if (reply == nullptr) return;
    // Follows the same rule as handleSendItemResponse: a refusal shows the error and leaves popup
    // and observer in place.
    if (!reply->success) return showServerMessage(reply->error.message);
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::GiveItemToTable);
    closeGiftsPopup();
}

void TableScreen::showServerMessage(const std::string& text) {
    (void)showMessageBoxPopup(qelkit::Loca::getLocalizedString("_information_"), text,
                              qelkit::Loca::getLocalizedString("_dismiss_"));
}

// --- table transitions -------------------------------------------------------------------------------

void TableScreen::handleJoinTableFailed(TableScreenTransition* transition, const std::string& reason) {
    gotoLobby();
    // Shown on the screen that is current now (the lobby just read), not on this one, which leaves
    // the stage.
    showServerMessage(reason);
    // The release comes last because it may destroy the transition.
    if (TableSteps* steps = TableSteps::installed()) steps->releaseTransition(transition);
}

void TableScreen::handleJoinTableSuccess(TableScreenTransition* transition) {
    ZelvaroScreen::handleJoinTableSuccess(transition);
}
