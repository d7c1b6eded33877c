/*
 * Plays table events on the table screen. Player events go straight to the seat's visual and the
 * animation manager, while state changes wait in m_gameStates for the scheduled update. A queued
 * state takes the animated path or the replay path according to its own batch flag, and both paths
 * draw the board through showBoard. The manager may be null: the player events test for it,
 * whereas the state methods rely on gameStateChanged queueing nothing without it. Calls, raises
 * and blinds also change the bet and stack in the player's record, so these events do more than
 * draw.
 */
#include "game/UIEventHandler.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "frame/SessionValues.h"
#include "frame/SoundPlayer.h"
#include "game/BasePlayer.h"
#include "game/FlipCard.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/PokerEval.h"
#include "game/Table.h"
#include "game/TableScreenAnimationManagerInterface.h"
#include "game/TableScreenInterface.h"
#include "qelkit/Loca.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

using Zelvaro::PokerEval;

constexpr float kDealDuration = 2.0f;

Table* table() {
    return Table::sharedTable();
}

// The result can be null, so callers that use the visual themselves test it first.
PlayerVisualWrapperInterface* visualOf(const BasePlayer* player) {
    return table()->getPlayerVisual(player);
}

// The user's seat record; null while the user has no seat (a user id of 0 names nobody).
BasePlayer* localRecord() {
    const std::uint32_t userId = SessionValues::sharedSessionValues()->userId;
    return userId == 0 ? nullptr : table()->getPlayer(userId);
}

std::string localized(const char* key) {
    return qelkit::Loca::getLocalizedString(key);
}

// The manager's amounts are signed 32-bit; a larger amount shows as the largest, never as negative.
std::int32_t animationAmount(std::uint64_t amount) {
    // The minimum is taken in 64 bits before the cast, so 3000000000 becomes 2147483647.
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(amount, std::numeric_limits<std::int32_t>::max()));
}

// Puts the name back over the action text (call, check, raise, fold) that the player events write
// with the same setName. A visual without a player keeps its text.
void showPlayerName(PlayerVisualWrapperInterface* visual) {
    if (const BasePlayer* player = visual->getPlayer()) visual->setName(player->getName());
}

// The board is read when the state is played, not when it was queued. An index past its end gives
// a hidden card instead of an invalid read: with three cards on the board, index 3 yields kHidden.
cards::Card boardCard(std::size_t index) {
    const std::vector<cards::Card>& board = table()->board;
    return index < board.size() ? board[index] : cards::kHidden;
}

bool isShown(cards::Card card) {
    return card != cards::kHidden && card != cards::kFaceDown;
}

// The category's name; a high card names its highest rank too.
std::string handText(int value, int highestRank) {
    const int category = PokerEval::hand_rank(value);
    std::string text = localized(PokerEval::value_str[static_cast<std::size_t>(category)]);
    if (category == 9) text += " " + localized(PokerEval::card_str[static_cast<std::size_t>(highestRank)]);
    return text;
}

// Visits the table's player records in seat order and skips empty seats, whose serial is 0. The
// record is read without a null test, so getPlayerAtSeat must return one for each seat below
// kSeatCount.
template <class Visit>
void forEachSeatedPlayer(Visit visit) {
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* player = table()->getPlayerAtSeat(seat);
        if (player->getSerial() != 0) visit(player);
    }
}

// Goes through the screen's visuals rather than the table's records, so a visited visual may have
// no player. Without a table screen it does nothing.
template <class Visit>
void forEachVisual(Visit visit) {
    if (TableScreenInterface* screen = Table::getTableScreen())
        for (const auto& [key, visual] : screen->getPlayerVisuals())
            if (visual) visit(visual);
}

}  // namespace

UIEventHandler* UIEventHandler::createWithAnimationManager(TableScreenAnimationManagerInterface* manager) {
    return new UIEventHandler(manager);
}

// An interval of 0 with endless repeats means one call per frame. The scheduler holds a reference
// on the handler, so an owner has to call stopScheduledUpdate before its own release can lead to
// destruction.
UIEventHandler::UIEventHandler(TableScreenAnimationManagerInterface* manager) : m_animationManager(manager) {
    if (m_animationManager) m_animationManager->retain();
    engine::Director::getInstance()->getScheduler()->scheduleSelector(
        schedule_selector(UIEventHandler::scheduledUpdate), this, 0.f, engine::kRepeatForever, 0.f, false);
    m_scheduled = true;
}

