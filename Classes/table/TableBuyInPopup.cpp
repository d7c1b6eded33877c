/*
 * Runs one popup in four kinds: joining a cash table, registering for a sit and go or a tourney,
 * and sending chips. Except for sending chips, setup locks the screen, observes the list packet
 * and requests the list; its arrival unlocks the screen, prepares a table screen in advance and
 * sets the slider. A slider value is mapped to a list entry, which is written into the shared
 * Table, and the play button later acts on that shared state. Setup has to follow onEnter, which
 * resets the ready flag, and onExit removes the observers and empties the lists.
 */
#include "table/TableBuyInPopup.h"

#include <sys/time.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "controls/QelCCControlSlider.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/GameLogicPacketHandler.h"
#include "game/Table.h"
#include "net/PacketMembers.h"
#include "net/PacketPokerTable.h"
#include "net/TCPCommunication.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/Loca.h"
#include "screens/SceneMemberBinding.h"
#include "table/ChipAmounts.h"
#include "table/TableBuyInPopupDelegate.h"
#include "table/TablePopupHost.h"
#include "utils/GameUtils.h"

namespace {

std::string loc(const char* key) {
    return qelkit::Loca::getLocalizedString(key);
}

// The formatter takes 32 bits, so amounts have to stay below 4,294,967,296.
std::string shortForm(unsigned long long value) {
    return Zelvaro::GameUtils::sharedGameUtils()->chipCountShortForm(static_cast<std::uint32_t>(value));
}

// Null is skipped here and in the two helpers below, so callers can pass layout members without
// testing each one.
void show(engine::Node* node, bool visible) {
    if (node != nullptr) node->setVisible(visible);
}

void setText(engine::LabelTTF* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}

// When the picture cannot be loaded, the sprite keeps the texture it has.
void showPicture(engine::Sprite* sprite, const char* file) {
    if (sprite == nullptr) return;
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file))
        sprite->setTexture(texture);
}

// Formats seconds since 1970 in the device's time zone, for example "31.12.2024 18:30". That is 16
// characters plus the terminator, so it fits the buffer; a failed conversion gives an empty
// string.
std::string startTimeText(unsigned startTime) {
    const std::time_t time = static_cast<std::time_t>(startTime);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return std::string();
    char buffer[20] = {};
    if (std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M", &local) == 0) return std::string();
    return buffer;
}

// Key under which the registration is stored on the device, for example "tourney_id_42". Reading
// and writing both go through here so that they agree, including on the signed form of ids above
// 2,147,483,647.
std::string registrationKey(std::uint32_t tourneyId) {
    return "tourney_id_" + std::to_string(static_cast<int>(tourneyId));
}

}  // namespace

TableBuyInPopup* TableBuyInPopup::create() {
    return engine::createWithInit<TableBuyInPopup>();
}

bool TableBuyInPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    // Works together with ccTouchBegan, which claims every touch: what lies behind the popup gets
    // none while it is open.
    setSwallowsTouches(true);
    return true;
}

// Covers a popup that goes away without a join or a close tap; if the screen was handed over or
// dropped before, nothing is left to do.
TableBuyInPopup::~TableBuyInPopup() {
    dropPreparedTableScreen();
}

// --- building -----------------------------------------------------------------------------------

