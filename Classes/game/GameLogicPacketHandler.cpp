/*
 * Turns what the game server and the table chat send into changes to the shared Table model, the
 * session values, the seats' visuals and the table screen, and into calls on the GameLogic, which
 * carries them to its listeners. Packets arrive through observers registered in groups: watching,
 * tourney, joining and buy-in. Joining ends when four kinds of packet have come, and a buy-in then
 * leads the local player from arrival to the seated state. The model is the common ground between
 * handlers: the serials that one InGame packet stores are the ones the next Start deals in. Order
 * inside a handler matters, because some events must be raised before the model changes and others
 * after. The end of a tourney is shown in a box whose closing leads back to the lobby.
 */
#include "game/GameLogicPacketHandler.h"

#include "chat/ChatManager.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Node.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/Card.h"
#include "game/GameLogic.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "net/PacketMembers.h"
#include "net/PacketPokerTable.h"
#include "net/TCPCommunication.h"
#include "net/TCPNotificationCenter.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "screens/ZelvaroScreen.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <utility>

namespace {

// A hole card keeps the catalogue's low six bits; what is not a card then is hidden.
cards::Card holeCard(const std::vector<wire::u8>& list, std::size_t index) {
    // A list that is too short is no error: with one entry, index 1 gives a face-down card, and an
    // empty list gives two.
    if (index >= list.size()) return cards::kFaceDown;
    // The mask drops the top two bits, so 0x45 is judged as 0x05; isCard has to see the masked
    // value, not the raw byte.
    const cards::Card card = list[index] & 0x3f;
    return cards::isCard(card) ? card : cards::kHidden;
}

// Idle, HandStarted and End are outside the betting rounds; receivedPosition relies on this to
// ignore turns that come before or after the betting.
bool inBettingRound(std::uint32_t state) {
    return state == gameState::PreFlop || state == gameState::Flop || state == gameState::Turn ||
           state == gameState::River;
}

constexpr const char* kLobbyScreen = "LobbyScreen.ccbi";
// Seconds between the closing of the tourney's end box and the change to the lobby.
constexpr float kLobbyDelay = 0.5f;

// Our own localised text with one integer: its first "%d" or "%i" takes the value and "%%" is a
// percent sign; every other character stays as it is, so a text can never steer a formatter.
std::string withInteger(const std::string& format, std::uint32_t value) {
    // With the value 3, "Rank %d of %d, 100%%" becomes "Rank 3 of %d, 100%": the first placeholder
    // is filled, the second is copied as it stands, and the doubled sign shrinks to one.
    std::string out;
    bool filled = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // At the last character there is no next one; the null character stands in for it, so a
        // lone "%" at the end is copied and nothing is read past the text.
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next == '%') {
            out += '%';
            // The second sign of the pair has to be skipped. Otherwise "%%d" would read its second
            // "%" together with the "d" as a placeholder and take the value, where it should give
            // "%d".
            ++i;
        } else if (format[i] == '%' && !filled && (next == 'd' || next == 'i')) {
            out += std::to_string(value);
            // From here on "%d" and "%i" fall through to the plain copy below.
            filled = true;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Null both when there is no current screen and when it is of another type, so callers test the
// result before they use it.
ZelvaroScreen* currentZelvaroScreen() {
    return dynamic_cast<ZelvaroScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
}

}  // namespace

GameLogicPacketHandler::~GameLogicPacketHandler() {
    // The box may outlive this object and holds it as its delegate, so the link is cut and the
    // reference given back while the handler is still whole.
    forgetTourneyEndBox();
    // Every group, the joining and buy-in ones too: no centre may call a handler that is gone.
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void GameLogicPacketHandler::registerWatchingPackets() {
    // The flag makes a repeated call do nothing, so these observers are added once per watching
    // period.
    if (m_watching) return;
    m_watching = true;
    using Self = GameLogicPacketHandler;
    TCPNotificationCenter* c = TCPNotificationCenter::sharedNotificationCenter();
    c->observe<packetType::CommonError>(this, &Self::receivedCommonError);
    c->observe<packetType::Error>(this, &Self::receivedError);
    c->observe<packetType::Table>(this, &Self::receivedTable);
    c->observe<packetType::PlayerArrive>(this, &Self::receivedPlayerArrive);
    c->observe<packetType::PlayerLeave>(this, &Self::receivedPlayerLeave);
    c->observe<packetType::Sit>(this, &Self::receivedSit);
    c->observe<packetType::SitOut>(this, &Self::receivedSitOut);
    c->observe<packetType::SitOutNextTurn>(this, &Self::receivedSitOutNextTurn);
    c->observe<packetType::TimeoutNotice>(this, &Self::receivedTimeoutNotice);
    c->observe<packetType::Dealer>(this, &Self::receivedDealer);
    c->observe<packetType::PlayerChips>(this, &Self::receivedPlayerChips);
    c->observe<packetType::PlayerCards>(this, &Self::receivedPlayerCards);
    c->observe<packetType::Seats>(this, &Self::receivedSeats);
    // Chat comes from a different centre than the game packets, which is why unregistering has to
    // address both centres.
    XMPPNotificationCenter::sharedNotificationCenter()->observe<xmppType::TableChat>(this,
                                                                                     &Self::receivedChat);
    c->observe<packetType::InGame>(this, &Self::receivedInGame);
    c->observe<packetType::Start>(this, &Self::receivedStart);
    c->observe<packetType::State>(this, &Self::receivedState);
    c->observe<packetType::Call>(this, &Self::receivedCall);
    c->observe<packetType::Raise>(this, &Self::receivedRaise);
    c->observe<packetType::Fold>(this, &Self::receivedFold);
    c->observe<packetType::Check>(this, &Self::receivedCheck);
    c->observe<packetType::Position>(this, &Self::receivedPosition);
    c->observe<packetType::Ante>(this, &Self::receivedAnte);
    c->observe<packetType::Blind>(this, &Self::receivedBlind);
    c->observe<packetType::BlindRequest>(this, &Self::receivedBlindRequest);
    c->observe<packetType::AnteRequest>(this, &Self::receivedAnteRequest);
    c->observe<packetType::BoardCards>(this, &Self::receivedBoardCards);
    c->observe<packetType::Win>(this, &Self::receivedWin);
    c->observe<packetType::Rebuy>(this, &Self::receivedRebuy);
    c->observe<packetType::StateInformation>(this, &Self::receivedStateInformation);
    registerForTourneyState();
}

// Used on its own by sendTourneyRegister and as the last part of watching. CommonError is in this
// group as well, so that a client that registers for a tourney without watching the table still
// gets its error messages shown.
void GameLogicPacketHandler::registerForTourneyState() {
    using Self = GameLogicPacketHandler;
    TCPNotificationCenter* c = TCPNotificationCenter::sharedNotificationCenter();
    c->observe<packetType::CommonError>(this, &Self::receivedCommonError);
    c->observe<packetType::Tourney>(this, &Self::receivedTourney);
    c->observe<packetType::TourneyStart>(this, &Self::receivedTourneyStart);
    c->observe<packetType::TourneyRebuy>(this, &Self::receivedTourneyRebuy);
    c->observe<packetType::TourneyRank>(this, &Self::receivedTourneyRank);
    c->observe<packetType::TourneyInfo>(this, &Self::receivedTourneyInfo);
}

void GameLogicPacketHandler::unregisterTourneyState() {
    TCPNotificationCenter* c = TCPNotificationCenter::sharedNotificationCenter();
    for (const packetType::type type :
         {packetType::CommonError, packetType::Tourney, packetType::TourneyStart, packetType::TourneyRebuy,
          packetType::TourneyRank, packetType::TourneyInfo})
        c->removeObserverForPacket(this, type);
}

void GameLogicPacketHandler::unregisterWatchingPackets() {
    if (!m_watching) return;
    m_watching = false;
    // This list, with the two error types and the table chat handled below, mirrors
    // registerWatchingPackets. A packet type observed there has to be added here too, or its
    // handler would go on being called after watching has ended.
    static constexpr std::array kWatched{
        packetType::Table,         packetType::PlayerArrive, packetType::PlayerLeave,
        packetType::Sit,           packetType::SitOut,       packetType::SitOutNextTurn,
        packetType::TimeoutNotice, packetType::Dealer,       packetType::PlayerChips,
        packetType::PlayerCards,   packetType::Seats,        packetType::InGame,
        packetType::Start,         packetType::State,        packetType::Call,
        packetType::Raise,         packetType::Fold,         packetType::Check,
        packetType::Position,      packetType::Ante,         packetType::Blind,
        packetType::BlindRequest,  packetType::AnteRequest,  packetType::BoardCards,
        packetType::Win,           packetType::Rebuy,        packetType::StateInformation};
    TCPNotificationCenter* c = TCPNotificationCenter::sharedNotificationCenter();
    for (const packetType::type type : {packetType::CommonError, packetType::Error})
        c->removeObserverForPacket(this, type);
    for (const packetType::type type : kWatched) c->removeObserverForPacket(this, type);
    XMPPNotificationCenter::sharedNotificationCenter()->removeObserverForPacket(this, xmppType::TableChat);
    // Watching brought the tourney group in, so it goes out with it. The joining and buy-in groups
    // are left alone here.
    unregisterTourneyState();
}

// Three of the four packets that complete a join. The fourth, Seats, belongs to the watching
// group, so both groups have to be registered before a join can finish.
void GameLogicPacketHandler::registerForJoiningState() {
    using Self = GameLogicPacketHandler;
    TCPNotificationCenter* c = TCPNotificationCenter::sharedNotificationCenter();
    c->observe<packetType::BuyInLimits>(this, &Self::receivedBuyInLimits);
    c->observe<packetType::BatchMode>(this, &Self::receivedBatchMode);
    c->observe<packetType::StreamMode>(this, &Self::receivedStreamMode);
}

void GameLogicPacketHandler::registerForBuyInState() {
    using Self = GameLogicPacketHandler;
    TCPNotificationCenter* c = TCPNotificationCenter::sharedNotificationCenter();
    c->observe<packetType::BuyIn>(this, &Self::receivedBuyIn);
    c->observe<packetType::AutoBlindAnte>(this, &Self::receivedAutoBlindAnte);
    c->observe<packetType::NoAutoBlindAnte>(this, &Self::receivedNoAutoBlindAnte);
    // Remembers that the group is in place, so that unregisterBuyInState can be called again, or
    // without a buy-in, and do nothing.
    m_buyInWatched = true;
}

// Called by the handlers of two of these very packets, so the centre is still delivering a packet
// when its observer is taken away.
void GameLogicPacketHandler::unregisterBuyInState() {
    if (!m_buyInWatched) return;
    m_buyInWatched = false;
    TCPNotificationCenter* c = TCPNotificationCenter::sharedNotificationCenter();
    for (const packetType::type type :
         {packetType::BuyIn, packetType::AutoBlindAnte, packetType::NoAutoBlindAnte})
        c->removeObserverForPacket(this, type);
}

void GameLogicPacketHandler::sendTourneyRegister() {
    // The observers go in before the request goes out, so the server's answer cannot come while
    // nobody listens for it.
    registerForTourneyState();
    TCPCommunication::sharedTCPCommunication()->sendTourneyRegister(
        Table::sharedTable()->tourneySettings.tourneyId);
}

// Only asks the server; the tourney observers stay in place until unregisterTourneyState or the
// end of watching removes them.
void GameLogicPacketHandler::sendTourneyUnregister() {
    TCPCommunication::sharedTCPCommunication()->sendTourneyUnregister();
}

// Collects one bit per kind of packet, so their order does not matter and a repeated packet
// changes nothing. With limits, batch mode and seats in, the mask is still incomplete; the stream
// mode packet then completes the join.
void GameLogicPacketHandler::checkForAllJoiningPacketsReceived(std::uint8_t bit) {
    m_joiningMask |= bit;
    constexpr std::uint8_t kAll =
        BuyInLimitsReceived | BatchModeReceived | SeatsReceived | StreamModeReceived;
    if (m_joiningMask != kAll) return;
    // Joining is over before a seat is asked for, so the request below starts from the Hover
    // state.
    changeLocalPlayerState(playerState::Hover);
    Table* table = Table::sharedTable();
    // A user who is seated already, for example after coming back to the table, must not ask for a
    // second seat.
    if (!userHasSeat() && table->joinAndSitFlag) table->seat(Table::kNoSeat);
    // Starts the next join from zero; on the early return above, the bits are kept for the packets
    // still to come.
    m_joiningMask = 0;
}

// Serial 0 marks an empty seat, as receivedPlayerLeave sets it, so it must not be looked up as a
// player. Callers have to expect null; several pass it straight on to the GameLogic.
BasePlayer* GameLogicPacketHandler::playerOf(std::uint32_t serial) {
    return serial == 0 ? nullptr : Table::sharedTable()->getPlayer(serial);
}

// The test for zero keeps a packet without a player from matching a session whose user id is still
// 0.
bool GameLogicPacketHandler::isUser(std::uint32_t serial) {
    return serial != 0 && serial == SessionValues::sharedSessionValues()->userId;
}

// Any seat index from 128 up counts as no seat.
bool GameLogicPacketHandler::userHasSeat() {
    return SessionValues::sharedSessionValues()->seatIndex < 128;
}

// Setting and rearming go together so that the entry action is due on the next frame even when the
// state is the one already held, as when two packets both lead to Hover.
void GameLogicPacketHandler::changeLocalPlayerState(std::uint32_t state) {
    m_logic->setLocalPlayerState(static_cast<playerState::PlayerState>(state));
    m_logic->rearmEntryAction();
}

void GameLogicPacketHandler::receivedBuyInLimits(In<packetType::BuyInLimits> packet) {
    checkForAllJoiningPacketsReceived(BuyInLimitsReceived);
    Table* table = Table::sharedTable();
    // At a table that is no tourney the limits parsed in receivedTable stay in force, and this
    // packet counts only as a step of the join.
    if (!table->tourneySettings.isTourney) return;
    table->bettingStructure.minBuyIn = packet->get<packetMember::BuyInLimits::kMinBuyIn>();
    table->bettingStructure.maxBuyIn = packet->get<packetMember::BuyInLimits::kMaxBuyIn>();
    table->bettingStructure.bestBuyIn = packet->get<packetMember::BuyInLimits::kBestBuyIn>();
}

void GameLogicPacketHandler::receivedBatchMode(In<packetType::BatchMode>) {
    // While this is set, receivedPlayerChips updates the amounts without raising bet or win
    // events, so a replayed hand is not announced as if it were being played.
    Table::sharedTable()->batchMode = true;
    checkForAllJoiningPacketsReceived(BatchModeReceived);
}

void GameLogicPacketHandler::receivedStreamMode(In<packetType::StreamMode>) {
    // The replay is over: from here on, changes in chips raise events again.
    Table::sharedTable()->batchMode = false;
    checkForAllJoiningPacketsReceived(StreamModeReceived);
}

void GameLogicPacketHandler::receivedSeats(In<packetType::Seats> packet) {
    std::vector<std::uint32_t> serials(packet->items<packetMember::Seats::kSerials>().begin(),
                                       packet->items<packetMember::Seats::kSerials>().end());
    // Pads a short list with empty seats and cuts a long one: six serials leave seats 6 to 9 at 0.
    // The loop below indexes by seat, so kSeatCount must not exceed this 10.
    serials.resize(10, 0);
    Table* table = Table::sharedTable();
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat)
        if (PlayerVisualWrapperInterface* visual = table->getPlayerVisualAtSeat(seat))
            visual->setPlayerSerial(serials[seat]);
    // Seats packets count towards the join only in the Joining state; at other times they just
    // refresh the serials on the seats' visuals.
    if (m_logic->getLocalPlayerState() == playerState::Joining)
        checkForAllJoiningPacketsReceived(SeatsReceived);
}

void GameLogicPacketHandler::receivedTable(In<packetType::Table> packet) {
    Table* table = Table::sharedTable();
    // Settings of another table must not overwrite those of the one in play.
    if (packet->get<packetMember::Table::kTableId>() != table->tableId) return;
    // The zeros are what gets stored for a value that the parsing does not set.
    unsigned long long small = 0, big = 0, minimum = 0, maximum = 0;
    packet->parseBettingStructure(small, big, minimum, maximum);
    // The parser works with wider integers than the model, so an amount beyond 32 bits would keep
    // only its low 32 bits.
    table->bettingStructure.smallBlind = static_cast<std::uint32_t>(small);
    table->bettingStructure.bigBlind = static_cast<std::uint32_t>(big);
    table->bettingStructure.minBuyIn = static_cast<std::uint32_t>(minimum);
    table->bettingStructure.maxBuyIn = static_cast<std::uint32_t>(maximum);
    table->bettingStructure.turnTime = packet->get<packetMember::Table::kTurnTime>();
}

void GameLogicPacketHandler::receivedPlayerArrive(In<packetType::PlayerArrive> packet) {
    Table* table = Table::sharedTable();
    const std::uint32_t serial = packet->get<packetMember::PlayerArrive::kSerial>();
    const std::uint8_t seat = packet->get<packetMember::PlayerArrive::kSeat>();
    BasePlayer* record = table->getPlayerAtSeat(seat);
    // The seat number comes from the packet, so unlike the loops over kSeatCount this lookup has
    // to allow for a seat without a record. Serial 0 would mean an arrival of nobody.
    if (!record || serial == 0) return;
    record->potMoveEnabled = false;
    record->boughtIn = packet->get<packetMember::PlayerArrive::kBoughtIn>() != 0;
    const bool user = isUser(serial);
    if (user) {
        changeLocalPlayerState(playerState::BuyIn);
        // The buy-in answers may come in the arrival's batch, before the state's entry action runs.
        registerForBuyInState();
        // From here on userHasSeat is true for the user, until receivedPlayerLeave puts kNoSeat
        // back.
        SessionValues::sharedSessionValues()->seatIndex = seat;
    }
    if (record->getSerial() != serial) record->setSerial(serial);
    // A newcomer who sits out, and everyone who arrives at a tourney table, waits outside the
    // hand; receivedStart takes them in once the server lists them as dealt in.
    if (packet->get<packetMember::PlayerArrive::kSittingOut>() != 0 || table->tourneySettings.isTourney)
        record->outOfHand = true;
    if (PlayerVisualWrapperInterface* visual = table->getPlayerVisualAtSeat(seat)) {
        visual->setBasePlayer(record, true, true);
        visual->updateVisual();
    }
    TableScreenInterface* screen = Table::getTableScreen();
    // What follows concerns the user's own arrival; other players have been handled completely by
    // now.
    if (!user || !screen) return;
    screen->setChatEnabled(true);
    // A user who has not bought in is asked for chips. The delay of 0 takes the popup out of the
    // packet handling and onto the screen node's own schedule.
    if (!record->boughtIn)
        screen->getScreenNode()->scheduleOnce([screen](float) { screen->showTableAddChipsPopup(); },
                                              "showTableAddChipsPopup", 0.f);
}

void GameLogicPacketHandler::receivedPlayerLeave(In<packetType::PlayerLeave> packet) {
    Table* table = Table::sharedTable();
    // The user's own departure is handled first: the state goes back to Hover, the seat is given
    // up and the seat images are refreshed, which leaves the seat itself to the part below that
    // all players share.
    if (isUser(packet->get<packetMember::PlayerLeave::kSerial>())) {
        changeLocalPlayerState(playerState::Hover);
        SessionValues::sharedSessionValues()->seatIndex = Table::kNoSeat;
        for (int key = 0; key < static_cast<int>(Table::kSeatCount); ++key)
            if (PlayerVisualWrapperInterface* visual = table->getPlayerVisualAtIndex(key))
                visual->updateImage();
        if (TableScreenInterface* screen = Table::getTableScreen()) {
            screen->setChatEnabled(false);
            screen->setKeepPlayingButtonVisible(false);
        }
    }
    // The record is found by its seat, not by the serial, so the seat is emptied even when
    // playerOf would not know the one who left.
    const std::uint8_t seat = packet->get<packetMember::PlayerLeave::kSeat>();
    BasePlayer* record = table->getPlayerAtSeat(seat);
    if (!record) return;
    record->potMoveEnabled = false;
    record->money = 0;
    // The visual has its own copy of the money and the serial, so both are reset here as well as
    // in the record below.
    if (PlayerVisualWrapperInterface* visual = table->getPlayerVisual(record)) {
        visual->setMoneyValue(0);
        visual->removeFlipCards();
        visual->setPlayerSerial(0);
        visual->stopAvatarActions();
    }
    record->setSerial(0);
    record->cardLeft = cards::kFaceDown;
    record->cardRight = cards::kFaceDown;
    table->playerUpdateChips(record, 0, 0);
    // Raised last, when the record is already empty: its serial is 0 by now, which is why the seat
    // goes along as an argument of its own.
    m_logic->playerPerformedActionLeavesSeat(record, seat);
}

void GameLogicPacketHandler::receivedSit(In<packetType::Sit> packet) {
    const std::uint32_t serial = packet->get<packetMember::Sit::kSerial>();
    if (isUser(serial))
        if (TableScreenInterface* screen = Table::getTableScreen())
            screen->setKeepPlayingButtonVisible(false);
    BasePlayer* player = playerOf(serial);
    // The event is raised even for an unknown serial, then with a null player and kNoSeat.
    m_logic->playerPerformedActionSatDown(player, player ? player->seatIndex : Table::kNoSeat);
}

// Shared by three packets. An immediate sit-out removes the cards; sitting out from the next turn
// and running out of time leave them on view. The outOfHand flag stays until a Start packet deals
// the player in again.
void GameLogicPacketHandler::sitOut(BasePlayer* player, bool removeCards) {
    player->outOfHand = true;
    Table* table = Table::sharedTable();
    if (PlayerVisualWrapperInterface* visual = table->getPlayerVisual(player)) {
        visual->updateVisual();
        if (removeCards) visual->removeFlipCards();
        visual->stopAvatarActions();
        if (removeCards && player->isLocalPlayer()) visual->cleanBoosters();
    }
    // Only the user's own sit-out is noted in the tourney settings, and only once the tourney is
    // running.
    if (player->isLocalPlayer() && table->tourneyStarted()) table->tourneySettings.satOut = true;
}

void GameLogicPacketHandler::receivedSitOut(In<packetType::SitOut> packet) {
    if (BasePlayer* player = playerOf(packet->get<packetMember::SitOut::kSerial>())) sitOut(player, true);
}

void GameLogicPacketHandler::receivedSitOutNextTurn(In<packetType::SitOutNextTurn> packet) {
    if (BasePlayer* player = playerOf(packet->get<packetMember::SitOutNextTurn::kSerial>()))
        sitOut(player, false);
}

void GameLogicPacketHandler::receivedTimeoutNotice(In<packetType::TimeoutNotice> packet) {
    BasePlayer* player = playerOf(packet->get<packetMember::TimeoutNotice::kSerial>());
    if (!player) return;
    sitOut(player, false);
    // Other players are merely shown as sitting out. The user also gets the idle notice and a
    // button to return, which goes away again on a Sit, on a rebuy or on leaving.
    if (!player->isLocalPlayer()) return;
    m_logic->localPlayerSitsOutDueToidle();
    if (TableScreenInterface* screen = Table::getTableScreen()) screen->setKeepPlayingButtonVisible(true);
}

// Adds to the money and leaves the bet alone. The visual gets the amount on top of what it shows
// at the moment, not the model's total: with 500 in the model and 450 on show, 200 chips make 700
// and 650.
void GameLogicPacketHandler::addChips(BasePlayer* player, std::uint32_t amount) {
    Table* table = Table::sharedTable();
    player->money += amount;
    if (PlayerVisualWrapperInterface* visual = table->getPlayerVisual(player))
        visual->setMoneyValue(visual->getMoneyValue() + amount);
    table->playerUpdateChips(player, player->money, player->bet);
}

void GameLogicPacketHandler::receivedBuyIn(In<packetType::BuyIn> packet) {
    const std::uint32_t serial = packet->get<packetMember::BuyIn::kSerial>();
    // Goes out before the record is looked up, because the user's progress to the Seated state
    // depends on the server's answer to it, whether or not a record is found.
    if (isUser(serial)) TCPCommunication::sharedTCPCommunication()->sendAutoBlindAnte();
    BasePlayer* player = playerOf(serial);
    if (!player) return;
    player->boughtIn = true;
    addChips(player, packet->get<packetMember::BuyIn::kAmount>());
}

void GameLogicPacketHandler::receivedAutoBlindAnte(In<packetType::AutoBlindAnte>) {
    unregisterBuyInState();
    changeLocalPlayerState(playerState::Seated);
}

// A refusal ends the buy-in just as a consent does: the user is seated either way.
void GameLogicPacketHandler::receivedNoAutoBlindAnte(In<packetType::NoAutoBlindAnte>) {
    unregisterBuyInState();
    changeLocalPlayerState(playerState::Seated);
}

void GameLogicPacketHandler::receivedStateInformation(In<packetType::StateInformation> packet) {
    static constexpr std::array<std::pair<std::string_view, gameStateInformation::GameStateInformation>, 3>
        kNotices{{{"REMOTE_CONNECTION_LOST", gameStateInformation::RemoteConnectionLost},
                  {"REMOTE_TABLE_EPHEMERAL", gameStateInformation::RemoteTableEphemeral},
                  {"SHUTTING_DOWN", gameStateInformation::ShuttingDown}}};
    const std::string& notice = packet->text<packetMember::StateInformation::kNotice>();
    // The text has to match exactly; a notice that is not in the list leaves the last known one in
    // place.
    for (const auto& [text, information] : kNotices)
        if (notice == text) {
            m_logic->setGameStateInformation(information);
            return;
        }
}

// Decides what to tell a user missing from the hand: one who was still counted as in play is asked
// to wait for the next hand, one who was already out and has no money is offered chips, and one
// who is out but has money gets no popup.
void GameLogicPacketHandler::userNotDealtIn(BasePlayer* user) {
    TableScreenInterface* screen = Table::getTableScreen();
    if (!user->outOfHand) {
        if (screen)
            screen->getScreenNode()->scheduleOnce([screen](float) { screen->showWaitForNextHandPopup(); },
                                                  "showWaitForNextHandPopup", 0.f);
    } else if (user->money == 0 && screen) {
        // The balance has to exceed the minimum: with a minimum of 1000, a balance of 1001 leads
        // to the add-chips popup, and 1000 to the one for buying chips and gold.
        const bool canAddChips = user->chipBalance > Table::sharedTable()->bettingStructure.minBuyIn;
        // The serial is kept instead of the record, because within the second the user may leave
        // and the record be emptied or taken by someone else.
        const std::uint32_t serial = user->getSerial();
        screen->getScreenNode()->scheduleOnce(
            [screen, canAddChips, serial](float) {
                // A buy-in answered during the second leaves nothing to offer.
                const BasePlayer* player = Table::sharedTable()->getPlayer(serial);
                if (player == nullptr || player->money != 0) return;
                if (canAddChips)
                    screen->showTableAddChipsPopup();
                else
                    screen->showBuyChipsAndGoldPopup();
            },
            "showChipsPopup", 1.f);
    }
    // Set last, because the branches above read the old value. It also means that the next InGame
    // packet without the user does not ask for patience again.
    user->outOfHand = true;
}

void GameLogicPacketHandler::receivedInGame(In<packetType::InGame> packet) {
    Table* table = Table::sharedTable();
    const auto& serials = packet->items<packetMember::InGame::kSerials>();
    // Kept for receivedStart, which deals in exactly these players, so this packet has to come
    // before the Start of its hand.
    table->inHandSerials.assign(serials.begin(), serials.end());
    if (BasePlayer* user = playerOf(SessionValues::sharedSessionValues()->userId)) {
        // Converting a double outside the range of the target integer is undefined in C++, so the
        // value is limited first: -5 becomes 0 and 5000000000 becomes 4294967295.
        const double chips = std::clamp(SessionValues::sharedSessionValues()->chips, 0.0, 4294967295.0);
        user->chipBalance = static_cast<std::uint32_t>(chips);
        // The balance was stored just before, since userNotDealtIn compares it with the minimum
        // buy-in.
        if (std::find(serials.begin(), serials.end(), user->getSerial()) == serials.end())
            userNotDealtIn(user);
    }
    if (BasePlayer* player = playerOf(packet->get<packetMember::InGame::kSerial>()))
        if (PlayerVisualWrapperInterface* visual = table->getPlayerVisual(player)) {
            visual->updateVisual();
            visual->removeFlipCards();
        }
    if (TableScreenInterface* screen = Table::getTableScreen())
        if (engine::Node* rebuy = screen->getSprite_rebuy()) rebuy->setOpacity(255);
    table->bettingStructure.chipsAdded = false;
}

void GameLogicPacketHandler::receivedStart(In<packetType::Start> packet) {
    Table* table = Table::sharedTable();
    // Two passes: first every seat is put out of the hand, then the dealt-in players are brought
    // back. Whoever is not in inHandSerials thus stays out without being looked for.
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* record = table->getPlayerAtSeat(seat);
        // Relies on a record for each seat below kSeatCount, empty seats included.
        record->outOfHand = true;
        if (PlayerVisualWrapperInterface* visual = table->getPlayerVisual(record)) visual->updateVisual();
    }
    TableScreenInterface* screen = Table::getTableScreen();
    for (const std::uint32_t serial : table->inHandSerials) {
        BasePlayer* player = playerOf(serial);
        if (!player) continue;
        player->outOfHand = false;
        if (PlayerVisualWrapperInterface* visual = table->getPlayerVisual(player)) {
            visual->updateVisual();
            visual->removeFlipCards();
        }
        if (screen)
            screen->getScreenNode()->scheduleOnce([screen](float) { screen->hideWaitForNextHandPopup(); },
                                                  "hideWaitForNextHandPopup", 0.f);
    }
    TCPCommunication::sharedTCPCommunication()->sendProcessingHand();
    // HandStarted is not yet a betting round, so Position packets are ignored until a State packet
    // names the first one.
    m_logic->setGameState(gameState::HandStarted);
    if (screen) screen->updateHandID(packet->get<packetMember::Start::kHandId>());
}

