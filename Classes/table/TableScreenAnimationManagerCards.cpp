/*
 * Deals the hole cards, lays and clears the board, and shows folds and showdowns. A deal is built
 * up front as one sequence for the shared action queue, whose guarded calls launch and land one
 * card after another; board and showdown cards start their own fades and flips at once. New cards
 * go on the animation layer and are filed in the screen's five board slots or in a seat's left and
 * right slots. Later calls read these slots to decide whether to light, add or remove a card, so a
 * board slot must be cleared before showTurn or showRiver can fill it again.
 */
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/FlipCard.h"
#include "game/GameLogic.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "table/TableScreenAnimationManager.h"

#include <algorithm>
#include <array>

namespace {

Table* table() {
    return Table::sharedTable();
}

// A user id of 0 counts as no user, so no seat is looked up for it.
BasePlayer* userRecord() {
    const std::uint32_t userId = SessionValues::sharedSessionValues()->userId;
    return userId == 0 ? nullptr : table()->getPlayer(userId);
}

// Gives the middle of the node whatever its anchor is, while getWorldPos gives the anchor point
// itself.
engine::Point centreInWorld(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Point(size.width * 0.5f, size.height * 0.5f));
}

// Positions 0 to 2 are the flop, 3 the turn and 4 the river. boardPlaces, setBoardCard and the
// table's board list are indexed in the same order.
std::array<FlipCard*, 5> boardCards(const TableScreenInterface* screen) {
    return {screen->getFlipCardCommunity1(), screen->getFlipCardCommunity2(), screen->getFlipCardCommunity3(),
            screen->getFlipCardCommunity4(), screen->getFlipCardCommunity5()};
}

std::array<engine::Sprite*, 5> boardPlaces(const TableScreenInterface* screen) {
    return {screen->getSprite_commuity_card_1(), screen->getSprite_commuity_card_2(),
            screen->getSprite_commuity_card_3(), screen->getSprite_commuity_card_4(),
            screen->getSprite_commuity_card_5()};
}

void setBoardCard(TableScreenInterface* screen, int index, FlipCard* card) {
    switch (index) {
        case 0:
            screen->setFlipCardCommunity1(card);
            break;
        case 1:
            screen->setFlipCardCommunity2(card);
            break;
        case 2:
            screen->setFlipCardCommunity3(card);
            break;
        case 3:
            screen->setFlipCardCommunity4(card);
            break;
        // Index 4 lands here, as would any other value, so callers must keep to 0 to 4.
        default:
            screen->setFlipCardCommunity5(card);
            break;
    }
}

/// A flip of the card that starts when the sequence reaches it.
engine::FiniteTimeAction* flipCall(float duration) {
    // The cast is unchecked, so a sequence with this call may run only on a FlipCard. The call
    // itself takes no time: the sequence goes on while the card is still turning.
    return engine::CallFuncN::create(
        [duration](engine::Node* node) { static_cast<FlipCard*>(node)->flipHorizontal(duration); });
}

}  // namespace

// --- the deal ----------------------------------------------------------------------------------------

