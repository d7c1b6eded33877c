/*
 * Passes a touched settings row on to the settings screen, provided that screen is the current
 * one.
 */
#include "account/DynamicTableDelegateSettingsScreen.h"

#include "account/SettingsScreen.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "engine/TableViewCell.h"
#include "frame/GameConfiguration.h"

void DynamicTableDelegateSettingsScreen::handleTableCellTouched(QelTableView* table,
                                                                engine::TableViewCell* row, engine::Touch*) {
    // A row without its content node has nothing to act on, so the touch ends here.
    if (row == nullptr || row->getChildByTag(CELL_CONTENT_NODE_TAG) == nullptr) return;
    if (auto* screen = dynamic_cast<SettingsScreen*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen()))
        screen->handleTapOnCellOfTable(static_cast<engine::Node*>(row), table);
}