void GameLogicPacketHandler::receivedDealer(In<packetType::Dealer> packet) {
    m_logic->playerPerformedActionBecomesDealer(
        Table::sharedTable()->getPlayerAtSeat(packet->get<packetMember::Dealer::kDealerSeat>()));
}

void GameLogicPacketHandler::receivedPosition(In<packetType::Position> packet) {
    const std::uint32_t serial = packet->get<packetMember::Position::kSerial>();
    // Serial 0 means that it is nobody's turn; outside the betting rounds no turn may start, or a
    // player would appear to be acting after the hand has ended.
    if (!inBettingRound(m_logic->getGameState()) || serial == 0) return;
    m_logic->playerPerformedActionTurnStarted(playerOf(serial));
}

// Only announces the call. The money moves with the PlayerChips packet, which is compared with the
// model there; changing the bet here would hide the difference.
void GameLogicPacketHandler::receivedCall(In<packetType::Call> packet) {
    m_logic->playerPerformedActionCalled(playerOf(packet->get<packetMember::Call::kSerial>()));
}

void GameLogicPacketHandler::receivedCheck(In<packetType::Check> packet) {
    m_logic->playerPerformedActionChecked(playerOf(packet->get<packetMember::Check::kSerial>()));
}

void GameLogicPacketHandler::receivedRaise(In<packetType::Raise> packet) {
    m_logic->playerPerformedActionRaised(playerOf(packet->get<packetMember::Raise::kSerial>()),
                                         packet->get<packetMember::Raise::kAmount>());
}