void TableScreenAnimationManager::handOutCards(BasePlayer* dealer, std::vector<BasePlayer*> players,
                                               float duration) {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr) return;
    PlayerVisualWrapperInterface* dealerVisual = table()->getPlayerVisual(dealer);
    if (dealerVisual == nullptr || dealerVisual->getSpriteAvatarBox() == nullptr) return;
    // Flights start at the origin corner of the dealer's avatar box. The world point is used
    // directly as a position on the animation layer, which is right as long as that layer's space
    // matches world space.
    const engine::Point start = dealerVisual->getSpriteAvatarBox()->convertToWorldSpace(engine::Point());
    // Half the duration goes to each of the two rounds. For 2 seconds and 5 players a card gets 2
    // * 0.5 / 5 = 0.2 seconds. Skipped players use no time, so with the local player among the
    // five there are 8 flights and the deal takes 1.6 seconds. The empty case avoids a division by
    // zero.
    const float step = players.empty() ? 0.f : duration * 0.5f / static_cast<float>(players.size());
    // The old cards go first, because this also removes the user's flip cards and would take away
    // the new ones if it ran after they were filed.
    hideAllCards(screen->getPlayerVisuals());

    std::vector<engine::FiniteTimeAction*> sequence;
    std::array<engine::Sprite*, 2> placeholder{nullptr, nullptr};
    // The outer loop is the side, so each player gets a left card before anyone gets a right one.
    for (int side = 0; side < 2; ++side) {
        for (BasePlayer* player : players) {
            if (player == nullptr || player->outOfHand || player->isLocalPlayer()) continue;
            PlayerVisualWrapperInterface* visual = table()->getPlayerVisual(player);
            if (visual == nullptr) continue;
            engine::Sprite* mini =
                side == 0 ? visual->getSpriteCardLeftMini() : visual->getSpriteCardRightMini();
            engine::Sprite* big = side == 0 ? visual->getSpriteCardLeft() : visual->getSpriteCardRight();
            engine::Sprite* target = mini ? mini : big;
            if (target == nullptr) continue;
            engine::Sprite* flying = engine::Sprite::create(FlipCard::kBackPicture);
            if (flying == nullptr) continue;
            flying->setPosition(start);
            flying->setRotation(target->getRotation());
            // The sprites are all created and stacked at the dealer now; only their movement waits
            // for its turn in the sequence.
            addToAnimationLayer(screen, flying);
            const engine::Point destination = centreInWorld(target);
            engine::RefPtr<engine::Sprite> card(flying);
            // The sequence does not run on the card, so the move is started on the card itself.
            // The reference keeps the sprite alive until its call has run.
            sequence.push_back(guardedCall([card, destination, step](TableScreenInterface*) {
                card->runAction(engine::MoveTo::create(step, destination));
                if (GameLogic* logic = table()->getGameLogic()) logic->handOutCard();
            }));
            // The wait equals the flight time, so a card has landed before the next one leaves.
            sequence.push_back(engine::DelayTime::create(step));
            // Without a mini card to reveal, the flown sprite stays on the layer and is remembered
            // for its side; a later one on the same side replaces it in the record.
            if (mini == nullptr) {
                placeholder[static_cast<std::size_t>(side)] = flying;
                continue;
            }
            engine::RefPtr<engine::Sprite> landing(mini);
            // The seat record is read when the card lands: the player may have folded meanwhile.
            sequence.push_back(guardedCall([card, landing, player](TableScreenInterface*) {
                if (player->handStatus != BasePlayer::kFolded) {
                    landing->setVisible(true);
                    // A fold in the previous hand leaves the mini card at zero opacity, so making
                    // it visible is not enough.
                    landing->setOpacity(255);
                }
                card->removeFromParentAndCleanup(true);
            }));
        }
    }

    // The user's own cards do not fly: they are put face down at their places straight away, while
    // the sequence for the others is still to run.
    BasePlayer* user = userRecord();
    PlayerVisualWrapperInterface* userVisual =
        user && !user->outOfHand ? table()->getPlayerVisual(user) : nullptr;
    if (userVisual != nullptr) {
        for (int side = 0; side < 2; ++side) {
            engine::Sprite* big =
                side == 0 ? userVisual->getSpriteCardLeft() : userVisual->getSpriteCardRight();
            FlipCard* card = FlipCard::createWithId(side == 0 ? user->cardLeft : user->cardRight, true);
            if (big == nullptr || card == nullptr) continue;
            card->setProxyPlaceholderSprite(placeholder[static_cast<std::size_t>(side)]);
            card->setPosition(centreInWorld(big));
            card->setRotation(big->getRotation());
            card->setVisible(true);
            addToAnimationLayer(screen, card);
            if (side == 0) {
                userVisual->setFlipCardLeft(card);
                m_localCardLeft = card;
            } else {
                userVisual->setFlipCardRight(card);
                m_localCardRight = card;
            }
        }
    }
    // This comes last so that the lock lasts until the final card has landed. Being unguarded, it
    // also runs when the screen has changed; with nobody to deal to, it is the whole sequence.
    sequence.push_back(unlockAnimationsCall());
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(
        engine::Sequence::create(sequence));
}

void TableScreenAnimationManager::hideAllCards() {
    if (TableScreenInterface* screen = activeScreen()) hideAllCards(screen->getPlayerVisuals());
}