UIEventHandler::~UIEventHandler() {
    stopScheduledUpdate();
    if (m_animationManager) {
        // Detaching comes before the release because other references may keep the manager alive
        // after this handler is gone.
        m_animationManager->detachFromOwner();
        m_animationManager->release();
    }
}

void UIEventHandler::stopScheduledUpdate() {
    if (!m_scheduled) return;
    // Cleared before unscheduling, since that drops the scheduler's reference and may destroy the
    // handler. The destructor calls this method again, finds the flag false and returns. No member
    // may be touched after the unscheduling.
    m_scheduled = false;
    engine::Director::getInstance()->getScheduler()->unscheduleSelector(
        schedule_selector(UIEventHandler::scheduledUpdate), this);
}

void UIEventHandler::gameStateChanged(gameState::GameState state) {
    // The batch mode is copied now because the table may have left it by the time the state is
    // played.
    if (m_animationManager) m_gameStates.push_back({state, table()->batchMode});
}

void UIEventHandler::scheduledUpdate(float) {
    std::deque<SGameState> states;
    // Playing from a local queue keeps the loop's iterators valid if a new state arrives
    // meanwhile; that state lands in the emptied member and waits for the next update.
    states.swap(m_gameStates);
    for (const SGameState& entry : states) {
        // Tested again for each entry, because the methods below use the table screen mostly
        // without a null test of their own.
        if (!Table::getTableScreen()) continue;
        if (entry.batch)
            processBatchModeGameState(entry.state);
        else
            processGameState(entry.state);
    }
}

void UIEventHandler::processGameState(gameState::GameState state) {
    switch (state) {
        case gameState::HandStarted:
            startHand();
            break;
        case gameState::PreFlop:
            dealHand();
            break;
        case gameState::Flop:
        case gameState::Turn:
        case gameState::River:
            showBoard(state, true);
            break;
        case gameState::End:
            endHand();
            break;
        default:
            break;
    }
}

// The replay counterpart of processGameState. End goes to replayBoard as well, so a replayed hand
// end refreshes seats and pot but shows no winners, best hands or hand name.
void UIEventHandler::processBatchModeGameState(gameState::GameState state) {
    switch (state) {
        case gameState::HandStarted:
            replayHandStart();
            break;
        case gameState::PreFlop:
            forEachVisual([](PlayerVisualWrapperInterface* visual) { visual->showCards(); });
            break;
        case gameState::Flop:
        case gameState::Turn:
        case gameState::River:
        case gameState::End:
            replayBoard(state);
            break;
        default:
            break;
    }
}

// Clears what the previous hand left on the screen: winner marks, action texts in the name labels,
// a sound still playing and the hand name.
void UIEventHandler::startHand() {
    forEachVisual([](PlayerVisualWrapperInterface* visual) {
        visual->setShowWinner(false);
        showPlayerName(visual);
    });
    SoundPlayer::sharedSoundPlayer()->stopEffect();
    Table::getTableScreen()->setDynamicText("");
}

// Removes the last hand's flip cards before new ones are dealt, then moves the dealer button,
// deals from the dealer clockwise and finally turns up the user's own two cards.
void UIEventHandler::dealHand() {
    TableScreenAnimationManagerInterface* manager = m_animationManager;
    manager->hideAnimatedPlayerFrames();
    manager->removeFlipCardsCommunity();
    manager->removeFlipCardsOfCompetingPlayers();
    forEachSeatedPlayer([](BasePlayer* player) {
        // The flag is read again further down, where it keeps the user's own cards from being
        // turned, and in endHand, which then shows no best hand for the player.
        if (player->money == 0) player->outOfHand = true;
        if (PlayerVisualWrapperInterface* visual = visualOf(player)) visual->setName(player->getName());
    });
    BasePlayer* dealer = table()->getDealer();
    static_cast<void>(manager->passDealerButtonToPlayer(dealer));
    manager->handOutCards(dealer, table()->playersAfterDealerClockwise(), kDealDuration);
    if (TableScreenInterface* screen = Table::getTableScreen()) screen->updatePot();
    manager->highlightCurrentDealerButton();

    BasePlayer* user = localRecord();
    PlayerVisualWrapperInterface* visual = visualOf(user);
    if (visual) {
        for (engine::Sprite* mini : {visual->getSpriteCardLeftMini(), visual->getSpriteCardRightMini()})
            if (mini) mini->setVisible(false);
        if (!user->outOfHand) {
            const std::array<std::pair<FlipCard*, cards::Card>, 2> own{
                {{visual->getFlipCardLeft(), user->cardLeft}, {visual->getFlipCardRight(), user->cardRight}}};
            for (const auto& [card, value] : own) {
                if (!card) continue;
                // The value is set before the flip starts, so the card that turns already carries
                // it.
                card->setCard(value, false);
                manager->flipCard(card, card);
            }
        }
    }
    showLocalPlayerHand();
}