void GameLogicPacketHandler::receivedFold(In<packetType::Fold> packet) {
    m_logic->playerPerformedActionFolded(playerOf(packet->get<packetMember::Fold::kSerial>()));
}

void GameLogicPacketHandler::receivedBlind(In<packetType::Blind> packet) {
    BasePlayer* player = playerOf(packet->get<packetMember::Blind::kSerial>());
    // Posting a blind is no turn, so a running one is ended before the payment is announced.
    m_logic->playerPerformedActionTurnCancelled(player);
    m_logic->playerPerformedActionPayedBlind(player, packet->get<packetMember::Blind::kAmount>(),
                                             packet->get<packetMember::Blind::kSecondAmount>());
}

// An ante ends the turn display and nothing more; no amount is passed on.
void GameLogicPacketHandler::receivedAnte(In<packetType::Ante> packet) {
    m_logic->playerPerformedActionTurnCancelled(playerOf(packet->get<packetMember::Ante::kSerial>()));
}

void GameLogicPacketHandler::receivedBlindRequest(In<packetType::BlindRequest> packet) {
    m_logic->playerPerformedActionTurnCancelled(playerOf(packet->get<packetMember::BlindRequest::kSerial>()));
}

void GameLogicPacketHandler::receivedAnteRequest(In<packetType::AnteRequest> packet) {
    m_logic->playerPerformedActionTurnCancelled(playerOf(packet->get<packetMember::AnteRequest::kSerial>()));
}