bool TableBuyInPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                engine::Node* node) {
    // Members of other targets are reported as handled without being bound, and so are unknown
    // names at the end of the list.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_label_selected_blinds", engine::LabelTTF, m_labelSelectedBlinds);
    ZELVARO_BIND_MEMBER("ccb_label_selected_blinds_subtitle", engine::LabelTTF,
                        m_labelSelectedBlindsSubtitle);
    ZELVARO_BIND_MEMBER("ccb_label_selected_buy_ins", engine::LabelTTF, m_labelSelectedBuyIns);
    ZELVARO_BIND_MEMBER("ccb_label_selected_buy_ins_subtitle", engine::LabelTTF,
                        m_labelSelectedBuyInsSubtitle);
    ZELVARO_BIND_MEMBER("ccb_label_buy_ins_and_stack", engine::LabelTTF, m_labelBuyInsAndStack);
    ZELVARO_BIND_MEMBER("ccb_label_buy_ins_and_stack_subtitle", engine::LabelTTF,
                        m_labelBuyInsAndStackSubtitle);
    ZELVARO_BIND_MEMBER("ccb_label_sendchips_hint", engine::LabelTTF, m_labelSendChipsHint);
    ZELVARO_BIND_MEMBER("ccb_label_players_hint", engine::LabelTTF, m_labelPlayersHint);
    ZELVARO_BIND_MEMBER("ccb_label_players", engine::LabelTTF, m_labelPlayers);
    ZELVARO_BIND_MEMBER("ccb_label_start_time_hint", engine::LabelTTF, m_labelStartTimeHint);
    ZELVARO_BIND_MEMBER("ccb_label_start_time", engine::LabelTTF, m_labelStartTime);
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_sprite_description", engine::Sprite, m_spriteDescription);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_sprite_slider_track", engine::Sprite, m_sliderTrack);
    ZELVARO_BIND_MEMBER("ccb_sprite_slider_track_full", engine::Sprite, m_sliderTrackFull);
    ZELVARO_BIND_MEMBER("ccb_sprite_slider_knob", engine::Sprite, m_sliderKnob);
    ZELVARO_BIND_MEMBER("ccb_sprite_slider_knob_upper_triangle", engine::Sprite, m_sliderMarker);
    ZELVARO_BIND_MEMBER("label_play_now", engine::LabelTTF, m_labelPlayNow);
    ZELVARO_BIND_MEMBER("sprite_play_now", engine::Sprite, m_spritePlayNow);
    return true;
}

engine::SEL_MenuHandler TableBuyInPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableBuyInPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                            const char* selectorName) {
    // Only this popup's play button is resolved; the selector refers to the overload with sender
    // and event, which forwards to the one without arguments.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "playButtonTapped") == 0)
        return cccontrol_selector(TableBuyInPopup::playButtonTapped);
    return nullptr;
}

void TableBuyInPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setZOrder(170);
    setTouchEnabled(true);
    setupButtons();
    setupLabels();
    setupSlider();
    bumpNode(m_spriteBg, 0.15f, 1.06f);
}

// Hides the labels that depend on the kind. Each kind later shows its own ones, once there is
// something to display, so a new label of this sort belongs in this list and in the matching
// update method.
void TableBuyInPopup::setupLabels() {
    for (engine::Node* label :
         {static_cast<engine::Node*>(m_labelSelectedBlinds),
          static_cast<engine::Node*>(m_labelSelectedBlindsSubtitle),
          static_cast<engine::Node*>(m_labelSelectedBuyIns),
          static_cast<engine::Node*>(m_labelSelectedBuyInsSubtitle),
          static_cast<engine::Node*>(m_labelBuyInsAndStack),
          static_cast<engine::Node*>(m_labelBuyInsAndStackSubtitle),
          static_cast<engine::Node*>(m_labelSendChipsHint), static_cast<engine::Node*>(m_labelPlayersHint),
          static_cast<engine::Node*>(m_labelPlayers), static_cast<engine::Node*>(m_labelStartTimeHint),
          static_cast<engine::Node*>(m_labelStartTime)})
        show(label, false);
}

void TableBuyInPopup::setupSlider() {
    if (m_spriteBg == nullptr) return;
    // Read before the layout's track sprite is removed below, because the real slider takes over
    // its place.
    const engine::Point position = m_sliderTrack != nullptr ? m_sliderTrack->getPosition() : engine::Point();
    m_slider = QelCCControlSlider::create(this, "popover_slider_bg_leer.png", "popover_slider_bg_voll.png",
                                          "popover_slider.png", 345);
    if (m_slider == nullptr) return;
    m_spriteBg->addChild(m_slider);
    // The knob and track sprites of the layout only mark the spot. Removing them may destroy them,
    // so the members are set to null at once. If the slider cannot be created, the return above
    // leaves them in place.
    for (engine::Sprite** placeholder : {&m_sliderKnob, &m_sliderTrack, &m_sliderTrackFull}) {
        if (*placeholder != nullptr) (*placeholder)->removeFromParentAndCleanup(true);
        *placeholder = nullptr;
    }
    m_slider->setPosition(position);
    m_slider->setValue(m_kind == GamePopupType::SendChips ? 0.f : 0.5f);
}

