/*
 * Turns a hand's packets into transcript lines in two stages. Observers queue a Note for each
 * packet as it arrives, and report() later drains the queue and writes the lines in order, reading
 * names, stakes, board and pot label from the table as it is at that moment. Apart from the queue,
 * watchOutcomes() copies the table model at every win packet for a later comparison. The info line
 * is followed separately: awaitInfoLine() sets what is expected, and checkInfoLine() tests the
 * shown text until it matches or its attempts run out.
 */
#include "HandTranscript.h"

#include "HandCheck.h"
#include "HostTexts.h"
#include "engine/LabelTTF.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "net/PacketMembers.h"
#include "net/TCPNotificationCenter.h"

namespace {

namespace member = packetMember;

/// Frames a stage's info line is given to appear.
constexpr int kInfoLineFrames = 30;

// Has no behaviour of its own; it is the identity under which the handlers are registered, so they
// can be removed by it.
class ObserverTarget : public engine::Ref {};

Table* table() {
    return Table::sharedTable();
}

std::vector<int> cardsOf(const std::vector<wire::u8>& values) {
    return {values.begin(), values.end()};
}

std::string potLabel() {
    TableScreenInterface* screen = Table::getTableScreen();
    engine::LabelTTF* label = screen ? screen->getLabel_pot() : nullptr;
    return label ? "\"" + hostText::escaped(label->getString()) + "\"" : "(none)";
}

// Stages not named here give 0, so their line shows no board.
std::size_t boardSizeAt(const std::string& stage) {
    if (stage == "flop") return 3;
    if (stage == "turn") return 4;
    if (stage == "river" || stage == "end") return 5;
    return 0;
}

}  // namespace

HandTranscript::HandTranscript(Transcript& transcript)
    : m_transcript(transcript), m_target(engine::RefPtr<engine::Ref>::adopt(new ObserverTarget())) {}

// The handlers set up by registerAll() capture this and must not be called once the object is
// gone.
HandTranscript::~HandTranscript() {
    unregisterAll();
}

void HandTranscript::registerAll() {
    // Registering twice would queue each packet twice and double its lines.
    if (m_registered) return;
    m_registered = true;
    observeHand();
    observeActions();
}

void HandTranscript::watchOutcomes() {
    TCPNotificationCenter::sharedNotificationCenter()->observe<packetType::Win>(
        m_target.get(), [this](auto* p) {
            // Everything is copied by value, so the outcome keeps the numbers of this win when the
            // table moves on to the next hand.
            Outcome outcome;
            outcome.handId = p->template get<member::Win::kMember1>();
            const Table* model = table();
            for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
                const BasePlayer* player = model->getPlayerAtSeat(seat);
                outcome.stacks[seat] = {player->getSerial(), player->money};
            }
            outcome.pot = model->bettingStructure.pot;
            outcome.winningValue = model->winningValue;
            for (const cards::Card card : model->winningCards)
                outcome.winningCards.push_back(static_cast<int>(card));
            m_outcomes.push_back(outcome);
        });
}

void HandTranscript::unregisterAll() {
    if (!m_registered) return;
    m_registered = false;
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_target.get());
}

void HandTranscript::observeHand() {
    auto* packets = TCPNotificationCenter::sharedNotificationCenter();
    engine::Ref* target = m_target.get();
    packets->observe<packetType::Start>(target, [this](auto* p) {
        // The amount field is shared: here it carries the hand id, for the dealer a seat, for
        // blinds and raises chips. write() reads it back according to the type.
        note({.type = packetType::Start, .amount = p->template get<member::Start::kHandId>()});
    });
    packets->observe<packetType::InGame>(target, [this](auto* p) {
        Note n{.type = packetType::InGame};
        // The players' serials travel in the cards field, and the InGame case of write() reads
        // them as serials again.
        for (const auto serial : p->template items<member::InGame::kSerials>())
            n.cards.push_back(static_cast<int>(serial));
        note(std::move(n));
    });
    packets->observe<packetType::Dealer>(target, [this](auto* p) {
        note({.type = packetType::Dealer, .amount = p->template get<member::Dealer::kDealerSeat>()});
    });
    packets->observe<packetType::Blind>(target, [this](auto* p) {
        note({.type = packetType::Blind,
              .serial = p->template get<member::Blind::kSerial>(),
              .amount = p->template get<member::Blind::kAmount>()});
    });
    packets->observe<packetType::PlayerCards>(target, [this](auto* p) {
        note({.type = packetType::PlayerCards,
              .serial = p->template get<member::PlayerCards::kSerial>(),
              .cards = cardsOf(p->template items<member::PlayerCards::kCards>())});
    });
    packets->observe<packetType::State>(target, [this](auto* p) {
        note({.type = packetType::State, .text = p->template text<member::State::kPhase>()});
    });
    packets->observe<packetType::Position>(target, [this](auto* p) {
        note({.type = packetType::Position, .serial = p->template get<member::Position::kSerial>()});
    });
    packets->observe<packetType::TimeoutNotice>(target, [this](auto* p) {
        note(
            {.type = packetType::TimeoutNotice, .serial = p->template get<member::TimeoutNotice::kSerial>()});
    });
}