// The events see the old values in the model; a replay (batch mode) raises none.
void GameLogicPacketHandler::receivedPlayerChips(In<packetType::PlayerChips> packet) {
    BasePlayer* player = playerOf(packet->get<packetMember::PlayerChips::kSerial>());
    // An unknown player has no old amounts to compare with, so the packet is dropped whole.
    if (!player) return;
    Table* table = Table::sharedTable();
    const std::uint64_t bet = packet->get<packetMember::PlayerChips::kBet>();
    const std::uint64_t money = packet->get<packetMember::PlayerChips::kMoney>();
    if (!table->batchMode) {
        // The packet's amounts are 64 bits wide but the events carry 32, so the comparisons are
        // made on the narrowed values, while the model gets the full ones below.
        const auto newMoney = static_cast<std::uint32_t>(money);
        const auto newBet = static_cast<std::uint32_t>(bet);
        // At the end of a hand money flows only from the pot to a player, so a rise is a win: from
        // 500 to 800 announces 300.
        if (m_logic->getGameState() == gameState::End) {
            if (newMoney > player->money)
                m_logic->playerPerformedActionWinsPot(player, newMoney - player->money);
        } else if (newBet > player->bet) {
            // During the hand a higher bet is a new stake: from 20 to 60 announces 40. A bet that
            // falls, as when it is collected, raises no event.
            m_logic->playerPerformedActionPlacedBet(player, newBet - player->bet);
        }
    }
    // Has to stay behind the events: with the new amounts already in the model, both differences
    // above would be zero.
    table->playerUpdateChips(player, money, bet);
}