// --- kinds --------------------------------------------------------------------------------------

void TableBuyInPopup::setupForPopupType(GamePopupType::type kind) {
    m_kind = kind;
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    switch (kind) {
        case GamePopupType::HoldemCash:
            setText(m_labelHeader, loc("_buyin holdem_"));
            setText(m_labelSelectedBuyInsSubtitle, loc("_minmaxbuyin_"));
            setText(m_labelSelectedBlindsSubtitle, loc("_stake_"));
            setText(m_labelPlayNow, loc("_playnowholdem_"));
            // Observed before the request is scheduled, so the answer cannot arrive unheard. The
            // callback captures this popup and is registered under it, which lets onExit remove
            // it.
            centre->observe<packetType::TableList>(
                this, [this](PacketPokerTableList* packet) { receivedTableList(packet); });
            scheduleOnce([this](float) { sendTableSelect(); }, "sendTableSelect", 0.5f);
            // Stays locked until a list arrives; the receiving method unlocks even when the list
            // is empty.
            lock(true);
            break;
        case GamePopupType::SitAndGo:
        case GamePopupType::Tourney:
            setText(m_labelHeader, loc("_buyin sitngo_"));
            setText(m_labelPlayersHint, loc("_tourney_players_hint_"));
            setText(m_labelStartTimeHint, loc("_tourney_start_hint_"));
            setText(m_labelPlayNow, loc("_register_"));
            centre->observe<packetType::TourneyList>(
                this, [this](PacketPokerTourneyList* packet) { receivedTourneyList(packet); });
            // Both kinds share the list packet and its handler; only the filter of the request
            // tells them apart.
            if (kind == GamePopupType::SitAndGo)
                scheduleOnce([this](float) { sendSngSelect(); }, "sendSngSelect", 0.5f);
            else
                scheduleOnce([this](float) { sendTourneySelect(); }, "sendTourneySelect", 0.5f);
            lock(true);
            break;
        // Needs no list and no lock. The range comes from setupTypeSendChips, which also marks the
        // popup as ready.
        case GamePopupType::SendChips:
            setText(m_labelHeader, loc("_send chips_"));
            setText(m_labelPlayNow, loc("_send_"));
            show(m_labelBuyInsAndStack, true);
            show(m_labelSendChipsHint, true);
            break;
        default:
            break;
    }
}

// The maximum has to be above zero, as the start value is the minimum divided by it: the slider
// position is a fraction of the maximum. A divisor of 0 is replaced by 1.
void TableBuyInPopup::setupTypeSendChips(float maximum, unsigned divisor) {
    m_sendChipsMaximum = maximum;
    m_sendChipsDivisor = divisor == 0 ? 1 : divisor;
    // Lets the play button react. onEnter clears this flag, so a call made before the popup enters
    // the stage would be undone.
    m_listReady = true;
    const float start = kSendChipsMinimum / maximum;
    if (m_slider != nullptr) m_slider->setValue(start);
    updateLabelsForSendChips(start, kSendChipsMinimum, m_sendChipsMaximum, m_sendChipsDivisor);
}

void TableBuyInPopup::sendTableSelect() {
    TCPCommunication::sharedTCPCommunication()->sendTableSelect("filter");
}

void TableBuyInPopup::sendSngSelect() {
    TCPCommunication::sharedTCPCommunication()->sendTourneySelect("filter -sng -limit100");
}

void TableBuyInPopup::sendTourneySelect() {
    TCPCommunication::sharedTCPCommunication()->sendTourneySelect("filter -no-sng -limit100");
}

void TableBuyInPopup::lock(bool locked) {
    setScreenLockedWithSpinner(locked, engine::Point());
}

// --- lists --------------------------------------------------------------------------------------

