/*
 * Replaces the table's animations with text: each operation formats its arguments into one line,
 * appends it to a log owned by someone else and returns at once, without moving any node. Visuals
 * go through the naming function passed to the constructor, while players are written by seat
 * index and times in a short number format. As the log may be shared with other recorders, its
 * lines show how animations interleave with their calls.
 */
#pragma once

#include "game/BasePlayer.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/TableScreenAnimationManagerInterface.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zelvaro::test {

/// An animation manager that writes each call, with its arguments, to a shared log as
/// "anim <operation> <arguments>". Seat visuals are written as "seat<key>" (the key the naming
/// function gives), players as their seat index, either as "none" when null.
class RecordingAnimationManager : public TableScreenAnimationManagerInterface {
  public:
    using VisualNamer = std::function<std::string(const PlayerVisualWrapperInterface*)>;

    // The log is not owned and must outlive the manager. The namer must be callable and must
    // accept null, because operations pass their visual on unchecked.
    RecordingAnimationManager(std::vector<std::string>* log, VisualNamer namer)
        : m_log(log), m_namer(std::move(namer)) {}

    // Only the number of visuals is logged, not which ones. Nine visuals turned by two steps give
    // "anim rotateSeatsClockwise 9 2".
    void rotateSeatsClockwise(std::map<int, PlayerVisualWrapperInterface*> visuals,
                              std::uint8_t steps) override {
        record("rotateSeatsClockwise " + std::to_string(visuals.size()) + " " + std::to_string(steps));
    }
    void cleanupPlayerFrame(PlayerVisualWrapperInterface* visual) override {
        record("cleanupPlayerFrame " + m_namer(visual));
    }
    // The amount is signed, so a negative one shows up with its minus sign.
    void playerPlaceBet(PlayerVisualWrapperInterface* visual, std::int32_t amount) override {
        record("playerPlaceBet " + m_namer(visual) + " " + std::to_string(amount));
    }
    void playerMoveBetToPot(PlayerVisualWrapperInterface* visual, std::int32_t amount) override {
        record("playerMoveBetToPot " + m_namer(visual) + " " + std::to_string(amount));
    }
    void playerWinsPot(PlayerVisualWrapperInterface* visual, std::int32_t amount) override {
        record("playerWinsPot " + m_namer(visual) + " " + std::to_string(amount));
    }
    void foldPlayerCards(PlayerVisualWrapperInterface* visual) override {
        record("foldPlayerCards " + m_namer(visual));
    }
    void hideAnimatedPlayerFrames() override { record("hideAnimatedPlayerFrames"); }
    void highlightWinner(BasePlayer* player) override { record("highlightWinner " + seatOf(player)); }
    // With a turn time of 15, seat 3 and 2.5 elapsed, the line is "anim runTurnCountdownAnimation
    // 15 seat3 2.50".
    void runTurnCountdownAnimation(float turnTime, PlayerVisualWrapperInterface* visual,
                                   float elapsed) override {
        record("runTurnCountdownAnimation " + number(turnTime) + " " + m_namer(visual) + " " +
               number(elapsed));
    }
    // The giver comes before the receiver, and the item is reduced to its id.
    void animateGift(PlayerVisualWrapperInterface* from, PlayerVisualWrapperInterface* to,
                     RestStructDefinition::ShopItem item) override {
        record("animateGift " + m_namer(from) + " " + m_namer(to) + " " + std::to_string(item.id));
    }
    void animateGiftToAll(PlayerVisualWrapperInterface* from, RestStructDefinition::ShopItem item) override {
        record("animateGiftToAll " + m_namer(from) + " " + std::to_string(item.id));
    }
    void removeFlipCardsCommunity() override { record("removeFlipCardsCommunity"); }
    void removeFlipCardsOfCompetingPlayers() override { record("removeFlipCardsOfCompetingPlayers"); }
    // Logs the call whatever the outcome, then returns the result chosen by the test, so both
    // branches of a caller can be driven.
    bool passDealerButtonToPlayer(BasePlayer* player) override {
        record("passDealerButtonToPlayer " + seatOf(player));
        return passDealerButtonResult;
    }
    // One line covers the whole deal: dealer, then players in the order given, then duration.
    // Dealer 4 with players 5, 0 and 4 over half a second gives "anim handOutCards 4 5 0 4 0.50".
    // With no players, the duration follows the dealer directly.
    void handOutCards(BasePlayer* dealer, std::vector<BasePlayer*> players, float duration) override {
        std::string text = "handOutCards " + seatOf(dealer);
        for (const BasePlayer* p : players) text += " " + seatOf(p);
        record(text + " " + number(duration));
    }
    void highlightCurrentDealerButton() override { record("highlightCurrentDealerButton"); }
    // The node is ignored. A null card is logged as "none" and still stored, so flipped has one
    // entry for each call.
    void flipCard(engine::Node*, FlipCard* card) override {
        record(std::string("flipCard ") + (card ? "card" : "none"));
        flipped.push_back(card);
    }
    void showFlop(cards::Card card1, cards::Card card2, cards::Card card3, bool faceDown) override {
        record("showFlop " + std::to_string(card1) + " " + std::to_string(card2) + " " +
               std::to_string(card3) + (faceDown ? " true" : " false"));
    }
    void showTurn(cards::Card card, bool faceDown) override {
        record("showTurn " + std::to_string(card) + (faceDown ? " true" : " false"));
    }
    void showRiver(cards::Card card, bool faceDown) override {
        record("showRiver " + std::to_string(card) + (faceDown ? " true" : " false"));
    }
    // The number of cards may vary, so the flag goes last, after however many there are.
    void playerShowBestHand(PlayerVisualWrapperInterface* visual, std::vector<cards::Card> best,
                            bool showBest) override {
        std::string text = "playerShowBestHand " + m_namer(visual);
        for (const cards::Card card : best) text += " " + std::to_string(card);
        record(text + (showBest ? " true" : " false"));
    }

    bool passDealerButtonResult = true;
    /// The cards given to `flipCard`, in call order.
    std::vector<FlipCard*> flipped;

  private:
    // Gives the bare index, "3" rather than "seat3", which tells player arguments from visuals in
    // a line.
    static std::string seatOf(const BasePlayer* p) { return p ? std::to_string(p->seatIndex) : "none"; }
    // Whole numbers as such, others with two decimals: the log stays readable and exact enough.
    static std::string number(float value) {
        // Dropping the fraction and comparing finds whole numbers: 15 stays "15", while 2.5
        // becomes 2, differs and is printed as "2.50". The value must fit the integer type. A tiny
        // fraction such as 0.004 prints as "0.00", distinct from a true zero's "0".
        const auto whole = static_cast<long long>(value);
        if (static_cast<float>(whole) == value) return std::to_string(whole);
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
        return text;
    }
    // The prefix separates these lines from those of seats and screen in a shared log.
    void record(const std::string& text) { m_log->push_back("anim " + text); }

    std::vector<std::string>* m_log;
    VisualNamer m_namer;
};

}  // namespace zelvaro::test