void GameLogicPacketHandler::receivedPlayerCards(In<packetType::PlayerCards> packet) {
    BasePlayer* player = playerOf(packet->get<packetMember::PlayerCards::kSerial>());
    if (!player) return;
    const auto& list = packet->items<packetMember::PlayerCards::kCards>();
    player->cardLeft = holeCard(list, 0);
    player->cardRight = holeCard(list, 1);
    // The user's own cards are only stored here; for other players the visual is told to show them
    // at once.
    if (player->isLocalPlayer()) return;
    if (PlayerVisualWrapperInterface* visual = Table::sharedTable()->getPlayerVisual(player))
        visual->showCards();
}

void GameLogicPacketHandler::receivedBoardCards(In<packetType::BoardCards> packet) {
    const auto& list = packet->items<packetMember::BoardCards::kCards>();
    std::vector<cards::Card>& board = Table::sharedTable()->board;
    // The board is rebuilt from scratch, so cards of an earlier street or hand cannot linger. With
    // a flop of three, the first three places are filled and the rest stay hidden.
    board.assign(Table::kBoardSize, cards::kHidden);
    // The limit is the shorter of the two lengths, so an overlong list cannot write past the
    // board. A value that is no card keeps its place hidden and the later cards do not move up.
    // Unlike hole cards, these are tested without a mask.
    for (std::size_t i = 0; i < std::min(list.size(), Table::kBoardSize); ++i)
        if (cards::isCard(list[i])) board[i] = list[i];
}

