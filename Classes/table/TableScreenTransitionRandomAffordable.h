#pragma once

#include "table/TableScreenTransition.h"

/// The transition of immediate play: it picks at random one table that the user can afford and
/// at which somebody plays. Its list steps take the place of the base's (they are not virtual).
class TableScreenTransitionRandomAffordable : public TableScreenTransition {
  public:
    [[nodiscard]] static TableScreenTransitionRandomAffordable* createRandomAffordable(
        float duration, TableScreenTransitionDelegate* delegate);

    void fetchTableList();
    void receivedTableList(TCPBasePacket* packet);
    /// Drops, in order, every choice above the user's chips or without players.
    static void filterAffordableAndUnemptyTables(std::vector<Choice>& choices);
    /// The choice at lrand48() modulo the count; an empty choice for an empty list.
    static Choice getRandomGame(const std::vector<Choice>& choices);
    static std::string getJoinTableErrorMessage();

  protected:
    TableScreenTransitionRandomAffordable() = default;
    ~TableScreenTransitionRandomAffordable() override = default;
};