// With live set, the seats are refreshed first and bets move to the pot; a replay skips that
// because replayBoard has already refreshed the visuals. The flag is also passed to the manager
// with the cards.
void UIEventHandler::showBoard(gameState::GameState state, bool live) {
    TableScreenAnimationManagerInterface* manager = m_animationManager;
    if (live) {
        forEachSeatedPlayer([manager](BasePlayer* player) {
            PlayerVisualWrapperInterface* visual = visualOf(player);
            if (!visual) return;
            // Read before setMoneyValue overwrites it. The difference to the stack is what moves
            // to the pot: 1000 shown and 850 left sends 150. With potMoveEnabled false the
            // animation is left out, but the numbers are still refreshed.
            const std::uint64_t shown = visual->getMoneyValue();
            if (shown > player->money && player->potMoveEnabled)
                manager->playerMoveBetToPot(visual, animationAmount(shown - player->money));
            visual->setMoneyValue(player->money);
            visual->setName(player->getName());
            visual->updateVisual();
            visual->setBet(player->bet);
        });
    }
    Table::getTableScreen()->updatePot();
    // Each street hands over only its own cards: board positions 0 to 2, then 3, then 4. End,
    // which comes from replayBoard, matches no case and adds no card.
    switch (state) {
        case gameState::Flop:
            manager->showFlop(boardCard(0), boardCard(1), boardCard(2), live);
            break;
        case gameState::Turn:
            manager->showTurn(boardCard(3), live);
            break;
        case gameState::River:
            manager->showRiver(boardCard(4), live);
            break;
        default:
            break;
    }
    if (live) showLocalPlayerHand();
}

// Brings stacks and bets up to date, fades the cards out, and only then brings up the best hands,
// so that these stand out against the faded table. The hand's name comes last.
void UIEventHandler::endHand() {
    forEachSeatedPlayer([](BasePlayer* player) {
        PlayerVisualWrapperInterface* visual = visualOf(player);
        if (!visual) return;
        visual->setMoneyValue(player->money);
        visual->updateVisual();
        visual->setBet(player->bet);
    });
    TableScreenInterface* screen = Table::getTableScreen();
    screen->fadeOutCards();
    const std::vector<BasePlayer*>& winners = table()->winners;
    forEachSeatedPlayer([this, &winners](BasePlayer* player) {
        PlayerVisualWrapperInterface* visual = visualOf(player);
        if (player->outOfHand || !visual) return;
        // Winners are matched by pointer, so the list must hold the same records that the seats
        // return.
        const bool winner = std::find(winners.begin(), winners.end(), player) != winners.end();
        // A winner who never showed his cards gets no best hand; the others still in show theirs dimmed.
        if (!winner)
            m_animationManager->playerShowBestHand(visual, table()->winningCards, false);
        else if (isShown(player->cardLeft) && isShown(player->cardRight))
            m_animationManager->playerShowBestHand(visual, table()->winningCards, true);
    });
    // Without a positive value there is no hand to name, and the dynamic text stays as it was.
    if (table()->winningValue <= 0) return;
    // Entries that are not real cards are skipped. Ranks 3, 11 and 7 give 11, which handText uses
    // only for a high card.
    int highestRank = 0;
    for (const cards::Card card : table()->winningCards)
        if (cards::isCard(card)) highestRank = std::max(highestRank, cards::rankOf(card));
    screen->setDynamicText(handText(table()->winningValue, highestRank));
}

