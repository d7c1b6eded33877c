/*
 * Turns the game's callbacks into lines of text, so that a test can compare a whole sequence of
 * events with a list of strings. Each override formats its arguments and passes the text to
 * record(), which puts the tag in front, appends the line to the caller's vector and then calls
 * the optional hook. When handlers are given the same vector, the order of its lines shows which
 * of them was told first.
 */
#pragma once

#include "game/BasePlayer.h"
#include "game/GameEventHandler.h"

#include <functional>
#include <string>
#include <vector>

namespace zelvaro::test {

/// A listener that writes each event it is told, with its arguments, to a shared log as
/// "<tag> <event> <arguments>". Players are written as their seat index.
class RecordingGameEventHandler : public GameEventHandler {
  public:
    // The log stays the caller's: it must not be null, since record() uses it unchecked, and it
    // must outlive the handler.
    RecordingGameEventHandler(std::string tag, std::vector<std::string>* log)
        : m_tag(std::move(tag)), m_log(log) {}

    void gameStateChanged(gameState::GameState state) override {
        // Enum values are written as their numbers, so renumbering the enum changes the lines a
        // test has to expect.
        record("gameState " + std::to_string(state));
    }
    void gameStateInforamtionReceived(gameStateInformation::GameStateInformation information) override {
        record("information " + std::to_string(information));
    }
    void localPlayerStateChanged(playerState::PlayerState state) override {
        record("localState " + std::to_string(state));
    }
    void playerSatDown(BasePlayer* p, std::uint32_t seat) override {
        record("satDown " + seatOf(p) + " " + std::to_string(seat));
    }
    void playerLeavesSeat(BasePlayer* p, std::uint32_t seat) override {
        record("leavesSeat " + seatOf(p) + " " + std::to_string(seat));
    }
    void playerCalled(BasePlayer* p) override { record("called " + seatOf(p)); }
    void playerChecked(BasePlayer* p) override { record("checked " + seatOf(p)); }
    void playerRaised(BasePlayer* p, std::uint32_t amount) override {
        record("raised " + seatOf(p) + " " + std::to_string(amount));
    }
    void playerFolded(BasePlayer* p) override { record("folded " + seatOf(p)); }
    // Seat 2 showing cards 10 and 11 with `value` true gives "showdown 2 10 11 true"; with no
    // cards it is "showdown 2 true".
    void playerEndedShowdownWithCards(BasePlayer* p, std::vector<cards::Card> shown, bool value) override {
        std::string text = "showdown " + seatOf(p);
        for (const cards::Card card : shown) text += " " + std::to_string(card);
        record(text + (value ? " true" : " false"));
        shown.clear();  // a copy of its own: the next listener still gets every card
    }
    void playersWins(std::vector<BasePlayer*>& winners) override {
        std::string text = "wins";
        for (BasePlayer* p : winners) text += " " + seatOf(p);
        record(text);
    }
    void playerWinsPot(BasePlayer* p, std::uint32_t amount) override {
        record("winsPot " + seatOf(p) + " " + std::to_string(amount));
    }
    void playerPayedBlind(BasePlayer* p, std::uint32_t amount, std::uint32_t dead) override {
        record("blind " + seatOf(p) + " " + std::to_string(amount) + " " + std::to_string(dead));
    }
    void playerPlacedBet(BasePlayer* p, std::uint32_t amount) override {
        record("bet " + seatOf(p) + " " + std::to_string(amount));
    }
    void playerBecomesDealer(BasePlayer* p) override { record("dealer " + seatOf(p)); }
    void playersTurnStarted(BasePlayer* p) override { record("turnStarted " + seatOf(p)); }
    void playersTurnCancelled(BasePlayer* p) override { record("turnCancelled " + seatOf(p)); }
    void handOutCard() override { record("handOutCard"); }
    void gameEnded() override { record("gameEnded"); }
    void localPlayerSitsOutDueToidle() override { record("sitsOutIdle"); }
    void localPlayersTimerGoesRed() override { record("timerRed"); }

    /// Called after each record, so a test can read the model as this listener sees it.
    std::function<void(const std::string& line)> onRecord;

  private:
    // The index is read at the moment of the event, not when the player was first seen.
    static std::string seatOf(const BasePlayer* p) { return p ? std::to_string(p->seatIndex) : "none"; }
    // The line is in the log before the hook runs. The hook's reference points into the vector, so
    // it holds only until the log next grows; a hook that sets off further events needs a copy
    // first.
    void record(const std::string& text) {
        m_log->push_back(m_tag + " " + text);
        if (onRecord) onRecord(m_log->back());
    }

    std::string m_tag;
    std::vector<std::string>* m_log;
};

}  // namespace zelvaro::test
