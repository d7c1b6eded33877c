/*
 * Starts immediate play at a randomly chosen table. createRandomAffordable reads the table screen,
 * sets the transition up and sends the list request. The reply arrives later in receivedTableList,
 * which narrows the list, draws one choice and ends in either joinTable or reportFailure. The game
 * id stays 0, since the table is not known until then.
 */
#include "table/TableScreenTransitionRandomAffordable.h"

#include <algorithm>
#include <cstdlib>

#include "frame/SessionValues.h"
#include "net/PacketPokerTable.h"
#include "net/TCPCommunication.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/Loca.h"
#include "table/ChipAmounts.h"

TableScreenTransitionRandomAffordable* TableScreenTransitionRandomAffordable::createRandomAffordable(
    float duration, TableScreenTransitionDelegate* delegate) {
    engine::Node* screen = readTableScreen();
    if (screen == nullptr) return nullptr;
    auto* transition = new TableScreenTransitionRandomAffordable();
    if (!transition->initWithTableScreen(duration, screen, 0, delegate)) {
        transition->release();
        return nullptr;
    }
    // The autorelease hands back the reference from new, and the retain leaves the caller one of
    // its own.
    transition->autorelease();
    transition->retain();
    transition->fetchTableList();
    return transition;
}

void TableScreenTransitionRandomAffordable::fetchTableList() {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    // Dropping earlier observers first keeps a repeated fetch from handling one reply twice.
    centre->removeAllObservers(this);
    centre->observe<packetType::TableList>(
        this, [this](PacketPokerTableList* packet) { receivedTableList(packet); });
    TCPCommunication::sharedTCPCommunication()->sendTableSelect("filter");
}

void TableScreenTransitionRandomAffordable::receivedTableList(TCPBasePacket* packet) {
    // Reporting the outcome can make the delegate give up its reference, so this one keeps the
    // object alive until the method returns.
    engine::RefPtr<TableScreenTransitionRandomAffordable> keep(this);
    stopObservingTableList();
    std::vector<Choice> choices;
    // A packet of another type leaves the choices empty and so ends in the failure message.
    if (auto* list = dynamic_cast<PacketPokerTableList*>(packet)) list->createPacketListFromStructs(choices);
    filterAffordableAndUnemptyTables(choices);
    const Choice choice = getRandomGame(choices);
    if (choice.table)
        joinTable(choice);
    else
        reportFailure(getJoinTableErrorMessage());
}

void TableScreenTransitionRandomAffordable::filterAffordableAndUnemptyTables(std::vector<Choice>& choices) {
    const auto chips = static_cast<unsigned long long>(
        ChipAmounts::balanceFromSession(SessionValues::sharedSessionValues()->chips));
    std::erase_if(choices, [chips](const Choice& choice) {
        // The null test must precede the read of the player count. A minimum buy-in equal to the
        // balance stays: with 500 chips, 500 is kept and 501 dropped.
        return choice.minBuyIn > chips || !choice.table ||
               choice.table->get<PacketPokerTable::kHasPlayers>() == 0;
    });
}

TableScreenTransition::Choice TableScreenTransitionRandomAffordable::getRandomGame(
    const std::vector<Choice>& choices) {
    if (choices.empty()) return Choice();
    // lrand48 is never negative, so the remainder is a valid index: a draw of 7 among 3 choices
    // gives index 1.
    return choices[static_cast<std::size_t>(lrand48()) % choices.size()];
}

std::string TableScreenTransitionRandomAffordable::getJoinTableErrorMessage() {
    return qelkit::Loca::getLocalizedString("_playnow not enough money_");
}