void HandTranscript::observeActions() {
    auto* packets = TCPNotificationCenter::sharedNotificationCenter();
    engine::Ref* target = m_target.get();
    packets->observe<packetType::Fold>(target, [this](auto* p) {
        note({.type = packetType::Fold, .serial = p->template get<member::Fold::kSerial>()});
    });
    packets->observe<packetType::Check>(target, [this](auto* p) {
        note({.type = packetType::Check, .serial = p->template get<member::Check::kSerial>()});
    });
    packets->observe<packetType::Call>(target, [this](auto* p) {
        note({.type = packetType::Call, .serial = p->template get<member::Call::kSerial>()});
    });
    packets->observe<packetType::Raise>(target, [this](auto* p) {
        note({.type = packetType::Raise,
              .serial = p->template get<member::Raise::kSerial>(),
              .amount = p->template get<member::Raise::kAmount>()});
    });
    // The chips after an action give the bet it made.
    packets->observe<packetType::PlayerChips>(target, [this](auto* p) {
        // This packet gets no note of its own; it completes the newest one, provided that is a
        // call, raise or blind by the same player still without a bet. A raise of 40 followed by
        // chips with a bet of 60 reads "raises, putting in 40, bet 60". If report() has emptied
        // the queue in between, the bet is left out.
        const std::uint32_t serial = p->template get<member::PlayerChips::kSerial>();
        if (m_notes.empty()) return;
        Note& last = m_notes.back();
        const bool action =
            last.type == packetType::Call || last.type == packetType::Raise || last.type == packetType::Blind;
        if (action && last.serial == serial && !last.hasBet) {
            last.hasBet = true;
            last.bet = p->template get<member::PlayerChips::kBet>();
        }
    });
}

void HandTranscript::report() {
    // Takes the whole queue and leaves an empty one, so no note is written twice.
    const std::vector<Note> notes = std::exchange(m_notes, {});
    for (const Note& n : notes) write(n);
}

void HandTranscript::write(const Note& n) {
    const Table::BettingStructure& stakes = table()->bettingStructure;
    switch (n.type) {
        case packetType::Start:
            m_handId = static_cast<std::uint32_t>(n.amount);
            // An empty stage marks the time before the first State note; writeCards() relies on it
            // to tell the player's own deal from a showdown.
            m_stage.clear();
            m_transcript.line("hand " + std::to_string(m_handId) + ": table " +
                              std::to_string(table()->tableId) + ", stakes " +
                              std::to_string(stakes.smallBlind) + "/" + std::to_string(stakes.bigBlind));
            return;
        case packetType::InGame: {
            std::string names;
            // Worked out afresh for every hand, so sitting out one hand does not inherit the flag
            // of the one before.
            m_userDealtIn = false;
            for (const int serial : n.cards) {
                names += (names.empty() ? "" : ", ") + nameOf(static_cast<std::uint32_t>(serial));
                if (isUser(static_cast<std::uint32_t>(serial))) m_userDealtIn = true;
            }
            m_transcript.line("- dealt in: " + names + (m_userDealtIn ? "" : " (not the player)"));
            return;
        }
        case packetType::Dealer: {
            const BasePlayer* dealer = table()->getPlayerAtSeat(static_cast<std::uint32_t>(n.amount));
            // With nobody found at the seat the name becomes "?", but the seat number is still
            // written.
            m_transcript.line("- dealer: " + (dealer ? nameOf(dealer->getSerial()) : "?") + " (seat " +
                              std::to_string(n.amount) + ")");
            return;
        }
        case packetType::Blind:
            m_transcript.line("- " + nameOf(n.serial) + " posts a blind of " + std::to_string(n.amount));
            return;
        case packetType::PlayerCards:
            return writeCards(n);
        case packetType::State:
            return writeStage(n);
        case packetType::Position:
            // Writes no line; only the user's own turns are counted.
            if (isUser(n.serial)) ++m_userTurns;
            return;
        case packetType::TimeoutNotice:
            // The count is for the user alone, while the line is written for whichever player
            // timed out.
            if (isUser(n.serial)) ++m_userTimeOuts;
            m_transcript.line("- " + nameOf(n.serial) + " let the turn run out and sits out");
            return;
        default:
            return writeAction(n);
    }
}