void TableBuyInPopup::receivedTableList(TCPBasePacket* packet) {
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // Remembered before Table.ccbi is read and put back at the end, so that preparing a table
    // screen in the background does not change which screen counts as current.
    ZelvaroScreenInterface* current = configuration->getCurrentScreen();
    // Comes before the checks, so that an empty list or a packet of another type does not leave
    // the screen locked.
    lock(false);
    if (auto* list = dynamic_cast<PacketPokerTableList*>(packet))
        list->createPacketListFromStructs(m_tableEntries);
    // Without entries the ready flag is not set here, so after an empty first list play taps are
    // ignored and the popup can only be closed.
    if (m_tableEntries.empty()) return;
    // A second list reuses the screen already prepared. If the layout does not give a
    // ZelvaroScreen, the member stays null and a play tap for a cash table does nothing.
    if (!m_tableScreen) m_tableScreen = dynamic_cast<ZelvaroScreen*>(readNodeFromCCBI("Table.ccbi"));
    Table::sharedTable()->tourneySettings.isTourney = false;
    scheduleOnce([this](float dt) { initSliderAfterReceivedList(dt); }, "initSliderAfterReceivedList", 0.05f);
    configuration->setCurrentScreenSilently(current);
    m_listReady = true;
}

// Follows the same steps as receivedTableList, for the tourney entries. The slider then starts at
// the first entry, where the cash list starts in the middle.
void TableBuyInPopup::receivedTourneyList(TCPBasePacket* packet) {
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    ZelvaroScreenInterface* current = configuration->getCurrentScreen();
    lock(false);
    if (auto* list = dynamic_cast<PacketPokerTourneyList*>(packet))
        list->createPacketListFromStructs(m_tourneyEntries);
    if (m_tourneyEntries.empty()) return;
    if (!m_tableScreen) m_tableScreen = dynamic_cast<ZelvaroScreen*>(readNodeFromCCBI("Table.ccbi"));
    scheduleOnce([this](float dt) { initSliderAfterReceivedListForTourney(dt); },
                 "initSliderAfterReceivedListForTourney", 0.05f);
    // Matches the value read at the top, after the table screen has been built.
    configuration->setCurrentScreenSilently(current);
    m_listReady = true;
}

void TableBuyInPopup::initSliderAfterReceivedList(float /*dt*/) {
    if (m_slider != nullptr) m_slider->setValue(0.5f);
}

void TableBuyInPopup::initSliderAfterReceivedListForTourney(float /*dt*/) {
    if (m_slider != nullptr) m_slider->setValue(0.f);
}

// Rounds to the nearest entry by adding a half before the cut. With 5 entries, 0.5 gives 4 * 0.5 +
// 0.5 = 2.5, so index 2, and 0.9 gives 4.1, so index 4. An empty list gives 0, which is no valid
// index, so callers test for entries first.
std::size_t TableBuyInPopup::indexForValue(float value, std::size_t count) {
    if (count == 0) return 0;
    const float index = static_cast<float>(count - 1) * value + 0.5f;
    // Written as a negated comparison so that a value that is not a number also ends at 0, along
    // with negative ones. The minimum below catches values above 1.
    if (!(index > 0.f)) return 0;
    return std::min(static_cast<std::size_t>(index), count - 1);
}

void TableBuyInPopup::handleSliderUpdate(unsigned /*tag*/, float value) {
    if (m_sliderMarker != nullptr && m_spriteDescription != nullptr) {
        // The marker moves within the description picture with a margin of 2 on both sides. For a
        // picture 300 wide and a marker 20 wide the way is 300 - (10 + 2) * 2 = 276, so x runs
        // from 2 at value 0 to 278 at value 1.
        const float width = m_spriteDescription->boundingBox().size.width;
        const float own = m_sliderMarker->getContentSize().width;
        m_sliderMarker->setPosition(
            engine::Point((width - (own * 0.5f + 2.f) * 2.f) * value + 2.f, m_sliderMarker->getPosition().y));
    }
    if (m_kind == GamePopupType::SendChips) {
        updateLabelsForSendChips(value, kSendChipsMinimum, m_sendChipsMaximum, m_sendChipsDivisor);
        return;
    }
    // Until a list has come, slider movements change the marker but select nothing.
    if (m_kind == GamePopupType::HoldemCash && !m_tableEntries.empty()) {
        selectTable(indexForValue(value, m_tableEntries.size()));
        return;
    }
    if (!m_tourneyEntries.empty() && (m_kind == GamePopupType::SitAndGo || m_kind == GamePopupType::Tourney))
        selectTourney(indexForValue(value, m_tourneyEntries.size()));
}