// Resets the table for a replayed hand without dealing. Unlike startHand it goes through all
// seats, so the records of empty seats get their flags too.
void UIEventHandler::replayHandStart() {
    m_animationManager->removeFlipCardsCommunity();
    m_animationManager->removeFlipCardsOfCompetingPlayers();
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* player = table()->getPlayerAtSeat(seat);
        // showBoard reads this flag when a later state is played live: a player who starts with an
        // empty stack then sends no chips to the pot.
        player->potMoveEnabled = player->money != 0;
        if (player->money == 0) player->outOfHand = true;
        if (PlayerVisualWrapperInterface* visual = visualOf(player)) visual->setShowWinner(false);
    }
    Table::getTableScreen()->setDynamicText("");
    static_cast<void>(m_animationManager->passDealerButtonToPlayer(table()->getDealer()));
}

// The visuals are refreshed here, before showBoard, because showBoard with live false leaves them
// alone.
void UIEventHandler::replayBoard(gameState::GameState state) {
    forEachVisual([](PlayerVisualWrapperInterface* visual) {
        showPlayerName(visual);
        visual->updateVisual();
        if (const BasePlayer* player = visual->getPlayer()) visual->setBet(player->bet);
        visual->showCards();
    });
    showBoard(state, false);
}

// Names the user's current hand. Without a seat, a screen or a positive hand value, the text
// already shown remains.
void UIEventHandler::showLocalPlayerHand() {
    const BasePlayer* user = localRecord();
    if (!user) return;
    std::array<int, 5> best{};
    const int value = table()->calculateHand(user, best);
    TableScreenInterface* screen = Table::getTableScreen();
    if (!screen || value <= 0) return;
    int highestRank = 0;
    // Negative entries and ranks above 12 are skipped, so the result stays between 0 and 12 as an
    // index for the rank's name.
    for (const int card : best)
        if (card >= 0 && PokerEval::card_rank(card) <= 12)
            highestRank = std::max(highestRank, PokerEval::card_rank(card));
    screen->setDynamicText(handText(value, highestRank));
}

// Callers must have checked the manager and the visual. The record is changed before the visual's
// numbers are set, and callers read the new stack afterwards to tell an all-in.
void UIEventHandler::betChips(BasePlayer* player, PlayerVisualWrapperInterface* visual,
                              std::uint64_t amount) {
    m_animationManager->playerPlaceBet(visual, animationAmount(amount));
    // The sum is formed in 64 bits, so it cannot wrap before it is capped. With a bet of 100 and a
    // stack of 500, an amount of 200 leaves both at 300.
    player->bet = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(player->bet + amount, std::numeric_limits<std::uint32_t>::max()));
    // More than the stack leaves an empty stack, never a wrapped one.
    player->money = player->money > amount ? static_cast<std::uint32_t>(player->money - amount) : 0;
    visual->setMoney(player->money);
    visual->setBet(player->bet);
}

// Acts only for the local player, since the view is turned around the user's own seat; other
// players sitting down leave the seats where they are.
void UIEventHandler::playerSatDown(BasePlayer* player, std::uint32_t seat) {
    if (!m_animationManager || !player || !player->isLocalPlayer() || !visualOf(player)) return;
    const std::vector<int>& order = table()->seatOrder;
    const long long first = order.empty() ? 0 : order.front();
    // Signed arithmetic is needed because the difference can be negative, and % keeps the sign in
    // C++. With first 0 and seat 3, -3 % 9 is -3, adding 9 gives 6, and the last % 9 keeps it at
    // 6. The result lies between 0 and 8, so it fits the uint8_t.
    const long long steps = ((first - static_cast<long long>(seat)) % 9 + 9) % 9;
    m_animationManager->rotateSeatsClockwise(Table::getTableScreen()->getPlayerVisuals(),
                                             static_cast<std::uint8_t>(steps));
}

void UIEventHandler::playerLeavesSeat(BasePlayer* player, std::uint32_t) {
    PlayerVisualWrapperInterface* visual = visualOf(player);
    if (!m_animationManager || !visual) return;
    m_animationManager->cleanupPlayerFrame(visual);
    visual->removeFlipCards();
}

