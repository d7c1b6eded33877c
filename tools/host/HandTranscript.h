#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Transcript.h"
#include "engine/Ref.h"

/// What the player at the table is told of each hand, written as the client's model and screen
/// show it: the host notes the table packets as they arrive (as a screen would observe them) and,
/// after the frame in which the game logic took them in, writes one line per event with the
/// model's names, cards, bets and the screen's pot label. Main thread.
class HandTranscript {
  public:
    explicit HandTranscript(Transcript& transcript);
    ~HandTranscript();
    HandTranscript(const HandTranscript&) = delete;
    HandTranscript& operator=(const HandTranscript&) = delete;

    /// What the client's model holds right after it took in a hand's winners.
    struct Outcome {
        std::uint32_t handId = 0;
        /// Serial and stack of every seat, by seat.
        std::array<std::pair<std::uint32_t, std::uint32_t>, 9> stacks{};
        std::uint32_t pot = 0;
        int winningValue = 0;
        std::vector<int> winningCards;
    };

    void registerAll();
    /// Observes the winners after the game logic does (observers are told in the order they came),
    /// so that the model is read as the win left it. Once the table screen runs its game logic.
    void watchOutcomes();
    void unregisterAll();
    /// Writes the lines of what arrived since the last call. Once per frame, after the frame.
    void report();

    std::uint32_t handId() const { return m_handId; }
    /// Whether the user was dealt into the hand under way (or the last one).
    bool userDealtIn() const { return m_userDealtIn; }
    /// The hands whose winners the client took in since the last call, in order.
    std::vector<Outcome> takeOutcomes() { return std::exchange(m_outcomes, {}); }
    /// Turns the user was given so far (each 54 naming the user).
    int userTurns() const { return m_userTurns; }
    /// Times the user's own turn ran out.
    int userTimeOuts() const { return m_userTimeOuts; }
    /// The stage the client reached last ("flop"), as the server named it.
    const std::string& stage() const { return m_stage; }
    bool stageChanged() { return std::exchange(m_stageChanged, false); }

    /// The info line a stage must show. The screen writes it a few frames after the stage packet,
    /// so it is compared once it shows the expected text or the frames ran out. A wait the next
    /// stage cuts short is written down, not failed: no frame showed that stage's line.
    void awaitInfoLine(std::string stage, std::string expected);
    /// Ends the wait, if any, as the client reaches the given stage.
    void endInfoLineWait(const std::string& stage);
    /// Once per frame with the info line shown: the difference when the wait ran out without the
    /// expected text, empty otherwise.
    std::string checkInfoLine(const std::string& shown);

  private:
    struct Note {
        int type = 0;
        std::uint32_t serial = 0;
        std::uint64_t amount = 0;
        std::string text{};
        std::vector<int> cards{};
        bool hasBet = false;
        std::uint64_t bet = 0;
    };
    void note(Note n) { m_notes.push_back(std::move(n)); }
    void observeHand();
    void observeActions();
    void write(const Note& n);
    void writeAction(const Note& n);
    void writeStage(const Note& n);
    void writeCards(const Note& n);
    static std::string nameOf(std::uint32_t serial);
    static bool isUser(std::uint32_t serial);

    Transcript& m_transcript;
    /// What the observations are registered under.
    engine::RefPtr<engine::Ref> m_target;
    bool m_registered = false;
    std::vector<Note> m_notes;
    std::uint32_t m_handId = 0;
    std::vector<Outcome> m_outcomes;
    int m_userTurns = 0;
    bool m_userDealtIn = false;
    int m_userTimeOuts = 0;
    std::string m_stage;
    bool m_stageChanged = false;
    std::string m_infoStage;
    std::string m_infoExpected;
    int m_infoFramesLeft = 0;
};