// The index must lie inside the list; it is not tested here. The selection goes straight into the
// shared Table, from which playButtonTapped takes the table id when it joins.
void TableBuyInPopup::selectTable(std::size_t index) {
    const auto& entry = m_tableEntries[index];
    Table* table = Table::sharedTable();
    if (entry.table) table->tableId = entry.table->get<PacketPokerTable::kTableId>();
    table->bettingStructure.smallBlind = static_cast<std::uint32_t>(entry.smallBlind);
    table->bettingStructure.bigBlind = static_cast<std::uint32_t>(entry.bigBlind);
    table->bettingStructure.minBuyIn = static_cast<std::uint32_t>(entry.minBuyIn);
    table->bettingStructure.maxBuyIn = static_cast<std::uint32_t>(entry.maxBuyIn);
    updateLabelsByTable(entry);
}

void TableBuyInPopup::updateLabelsByTable(PacketPokerTableList::tableBettingStructure entry) {
    setText(m_labelSelectedBlinds, shortForm(entry.smallBlind) + "/" + shortForm(entry.bigBlind));
    setText(m_labelSelectedBuyIns, shortForm(entry.minBuyIn) + " / " + shortForm(entry.maxBuyIn));
    for (engine::LabelTTF* label : {m_labelSelectedBlinds, m_labelSelectedBuyIns,
                                    m_labelSelectedBlindsSubtitle, m_labelSelectedBuyInsSubtitle})
        show(label, true);
}

// Like selectTable, it needs a valid index and writes to shared state, here the tourney settings
// that registration reads its id from. The time stamp is that of the selection, so moving the
// slider renews it.
void TableBuyInPopup::selectTourney(std::size_t index) {
    const auto& entry = m_tourneyEntries[index];
    auto& settings = Table::sharedTable()->tourneySettings;
    settings.tourneyId = entry.tourneyId;
    settings.name = entry.title;
    timeval now{};
    gettimeofday(&now, nullptr);
    settings.settingsReceivedAtSeconds = now.tv_sec;
    settings.settingsReceivedAtMicroseconds = now.tv_usec;
    settings.rebuyPeriod = entry.member6;
    settings.playersQuota = entry.maxPlayers;
    updateLabelsByTourney(entry);
}

void TableBuyInPopup::updateLabelsByTourney(PacketPokerTourneyList::tourneyBettingStructure entry) {
    // Kept because a registration answer is compared with this id, and the start time is passed on
    // with it to the configuration.
    m_selectedTourneyId = entry.tourneyId;
    m_selectedTourneyStart = entry.startTime;
    setText(m_labelBuyInsAndStack, startTimeText(entry.startTime));
    show(m_labelBuyInsAndStack, true);
    setText(m_labelPlayers,
            std::to_string(entry.registeredPlayers) + " / " + std::to_string(entry.maxPlayers));
    setText(m_labelStartTime, shortForm(entry.buyIn) + " + " + shortForm(entry.fee));
    setText(m_labelHeader, entry.title);
    for (engine::LabelTTF* label :
         {m_labelPlayersHint, m_labelPlayers, m_labelStartTimeHint, m_labelStartTime})
        show(label, true);
    // A tourney with no stored value counts as not registered. The value is written by
    // receivedRegistrationAnswer, so it survives moving the slider away and back.
    showRegistered(engine::UserDefault::getInstance().getIntegerForKey(registrationKey(entry.tourneyId), 0) >
                   0);
}

void TableBuyInPopup::showRegistered(bool registered) {
    // More than display state: in a tourney it decides whether the next play tap registers or
    // unregisters.
    m_registered = registered;
    if (registered) {
        showPicture(m_spritePlayNow, "avatar_shop_button_undress.png");
        setText(m_labelPlayNow, loc("_unregister_"));
    } else {
        showPicture(m_spritePlayNow, "general_button_playnow_popup.png");
        setText(m_labelPlayNow, loc("_register_"));
    }
}