void UIEventHandler::playerCalled(BasePlayer* player) {
    PlayerVisualWrapperInterface* visual = visualOf(player);
    if (!m_animationManager || !visual) return;
    const std::uint32_t currentBet = table()->bettingStructure.currentBet;
    // A bet already at or above the current one gives 0 rather than a wrapped unsigned number.
    // With a current bet of 200, a bet of 50 and a stack of 100, 150 is owed but 100 is paid, and
    // the label says all in.
    const std::uint64_t toCall = currentBet > player->bet ? currentBet - player->bet : 0;
    const std::uint64_t amount = std::min<std::uint64_t>(toCall, player->money);
    if (amount == 0) return;
    betChips(player, visual, amount);
    visual->setName(localized(player->money == 0 ? "_all In_" : "_call_"));
}

void UIEventHandler::playerChecked(BasePlayer* player) {
    PlayerVisualWrapperInterface* visual = visualOf(player);
    if (m_animationManager && visual) visual->setName(localized("_check_"));
}

// The amount is the chips added by this raise, not the new total, because betChips adds it to the
// existing bet.
void UIEventHandler::playerRaised(BasePlayer* player, std::uint32_t amount) {
    PlayerVisualWrapperInterface* visual = visualOf(player);
    if (!m_animationManager || !visual || amount == 0) return;
    betChips(player, visual, amount);
    visual->setName(localized(player->money == 0 ? "_all In_" : "_raise_"));
}

void UIEventHandler::playerFolded(BasePlayer* player) {
    PlayerVisualWrapperInterface* visual = visualOf(player);
    if (!m_animationManager || !visual) return;
    // Set before updateVisual, so the refresh already sees the player as folded.
    player->handStatus = BasePlayer::kFolded;
    visual->setName(localized("_fold_"));
    visual->updateVisual();
    m_animationManager->foldPlayerCards(visual);
    if (player->isLocalPlayer())
        if (TableScreenInterface* screen = Table::getTableScreen()) screen->cancelRaiseSlider();
}

// Running player frames are hidden first, so they do not compete with the winners' highlights.
void UIEventHandler::playersWins(std::vector<BasePlayer*>& winners) {
    if (!m_animationManager) return;
    m_animationManager->hideAnimatedPlayerFrames();
    for (BasePlayer* winner : winners)
        if (PlayerVisualWrapperInterface* visual = visualOf(winner))
            m_animationManager->highlightWinner(visual->getPlayer());
}

void UIEventHandler::playerWinsPot(BasePlayer* player, std::uint32_t amount) {
    PlayerVisualWrapperInterface* visual = visualOf(player);
    if (m_animationManager && visual) m_animationManager->playerWinsPot(visual, animationAmount(amount));
}

// Both parts are played as one bet. They are added in 64 bits because two 32-bit amounts can
// exceed 32 bits.
void UIEventHandler::playerPayedBlind(BasePlayer* player, std::uint32_t amount, std::uint32_t second) {
    PlayerVisualWrapperInterface* visual = visualOf(player);
    const std::uint64_t total = std::uint64_t{amount} + second;
    if (m_animationManager && visual && total != 0) betChips(player, visual, total);
}

// Only animates the chips; unlike betChips it leaves the record's bet and stack unchanged.
void UIEventHandler::playerPlacedBet(BasePlayer* player, std::uint32_t amount) {
    PlayerVisualWrapperInterface* visual = visualOf(player);
    if (m_animationManager && visual) m_animationManager->playerPlaceBet(visual, animationAmount(amount));
}

void UIEventHandler::playerGaveGift(BasePlayer* giver, BasePlayer* receiver,
                                    RestStructDefinition::ShopItem item) {
    if (m_animationManager)
        m_animationManager->animateGift(visualOf(giver), visualOf(receiver), std::move(item));
}

void UIEventHandler::playerGaveGiftToAll(BasePlayer* giver, RestStructDefinition::ShopItem item) {
    if (m_animationManager) m_animationManager->animateGiftToAll(visualOf(giver), std::move(item));
}

// The previous frame is hidden even when the new player has no visual, so an old countdown does
// not stay on screen.
void UIEventHandler::playersTurnStarted(BasePlayer* player) {
    if (!m_animationManager) return;
    m_animationManager->hideAnimatedPlayerFrames();
    if (PlayerVisualWrapperInterface* visual = visualOf(player))
        m_animationManager->runTurnCountdownAnimation(static_cast<float>(table()->bettingStructure.turnTime),
                                                      visual, 0.f);
}