void TableScreenAnimationManager::hideAllCards(const std::map<int, PlayerVisualWrapperInterface*>& visuals) {
    if (activeScreen() == nullptr) return;
    // Looks only at keys from 0 to size - 1, so the map is expected to be numbered without gaps;
    // find keeps a missing key harmless.
    for (int key = 0; key < static_cast<int>(visuals.size()); ++key) {
        const auto found = visuals.find(key);
        if (found == visuals.end() || found->second == nullptr) continue;
        PlayerVisualWrapperInterface* visual = found->second;
        for (engine::Sprite* sprite : {visual->getSpriteCardLeft(), visual->getSpriteCardRight(),
                                       visual->getSpriteCardLeftMini(), visual->getSpriteCardRightMini()})
            if (sprite != nullptr) sprite->setVisible(false);
    }
    BasePlayer* user = userRecord();
    // A user who sits out the hand keeps any flip cards already filed.
    if (user == nullptr || user->outOfHand) return;
    if (PlayerVisualWrapperInterface* visual = table()->getPlayerVisual(user)) visual->removeFlipCards();
}

void TableScreenAnimationManager::flipCard(engine::Node* node, FlipCard* card) {
    static_cast<void>(node);
    if (card == nullptr) return;
    // The placeholder shows a card back in the card's place, so it is hidden before the card turns
    // or it could show through.
    if (engine::Sprite* placeholder = card->getProxyPlaceholderSprite()) placeholder->setVisible(false);
    card->setVisible(true);
    card->setOpacity(255);
    card->flipHorizontal(0.25f);
}

void TableScreenAnimationManager::fadeInCard(FlipCard* card, std::uint8_t opacity) {
    if (card != nullptr) card->runAction(engine::FadeTo::create(0.5f, opacity));
}

void TableScreenAnimationManager::fadeInAndFlipCard(FlipCard* card, std::uint8_t opacity) {
    if (card == nullptr) return;
    card->runAction(engine::Sequence::create({engine::FadeTo::create(0.5f, opacity), flipCall(0.5f)}));
}

// The first card turns after 0.5 seconds and the second after 0.5 + 0.25 = 0.75, so the two flips
// overlap. Either card may be null without stopping the other.
void TableScreenAnimationManager::fadeInAndFlipCard(FlipCard* card1, FlipCard* card2, std::uint8_t opacity1,
                                                    std::uint8_t opacity2) {
    fadeInAndFlipCard(card1, opacity1);
    if (card2 == nullptr) return;
    card2->runAction(engine::Sequence::create(
        {engine::FadeTo::create(0.5f, opacity2), engine::DelayTime::create(0.25f), flipCall(0.5f)}));
}

// --- the board ---------------------------------------------------------------------------------------

std::uint8_t TableScreenAnimationManager::boardCardOpacity(cards::Card card) const {
    const std::vector<cards::Card>& winning = table()->winningCards;
    // Before a winner is known the list is empty and the board is shown at full strength.
    // Afterwards cards outside the winning hand drop to about half opacity.
    if (winning.empty() || std::find(winning.begin(), winning.end(), card) != winning.end()) return 255;
    return 128;
}

FlipCard* TableScreenAnimationManager::makeBoardCard(TableScreenInterface* screen, cards::Card card,
                                                     bool faceDown, engine::Sprite* place) const {
    if (place == nullptr) return nullptr;
    FlipCard* flip = FlipCard::createWithId(card, faceDown);
    if (flip == nullptr) return nullptr;
    flip->setPosition(getWorldPos(place));
    // The card starts invisible and needs one of the fades from the caller, otherwise it would
    // stay unseen on the layer.
    flip->setOpacity(0);
    addToAnimationLayer(screen, flip);
    return flip;
}

void TableScreenAnimationManager::showFlop(cards::Card card1, cards::Card card2, cards::Card card3,
                                           bool faceDown) {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr) return;
    const std::array<engine::Sprite*, 5> places = boardPlaces(screen);
    const std::array<cards::Card, 3> values{card1, card2, card3};
    for (int index = 0; index < 3; ++index) {
        const cards::Card value = values[static_cast<std::size_t>(index)];
        FlipCard* card = makeBoardCard(screen, value, faceDown, places[static_cast<std::size_t>(index)]);
        // The slot is written whether or not it was filled, and with null when no card could be
        // made; showBoardCard in contrast leaves a filled slot alone.
        setBoardCard(screen, index, card);
        if (card == nullptr) continue;
        const std::uint8_t opacity = boardCardOpacity(value);
        if (!faceDown) {
            fadeInCard(card, opacity);
            continue;
        }
        std::vector<engine::FiniteTimeAction*> actions{engine::FadeTo::create(0.5f, opacity)};
        // Delays the flips so that they follow from left to right: the three cards start turning
        // at 0.5, 0.75 and 1 second.
        if (index > 0) actions.push_back(engine::DelayTime::create(0.25f * static_cast<float>(index)));
        actions.push_back(flipCall(0.5f));
        card->runAction(engine::Sequence::create(actions));
    }
}