// The minimum applies to the divided amount. Value 0.25, maximum 1000, divisor 10 and minimum 100:
// 250 / 10 = 25, which is below 100, so 100 is used; with divisor 1 the result is 250. The amount
// is stored because the play button hands over this number, not the slider position.
void TableBuyInPopup::updateLabelsForSendChips(float value, float minimum, float maximum, unsigned divisor) {
    const double divided = std::floor(static_cast<double>(value) * maximum / (divisor == 0 ? 1u : divisor));
    std::int32_t amount = ChipAmounts::toInt32(divided);
    if (static_cast<float>(amount) < minimum) amount = ChipAmounts::toInt32(minimum);
    m_sendChipsAmount = amount;
    setText(m_labelBuyInsAndStack,
            Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(amount));
}

// --- registration -------------------------------------------------------------------------------

void TableBuyInPopup::receivedTourneyRegisterStatusChanged(bool registered) {
    // Matching answers and errors both end here, so the waiting flag and the lock are cleared
    // together.
    m_awaitingRegistration = false;
    showRegistered(registered);
    lock(false);
}

// The register and unregister answers differ only in the flag they pass on. The two error packets
// share one handler that does not look at their content.
void TableBuyInPopup::observeRegistrationAnswers() {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    centre->observe<packetType::TourneyRegister>(this, [this](PacketOf<packetType::TourneyRegister>* packet) {
        receivedRegistrationAnswer(packet->get<packetMember::TourneyRegister::kSerial>(),
                                   packet->get<packetMember::TourneyRegister::kTourneyId>(), true);
    });
    centre->observe<packetType::TourneyUnregister>(
        this, [this](PacketOf<packetType::TourneyUnregister>* packet) {
            receivedRegistrationAnswer(packet->get<packetMember::TourneyUnregister::kSerial>(),
                                       packet->get<packetMember::TourneyUnregister::kTourneyId>(), false);
        });
    centre->observe<packetType::Error>(this, [this](PacketOf<packetType::Error>*) { receivedErrorAnswer(); });
    centre->observe<packetType::CommonError>(
        this, [this](PacketOf<packetType::CommonError>*) { receivedErrorAnswer(); });
}

void TableBuyInPopup::receivedRegistrationAnswer(std::uint32_t serial, std::uint32_t tourneyId,
                                                 bool registered) {
    // The observers are set for every kind on entering, so the other kinds have to be sorted out
    // here.
    if (m_kind != GamePopupType::SitAndGo && m_kind != GamePopupType::Tourney) return;
    // Answers about another user or a tourney no longer selected are ignored. The match also
    // ensures that the remembered start time belongs to this id.
    if (serial != SessionValues::sharedSessionValues()->userId || tourneyId != m_selectedTourneyId) return;
    engine::UserDefault::getInstance().setIntegerForKey(registrationKey(tourneyId), registered ? 1 : 0);
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    if (registered)
        configuration->registerForTourney(static_cast<int>(tourneyId), m_selectedTourneyStart);
    else
        configuration->unregisterFromTourney(static_cast<int>(tourneyId), m_selectedTourneyStart);
    receivedTourneyRegisterStatusChanged(registered);
}

void TableBuyInPopup::receivedErrorAnswer() {
    // An error does not say which request it answers, so it counts only while a registration is
    // pending. The registered state is then shown unchanged, which mainly serves to unlock the
    // screen.
    if (!m_awaitingRegistration) return;
    receivedTourneyRegisterStatusChanged(m_registered);
}

// --- play and close -----------------------------------------------------------------------------

void TableBuyInPopup::playButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    playButtonTapped();
}