void HandTranscript::writeAction(const Note& n) {
    std::string what;
    switch (n.type) {
        case packetType::Fold:
            what = "folds";
            break;
        case packetType::Check:
            what = "checks";
            break;
        case packetType::Call:
            what = "calls";
            break;
        case packetType::Raise:
            // The amount is what the raise puts in, the call included.
            what = "raises, putting in " + std::to_string(n.amount);
            break;
        default:
            return;
    }
    // Set only if the chips packet came directly after the action; folds and checks never get it.
    if (n.hasBet) what += ", bet " + std::to_string(n.bet);
    m_transcript.line("- " + nameOf(n.serial) + " " + what);
}

void HandTranscript::writeStage(const Note& n) {
    m_stage = n.text;
    m_stageChanged = true;
    const std::vector<cards::Card>& board = table()->board;
    std::vector<int> shown;
    // The table may already be further on when the note is written. If flop and turn arrive before
    // one report, the board has four cards, yet the flop line shows three; the size test covers a
    // board shorter than its stage.
    for (std::size_t i = 0; i < boardSizeAt(n.text) && i < board.size(); ++i) shown.push_back(board[i]);
    std::string line = "- " + hostText::escaped(n.text);
    if (!shown.empty()) line += ": board " + hostText::cards(shown);
    m_transcript.line(line + "; pot label " + potLabel());
}

void HandTranscript::writeCards(const Note& n) {
    bool known = !n.cards.empty();
    // Cards count as known only if there is at least one and each lies in 0 to 51; otherwise no
    // line is written, so a hand dealt face down leaves no trace.
    for (const int card : n.cards) known = known && card >= 0 && card <= 51;
    if (!known) return;
    // The user's cards are the deal only while no stage has been written; after that, they are
    // shown like anyone else's.
    if (isUser(n.serial) && m_stage.empty()) {
        m_transcript.line("- the player's cards: " + hostText::cards(n.cards));
        return;
    }
    m_transcript.line("- " + nameOf(n.serial) + " shows " + hostText::cards(n.cards));
}

void HandTranscript::endInfoLineWait(const std::string& stage) {
    // Frames left over mean the earlier expectation was neither met nor reported, so it is
    // recorded before being dropped. Zero means nothing is awaited.
    if (m_infoFramesLeft > 0)
        m_transcript.line("- info line at the " + hostText::escaped(m_infoStage) + " not shown before the " +
                          hostText::escaped(stage));
    m_infoFramesLeft = 0;
}

void HandTranscript::awaitInfoLine(std::string stage, std::string expected) {
    // Must come first: it reports under the old m_infoStage, and it needs the new stage's name
    // before that is moved away.
    endInfoLineWait(stage);
    m_infoStage = std::move(stage);
    m_infoExpected = std::move(expected);
    m_infoFramesLeft = kInfoLineFrames;
}

std::string HandTranscript::checkInfoLine(const std::string& shown) {
    if (m_infoFramesLeft == 0) return {};
    const std::string difference = HandCheck::infoLineDifference(m_infoStage, shown, m_infoExpected);
    // A match ends the wait at once, without using up a frame. A mismatch is held back while
    // frames remain: with 30 given, the first 29 return empty and the 30th is written and
    // returned. An empty result can therefore mean a match, no wait, or a wait still running.
    if (!difference.empty() && --m_infoFramesLeft > 0) return {};
    m_infoFramesLeft = 0;
    m_transcript.line("- info line at the " + hostText::escaped(m_infoStage) + " \"" +
                      hostText::escaped(shown) + "\"; the simulator reads \"" +
                      hostText::escaped(m_infoExpected) + "\"");
    return difference;
}

std::string HandTranscript::nameOf(std::uint32_t serial) {
    // Serial 0 is nobody and is not looked up. A player who is not found or has no name yet
    // appears by number, such as "player 7".
    const BasePlayer* player = serial == 0 ? nullptr : table()->getPlayer(serial);
    if (player == nullptr || player->getName().empty()) return "player " + std::to_string(serial);
    return hostText::escaped(player->getName());
}

bool HandTranscript::isUser(std::uint32_t serial) {
    // Without the test for 0, an empty serial would pass for the user whenever the session's id is
    // 0 too.
    return serial != 0 && serial == SessionValues::sharedSessionValues()->userId;
}