void TableScreenAnimationManager::showBoardCard(cards::Card value, bool faceDown, int index) {
    TableScreenInterface* screen = activeScreen();
    // A filled slot means the card is already on the table, so a repeated call adds no second one.
    // The index is used unchecked and must lie from 0 to 4.
    if (screen == nullptr || boardCards(screen)[static_cast<std::size_t>(index)] != nullptr) return;
    FlipCard* card =
        makeBoardCard(screen, value, faceDown, boardPlaces(screen)[static_cast<std::size_t>(index)]);
    if (card == nullptr) return;
    setBoardCard(screen, index, card);
    if (faceDown)
        fadeInAndFlipCard(card, boardCardOpacity(value));
    else
        fadeInCard(card, boardCardOpacity(value));
}

void TableScreenAnimationManager::showTurn(cards::Card card, bool faceDown) {
    showBoardCard(card, faceDown, 3);
}

void TableScreenAnimationManager::showRiver(cards::Card card, bool faceDown) {
    showBoardCard(card, faceDown, 4);
}

void TableScreenAnimationManager::removeFlipCardsCommunity() {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr) return;
    const std::array<FlipCard*, 5> cards = boardCards(screen);
    for (int index = 0; index < 5; ++index) {
        FlipCard* card = cards[static_cast<std::size_t>(index)];
        if (card == nullptr) continue;
        card->removeFromParentAndCleanup(true);
        // The slot has to be emptied along with the removal: showBoardCard refuses a slot that is
        // not null, so the next turn or river would not appear.
        setBoardCard(screen, index, nullptr);
    }
}

// Hides only the fixed place sprites; the flip cards lying on them are handled by
// removeFlipCardsCommunity.
void TableScreenAnimationManager::hideCommunityCards() {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr) return;
    for (engine::Sprite* place : boardPlaces(screen))
        if (place != nullptr) place->setVisible(false);
}

void TableScreenAnimationManager::removeFlipCardsOfCompetingPlayers() {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr) return;
    // Goes through all nine seat keys, the user's own seat included.
    for (std::uint8_t key = 0; key < 9; ++key)
        if (PlayerVisualWrapperInterface* visual = screen->getPlayerAtSeat(key)) visual->removeFlipCards();
}

// Only the opacity changes, over one second; the cards stay visible as nodes. handOutCards
// restores the opacity at the next deal, and switchSeats reads a faded pair as not shown.
void TableScreenAnimationManager::foldPlayerCards(PlayerVisualWrapperInterface* visual) {
    if (visual == nullptr) return;
    for (engine::Sprite* mini : {visual->getSpriteCardLeftMini(), visual->getSpriteCardRightMini()})
        if (mini != nullptr) mini->runAction(engine::FadeOut::create(1.f));
}

// --- showdown ----------------------------------------------------------------------------------------

void TableScreenAnimationManager::showShowdownCards(PlayerVisualWrapperInterface* visual, cards::Card card1,
                                                    cards::Card card2, std::uint8_t opacity1,
                                                    std::uint8_t opacity2) {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr || visual == nullptr) return;
    const BasePlayer* player = visual->getBasePlayer();
    // The user's seat is left alone, so the flip cards it got from the deal are not replaced.
    if (player != nullptr && player->getSerial() == SessionValues::sharedSessionValues()->userId) return;
    // Earlier flip cards are removed before the new pair is filed, so the removal cannot hit the
    // new cards.
    visual->removeFlipCards();
    std::array<FlipCard*, 2> shown{nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
        engine::Sprite* big = side == 0 ? visual->getSpriteCardLeft() : visual->getSpriteCardRight();
        FlipCard* card = FlipCard::createWithId(side == 0 ? card1 : card2, true);
        if (card == nullptr) continue;
        if (big != nullptr) {
            card->setPosition(getWorldPos(big));
            card->setRotation(big->getRotation());
        }
        card->setOpacity(0);
        addToAnimationLayer(screen, card);
        shown[static_cast<std::size_t>(side)] = card;
    }
    // A card that could not be made is filed as null, which the fade below accepts.
    visual->setFlipCardLeft(shown[0]);
    visual->setFlipCardRight(shown[1]);
    fadeInAndFlipCard(shown[0], shown[1], opacity1, opacity2);
}

