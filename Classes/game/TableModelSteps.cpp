/*
 * Forwards the screen's table steps to the shared Table and keeps no state; the two steps the
 * model has no part in are empty.
 */
#include "game/TableModelSteps.h"

#include "game/Table.h"

void TableModelSteps::standUp() {
    Table::sharedTable()->standUp();
}

unsigned TableModelSteps::minimumBuyIn() const {
    return Table::sharedTable()->bettingStructure.minBuyIn;
}

void TableModelSteps::clear() {
    Table::sharedTable()->clear();
}

void TableModelSteps::startTransition(float, unsigned, TableScreenTransitionDelegate*) {}

void TableModelSteps::goToTourney() {}

void TableModelSteps::join() {
    Table::sharedTable()->join();
}
