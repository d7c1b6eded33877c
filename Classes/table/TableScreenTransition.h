#pragma once

#include <string>
#include <vector>

#include "engine/TransitionScene.h"
#include "net/PacketPokerTableList.h"

class TableScreenTransitionDelegate;
class TCPBasePacket;

/// The way into a table: a cross-fade into a new table screen read from "Table.ccbi", shown only
/// once the table to join is known. It asks the game server for the table list, picks the table
/// with its game id, writes the table's id and stakes into the table model and the session and
/// tells its delegate, which shows it and joins (or is told that no table fits). Main thread.
class TableScreenTransition : public engine::TransitionCrossFade {
  public:
    using Choice = PacketPokerTableList::tableBettingStructure;
    static constexpr const char* kTableScreenFile = "Table.ccbi";

    /// A transition of `duration` seconds to the table with that id; the caller owns one
    /// reference (the delegate gives it up when told). Null when "Table.ccbi" cannot be read.
    [[nodiscard]] static TableScreenTransition* create(float duration, unsigned gameId,
                                                       TableScreenTransitionDelegate* delegate);
    /// A transition into a new scene holding the given table screen; no list is asked for.
    [[nodiscard]] static TableScreenTransition* create(float duration, engine::Node* tableScreen,
                                                       TableScreenTransitionDelegate* delegate);

    unsigned getGameId() const { return m_gameId; }
    TableScreenTransitionDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(TableScreenTransitionDelegate* delegate) { m_delegate = delegate; }
    /// The table screen the transition leads to (the root read from "Table.ccbi").
    engine::Node* getTableScreen() const;

    /// Observes the table list (packet 74) alone and asks for it with the filter "filter".
    void fetchTableList();
    void receivedTableList(TCPBasePacket* packet);
    /// The first choice whose table has that id; an empty choice (no table) when none has.
    static Choice getGame(unsigned gameId, const std::vector<Choice>& choices);
    /// Writes the choice into the table model and the session and reports success, or reports
    /// "_tablejoin unknown table_" for an empty choice.
    void joinTable(const Choice& choice);
    static std::string getJoinTableErrorMessage();

    void onEnter() override;

  protected:
    TableScreenTransition() = default;
    /// A transition that never ran cleans its unshown table screen up, so the screen lets go of
    /// its pictures and observers instead of living on unseen.
    ~TableScreenTransition() override;

    [[nodiscard]] bool initWithTableScreen(float duration, engine::Node* tableScreen, unsigned gameId,
                                           TableScreenTransitionDelegate* delegate);
    /// Reads "Table.ccbi" without making it the current screen; null when it cannot be read.
    static engine::Node* readTableScreen();
    void stopObservingTableList();
    void reportFailure(const std::string& message);

  private:
    unsigned m_gameId = 0;
    TableScreenTransitionDelegate* m_delegate = nullptr;
    bool m_entered = false;
};