// Lights the cards of the best hand that are already shown, adds missing board cards and, if the
// seat shows no flip cards, reveals its hole cards. With showBest false the loop has nothing to go
// through, so a pair revealed at the end appears at opacity 128.
void TableScreenAnimationManager::playerShowBestHand(PlayerVisualWrapperInterface* visual,
                                                     std::vector<cards::Card> best, bool showBest) {
    if (visual == nullptr) return;
    const BasePlayer* player = visual->getBasePlayer();
    TableScreenInterface* screen = activeScreen();
    if (player == nullptr || player->getSerial() == 0 || screen == nullptr) return;
    bool leftInBest = false;
    bool rightInBest = false;
    const std::vector<cards::Card>& board = table()->board;
    for (const cards::Card c : showBest ? best : std::vector<cards::Card>{}) {
        // The slots are read again on each pass because showTurn, showRiver and showFlop below may
        // have filled some in the pass before.
        const std::array<FlipCard*, 5> shown = boardCards(screen);
        const auto onBoard = std::find(board.begin(), board.end(), c);
        // The position on the board is also the slot number. A best card at board[3] lights slot
        // 3, or brings out the turn if that slot is empty. For a card not on the board the value
        // equals the board size, so it is used only after the end test.
        const auto entry = static_cast<std::size_t>(onBoard - board.begin());
        if (c == player->cardLeft) {
            leftInBest = true;
            if (FlipCard* card = visual->getFlipCardLeft()) card->setOpacity(255);
        } else if (c == player->cardRight) {
            rightInBest = true;
            if (FlipCard* card = visual->getFlipCardRight()) card->setOpacity(255);
        } else if (onBoard != board.end() && entry < 3) {
            if (FlipCard* card = shown[entry]) card->setOpacity(255);
        } else if (onBoard != board.end() && entry < 5) {
            if (FlipCard* card = shown[entry])
                card->setOpacity(255);
            else if (entry == 3)
                showTurn(c, true);
            else
                showRiver(c, true);
        }
        const std::array<FlipCard*, 5> now = boardCards(screen);
        // The flop is laid only as a whole, when the board knows three cards and none of them is
        // shown. It comes after the branches because a missing flop card is not handled there.
        if (board.size() >= 3 && now[0] == nullptr && now[1] == nullptr && now[2] == nullptr)
            showFlop(board[0], board[1], board[2], true);
    }
    // A single flip card is enough to keep the pair as it is; the loop has then only adjusted
    // opacities.
    if (visual->getFlipCardLeft() != nullptr || visual->getFlipCardRight() != nullptr) return;
    // A pair with an unknown card cannot be revealed. Otherwise a hole card in the best hand gets
    // 255 and the other 128, so with only the left one in it the pair is shown at 255 and 128.
    if (player->cardLeft == cards::kHidden || player->cardRight == cards::kHidden) return;
    showShowdownCards(visual, player->cardLeft, player->cardRight, leftInBest ? 255 : 128,
                      rightInBest ? 255 : 128);
}

void TableScreenAnimationManager::highlightShowdownParticipants(BasePlayer* player1, BasePlayer* player2) {
    if (activeScreen() == nullptr) return;
    PlayerVisualWrapperInterface* first = table()->getPlayerVisual(player1);
    PlayerVisualWrapperInterface* second = table()->getPlayerVisual(player2);
    // Both players need a visual, or neither is marked.
    if (first == nullptr || second == nullptr) return;
    for (PlayerVisualWrapperInterface* visual : {first, second}) {
        engine::Sprite* box = visual->getSpriteAvatarBox();
        if (box == nullptr) continue;
        // The box rocks between -0.5 and 0.5 degrees without an end of its own. The targets are
        // absolute angles, so the tilt does not add up over the repeats.
        box->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::RotateTo::create(0.15f, -0.5f), engine::RotateTo::create(0.15f, 0.5f)})));
    }
}