void GameLogicPacketHandler::receivedState(In<packetType::State> packet) {
    static constexpr std::array<std::pair<std::string_view, gameState::GameState>, 5> kStages{
        {{"pre-flop", gameState::PreFlop},
         {"flop", gameState::Flop},
         {"turn", gameState::Turn},
         {"river", gameState::River},
         {"end", gameState::End}}};
    const std::string& phase = packet->text<packetMember::State::kPhase>();
    // An unlisted phase leaves the stage as it is, and so also the decision whether turns may
    // start.
    for (const auto& [name, state] : kStages)
        if (phase == name) {
            m_logic->setGameState(state);
            return;
        }
}

void GameLogicPacketHandler::receivedWin(In<packetType::Win> packet) {
    // Raised before the winners are replaced, so listeners that look at the table during this
    // event still find the previous list.
    m_logic->gameEnded();
    Table* table = Table::sharedTable();
    const auto& serials = packet->items<packetMember::Win::kWinners>();
    table->winners.clear();
    // Walking the seats puts the winners in seat order whatever the order in the packet: for 7 and
    // 3, with 3 in seat 1 and 7 in seat 4, the list is 3, 7.
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* player = table->getPlayerAtSeat(seat);
        // Empty seats have serial 0 and must not win through a 0 in the packet's list.
        if (player->getSerial() != 0 &&
            std::find(serials.begin(), serials.end(), player->getSerial()) != serials.end())
            table->winners.push_back(player);
    }
    // Listeners are handed the table's own list, not a copy, and hear of the winners before the
    // winning hand is worked out.
    m_logic->performedActionWins(table->winners);
    table->calculateWinningHand();
    if (TableScreenInterface* screen = Table::getTableScreen()) screen->setPotVisibility(false);
}