void TableBuyInPopup::playButtonTapped() {
    // Ignores taps while a list or a tourney registration is still awaited, so no second request
    // goes out.
    if (isScreenLocked()) return;
    auto* session = SessionValues::sharedSessionValues();
    Table* table = Table::sharedTable();
    switch (m_kind) {
        case GamePopupType::SendChips:
            if (m_delegate != nullptr)
                m_delegate->handleMainButtonTappedWithSliderValue(static_cast<float>(m_sendChipsAmount));
            return;
        case GamePopupType::SitAndGo:
        case GamePopupType::Tourney: {
            GameLogic* logic = table->getGameLogic();
            GameLogicPacketHandler* packets = logic != nullptr ? logic->getPacketHandler() : nullptr;
            // Leaves before the waiting flag and the lock are set, since without a packet handler
            // no answer could ever clear them.
            if (packets == nullptr) return;
            // Only the tourney kind can unregister; a sit and go sends a registration each time.
            if (m_kind == GamePopupType::Tourney && m_registered) {
                packets->sendTourneyUnregister();
            } else {
                // Set before the request, which is given no id of its own.
                session->currentTourneyId = table->tourneySettings.tourneyId;
                packets->sendTourneyRegister();
            }
            m_awaitingRegistration = true;
            if (m_kind == GamePopupType::Tourney) lock(true);
            return;
        }
        case GamePopupType::HoldemCash: {
            // Only with a prepared screen: a tap during the closing animation has none left.
            if (!m_tableScreen) return;
            // Taken out of the member first, so that neither closing the popup nor its destructor
            // shuts down the screen about to be shown. The local reference keeps it alive until
            // replaceScene has it.
            engine::RefPtr<ZelvaroScreen> screen = std::move(m_tableScreen);
            if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
            replaceScene(screen.get());
            // The id was put into the shared Table by selectTable; the session has to know it
            // before the join.
            session->currentTableId = table->tableId;
            table->join();
            return;
        }
        default:
            return;
    }
}

void TableBuyInPopup::dropPreparedTableScreen() {
    if (!m_tableScreen) return;
    // Emptying the member first makes repeated calls harmless: the close tap, the back button and
    // the destructor may all come here. The local reference holds the screen until its table has
    // been shut down.
    engine::RefPtr<ZelvaroScreen> screen = std::move(m_tableScreen);
    if (auto* host = dynamic_cast<TablePopupHost*>(screen.get())) host->shutdownTable();
}

void TableBuyInPopup::backButtonTapped(engine::Ref* sender, unsigned event) {
    if (m_kind != GamePopupType::SendChips) dropPreparedTableScreen();
    ZelvaroPopup::backButtonTapped(sender, event);
}

// --- touches ------------------------------------------------------------------------------------

bool TableBuyInPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The first hit wins: play, then close, then the slider's knob. While the list is not ready, a
    // tap on play falls through to the other tests.
    if (m_listReady && isNodeTapped(touch, m_spritePlayNow)) {
        bumpNode(m_spritePlayNow, 0.25f, 1.1f);
        // Waits as long as the bump animation of 0.25 seconds, so the button is seen to react
        // before anything happens.
        scheduleOnce([this](float) { playButtonTapped(); }, "playButtonTapped", 0.25f);
    } else if (isNodeTapped(touch, m_closeSprite, 4.f)) {
        if (m_kind != GamePopupType::SendChips) dropPreparedTableScreen();
        if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
    } else if (m_slider != nullptr && isNodeTapped(touch, m_slider->getThumbSprite())) {
        // Only a touch on the knob starts a drag; tapping the track does not move the slider.
        m_slider->ccTouchBegan(touch, event);
    }
    // Claims the touch even when nothing was hit, which is also needed for the later moves to
    // arrive here and be passed on.
    return true;
}

void TableBuyInPopup::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    // The popup owns the touch, so the slider gets its moves from here, and only during a drag
    // that began on the knob.
    if (m_slider != nullptr && m_slider->isDragging()) m_slider->ccTouchMoved(touch, event);
}

void TableBuyInPopup::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (m_slider != nullptr && m_slider->isDragging()) m_slider->ccTouchEnded(touch, event);
}

// --- stage --------------------------------------------------------------------------------------

void TableBuyInPopup::onEnter() {
    ZelvaroPopup::onEnter();
    // onExit has emptied the lists, so after entering again the play button must wait for new
    // entries.
    m_listReady = false;
    observeRegistrationAnswers();
}

void TableBuyInPopup::onExit() {
    // The callbacks capture this popup, so none may stay behind. The list observer goes too, so
    // setupForPopupType has to run again after a new entry.
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    // A popup that leaves while waiting for an answer would otherwise leave the screen locked, as
    // its observers are gone.
    lock(false);
    releaseEntries();
    ZelvaroPopup::onExit();
}

void TableBuyInPopup::releaseEntries() {
    m_tableEntries.clear();
    m_tourneyEntries.clear();
}
