/*
 * Gives a list's delegate do-nothing answers to row events, plus one tap handler that does real
 * work: it unwraps the tapped row to its content cell and passes that cell, with its table, first
 * to the current screen and then to the popups.
 */
#include "controls/QelCCControlDynamicTableViewDelegate.h"

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "engine/TableViewCell.h"
#include "frame/GameConfiguration.h"
#include "screens/ZelvaroScreen.h"
#include "screens/ZelvaroTableCell.h"

void QelCCControlDynamicTableViewDelegate::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
void QelCCControlDynamicTableViewDelegate::tableCellHighlight(engine::TableView*, engine::TableViewCell*) {}
void QelCCControlDynamicTableViewDelegate::tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) {}
void QelCCControlDynamicTableViewDelegate::tableCellWillRecycle(engine::TableView*, engine::TableViewCell*) {}
void QelCCControlDynamicTableViewDelegate::handleTableCellTouched(QelTableView*, engine::TableViewCell*,
                                                                  engine::Touch*) {}
void QelCCControlDynamicTableViewDelegate::callbackTapOnTableAndCell(engine::Touch*, QelTableView*,
                                                                     engine::TableViewCell*) {}

void QelCCControlDynamicTableViewDelegate::callbackTapOnTableAndCell(QelTableView* table,
                                                                     engine::TableViewCell* row) {
    if (row == nullptr) return;
    // The cast gives null both for a row with no child under this tag and for a child of another
    // type, so either ends the tap here.
    auto* cell = dynamic_cast<ZelvaroTableCell*>(row->getChildByTag(CELL_CONTENT_NODE_TAG));
    if (cell == nullptr) return;
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // When the current screen is not of this type the screen step is skipped, yet the popups still
    // hear of the tap.
    if (auto* screen = dynamic_cast<ZelvaroScreen*>(configuration->getCurrentScreen()))
        screen->handleTapOnCellOfTable(cell, table);
    configuration->broadcastPopup_HandleTapOnCellOfTable(cell, table);
}