void GameLogicPacketHandler::receivedChat(XMPPChatMessage* message) {
    // Tested while the id is still signed; after the cast a negative one would look like a large
    // valid serial.
    if (message->body.userId <= 0) return;
    BasePlayer* player = playerOf(static_cast<std::uint32_t>(message->body.userId));
    // Messages from people without a place at the table are not added to the history.
    if (!player) return;
    ChatManager::sharedChatManager()->addMessageToHistory(player, player->getName(), message->body.text);
}

void GameLogicPacketHandler::receivedRebuy(In<packetType::Rebuy> packet) {
    const std::uint32_t serial = packet->get<packetMember::Rebuy::kSerial>();
    if (BasePlayer* player = playerOf(serial)) addChips(player, packet->get<packetMember::Rebuy::kAmount>());
    if (isUser(serial))
        if (TableScreenInterface* screen = Table::getTableScreen())
            screen->setKeepPlayingButtonVisible(false);
    // Runs for everyone's rebuy, not only for the user's.
    SessionValues::sharedSessionValues()->fetchData();
}

// Changes nothing at the table itself; the chips of a tourney player are left to the PlayerChips
// packets.
void GameLogicPacketHandler::receivedTourneyRebuy(In<packetType::TourneyRebuy>) {
    SessionValues::sharedSessionValues()->fetchData();
}

