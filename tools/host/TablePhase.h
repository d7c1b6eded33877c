#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "HandTranscript.h"
#include "HostTouches.h"
#include "SessionScript.h"
#include "TablePolicy.h"
#include "Transcript.h"

class QelCCControlSlider;
class TableScreen;
class TableButton;
namespace gamesim {
class GameServerSimulator;
struct HandRecord;
}  // namespace gamesim

/// The host's table phase, from the lobby's choice of a cash table of the dealing simulator: the
/// table transition and the join, then the player taps an empty seat and buys in through the
/// add-chips popup, plays the hands by touches on the table's buttons (found by their scene-file
/// members) with a seeded policy, and leaves through the pause menu. Each hand is written down as the client
/// shows it and checked against the simulator's record. Main thread.
class TablePhase {
  public:
    struct Settings {
        /// 0: a table at random that the player can afford.
        unsigned table = 1;
        int hands = 5;
        std::uint64_t seed = 1;
    };

    TablePhase(SessionScript& script, Transcript& transcript, gamesim::GameServerSimulator& server,
               Settings settings);

    /// The steps of the phase, in this order: the table entered and joined, a seat bought in, the
    /// hands, the table left.
    void addEntry();
    void addSeat();
    void addHands();
    void addLeave();
    /// What every frame at the table does: the next touch, the transcript, message boxes and the
    /// add-chips popup the client opens. Steps added between the hands and the leave call it each frame.
    void tick();
    /// The finger every table step taps with.
    HostTouches& touches() { return m_touches; }
    /// Called every frame of the hands; while it answers true the hands go on past their number.
    void setDuringHands(std::function<bool()> hook) { m_duringHands = std::move(hook); }
    /// The first difference of a failed hand check (empty while every hand passed).
    const std::string& firstDifference() const { return m_firstDifference; }
    int handsPlayed() const { return m_handsPlayed; }
    void stop() { m_hands.unregisterAll(); }

  private:
    enum class RaiseStep { None, Opening, Dragging, Confirming };

    void enterTable();
    SessionScript::Status tableShown();
    SessionScript::Status seatAndBuyIn();
    SessionScript::Status playHands();
    void beginLeaving();
    SessionScript::Status leaving();

    void dismissMessageBoxes();
    void confirmAddChips();
    void checkEndedHands();
    void reportHand(const gamesim::HandRecord& hand, const HandTranscript::Outcome& outcome);
    void checkInfoLine();
    void actOnTurn();
    /// Whether the buttons show this turn's looks (counts the frames of the turn).
    bool turnLooksShown();
    void setToggleNowAndThen();
    void keepPlaying();
    void continueRaise();
    void dragSlider(QelCCControlSlider* slider);
    /// Writes what the slider shows and taps the raise button the second time.
    void confirmRaise(TableScreen* screen);
    /// Once the game server has the player's action: whether it is the raise the slider showed.
    void checkRaiseSent();
    /// Writes the difference down and fails the run with it (unless an earlier one did).
    void raiseFails(const std::string& difference);
    [[nodiscard]] bool tapMember(const std::string& member);
    [[nodiscard]] bool tapButton(int kind);
    bool buttonUsable(int kind) const;

    static TableScreen* tableScreen();

    SessionScript& m_script;
    Transcript& m_transcript;
    gamesim::GameServerSimulator& m_server;
    Settings m_settings;
    TablePolicy m_policy;
    HostTouches m_touches;
    HandTranscript m_hands;

    std::size_t m_handRecordsSeen = 0;
    std::size_t m_eventsAtLeave = 0;
    bool m_joined = false;
    std::uint32_t m_replayedHand = 0;
    bool m_seatTapped = false;
    std::uint32_t m_tappedSeat = 0;
    int m_handsPlayed = 0;
    int m_handsChecked = 0;
    int m_sidePots = 0;
    std::string m_firstDifference;
    std::set<const void*> m_dismissed;
    const void* m_confirmedPopup = nullptr;
    int m_turnsSeen = 0;
    bool m_acted = false;
    int m_turnFrames = 0;
    int m_settledFrames = 0;
    RaiseStep m_raise = RaiseStep::None;
    float m_raiseSlider = 0.f;
    int m_raiseFrames = 0;
    /// The raise the slider showed when the raise button was tapped the second time.
    std::int32_t m_raiseShown = 0;
    std::size_t m_eventsAtRaise = 0;
    std::uint32_t m_toggleHand = 0;
    std::uint32_t m_toggleAsked = 0;
    bool m_letRunOut = false;
    bool m_timedOut = false;
    int m_timeOutsSeen = 0;
    bool m_keepPlayingTapped = false;
    bool m_pauseMenuTapped = false;
    bool m_leaveTapped = false;
    int m_leaveFrames = 0;
    std::function<bool()> m_duringHands;
};