void GameLogicPacketHandler::receivedTourney(In<packetType::Tourney> packet) {
    Table::STournamentSettings& settings = Table::sharedTable()->tourneySettings;
    // This id is what sendTourneyRegister sends and what receivedTourneyStart compares with, so a
    // start is recognised only after this packet has come.
    settings.tourneyId = packet->get<packetMember::Tourney::kTourneyId>();
    settings.rebuyPeriod = packet->get<packetMember::Tourney::kRebuyPeriod>();
    settings.playersQuota = packet->get<packetMember::Tourney::kMaxPlayers>();
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // One reading of the clock is split in two, so both parts belong to the same moment: 5250000
    // microseconds give 5 seconds and 250000 microseconds. Two readings could fall on either side
    // of a full second.
    settings.settingsReceivedAtSeconds = now.count() / 1'000'000;
    settings.settingsReceivedAtMicroseconds = now.count() % 1'000'000;
    settings.name = packet->text<packetMember::Tourney::kTitle>();
}

void GameLogicPacketHandler::receivedTourneyInfo(In<packetType::TourneyInfo> packet) {
    Table::sharedTable()->tourneySettings.description =
        packet->text<packetMember::TourneyInfo::kDescription>();
}

// The start of the client's own tourney names it in its second number.
void GameLogicPacketHandler::receivedTourneyStart(In<packetType::TourneyStart> packet) {
    Table::STournamentSettings& settings = Table::sharedTable()->tourneySettings;
    // The start of another tourney is ignored. The flag matters to sitOut, which records the
    // user's sitting out only in a running tourney.
    if (packet->get<packetMember::TourneyStart::kMember1>() == settings.tourneyId) settings.started = true;
}

void GameLogicPacketHandler::showError(const std::string& text, std::uint32_t code) {
    // This literal text is the server's way of sending a code without anything to show, so no box
    // appears.
    if (text == "no message") return;
    ZelvaroScreen* screen = currentZelvaroScreen();
    if (!screen) return;
    // An empty text is different: the user then sees the number, for example "Errorcode: 12".
    const std::string shown = text.empty() ? "Errorcode: " + std::to_string(code) : text;
    screen->showMessageBoxPopup(qelkit::Loca::getLocalizedString("_error_"), shown,
                                qelkit::Loca::getLocalizedString("_ok_"));
}

void GameLogicPacketHandler::receivedCommonError(In<packetType::CommonError> packet) {
    showError(packet->text<packetMember::CommonError::kMessage>(),
              packet->get<packetMember::CommonError::kErrorCode>());
}

void GameLogicPacketHandler::receivedError(In<packetType::Error> packet) {
    showError(packet->text<packetMember::Error::kMessage>(), packet->get<packetMember::Error::kErrorCode>());
}

void GameLogicPacketHandler::receivedTourneyRank(In<packetType::TourneyRank> packet) {
    auto* screen = dynamic_cast<ZelvaroScreen*>(Table::getTableScreen());
    // A result for another table must not end the user's stay at this one.
    if (!screen || packet->get<packetMember::TourneyRank::kTableId>() != Table::sharedTable()->tableId)
        return;
    const std::uint32_t rank = packet->get<packetMember::TourneyRank::kRank>();
    // Either sign is enough: a first rank counts as won even when the packet's flag is 0, and the
    // flag counts at a lower rank, for example in a paid place.
    const bool won = packet->get<packetMember::TourneyRank::kWon>() != 0 || rank == 1;
    const std::string text =
        withInteger(qelkit::Loca::getLocalizedString(won ? "_tourney won_" : "_tourney lost_"), rank);
    MessageBoxPopup* box =
        screen->showMessageBoxPopupOnSceen(qelkit::Loca::getLocalizedString("_tourney title_"), text,
                                           qelkit::Loca::getLocalizedString("_backtolobby_"), screen);
    // Tested before the old box is forgotten, so a failed attempt leaves an earlier box and its
    // way to the lobby working.
    if (!box) return;
    // At most one box is held, so an earlier one loses its delegate and its reference before the
    // new one takes the member.
    forgetTourneyEndBox();
    box->setDelegate(this);
    // This reference keeps the stored pointer valid for as long as the member holds it;
    // forgetTourneyEndBox gives it back.
    box->retain();
    m_tourneyEndBox = box;
}

// Pressing the button needs no answer of its own, because the way to the lobby hangs on the
// closing of the box.
void GameLogicPacketHandler::onButtonPressed(MessageBoxPopup*) {}

void GameLogicPacketHandler::onCloseMessageBox(MessageBoxPopup* box) {
    // The box must not report to this handler again once it is closing.
    box->setDelegate(nullptr);
    // This may give up the last reference to the box, so the box must not be touched after it.
    if (box == m_tourneyEndBox) forgetTourneyEndBox();
    // The call holds the handler until it has run.
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(engine::Sequence::create(
        {engine::DelayTime::create(kLobbyDelay),
         engine::CallFunc::create(this, callfunc_selector(GameLogicPacketHandler::internalGoToLobby))}));
}

void GameLogicPacketHandler::internalGoToLobby() {
    // The screen is asked for anew after the delay, since another one may have taken its place;
    // without a fitting one nothing happens.
    ZelvaroScreen* screen = currentZelvaroScreen();
    if (!screen) return;
    // The lock and its spinner are lifted before the change, so that the user does not arrive
    // behind a locked screen.
    screen->setScreenLockedWithSpinner(false, engine::Point(0, 0));
    screen->popToRootAndSetSceneFromCCBI(kLobbyScreen);
}

// Undoes what receivedTourneyRank set up. The delegate is cleared first because the release may
// destroy the box, and the null at the end lets the destructor, a closing box and a new box all
// call this without releasing twice.
void GameLogicPacketHandler::forgetTourneyEndBox() {
    if (!m_tourneyEndBox) return;
    m_tourneyEndBox->setDelegate(nullptr);
    m_tourneyEndBox->release();
    m_tourneyEndBox = nullptr;
}
