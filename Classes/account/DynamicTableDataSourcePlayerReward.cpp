/*
 * Turns the session's reward list into table rows and builds the headline that counts the done
 * ones. A rebuild gives up the old rows first, then loads, fills, places and appends a cell per
 * reward. Placing a row uses the stored table and cell sizes, so the initialisation has to come
 * before a rebuild. The headline counts from the session's list, not from the rows.
 */
#include "account/DynamicTableDataSourcePlayerReward.h"

#include <algorithm>
#include <vector>

#include "account/PlayerCellReward.h"
#include "engine/TableViewCell.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "social/SocialUi.h"

DynamicTableDataSourcePlayerReward::~DynamicTableDataSourcePlayerReward() {
    SocialUi::giveUpAllRows(*this);
}

void DynamicTableDataSourcePlayerReward::reinitialize() {
    SocialUi::giveUpAllRows(*this);
    // Iterates over a copy, so a change to the session's list while cells are being loaded cannot
    // invalidate the loop.
    const std::vector<RestStructDefinition::Reward> rewards = SessionValues::sharedSessionValues()->rewards;
    for (const auto& reward : rewards) {
        auto* cell = dynamic_cast<PlayerCellReward*>(readCellNode(kRowFile));
        // A reward whose cell cannot be loaded gets no row, and the later ones move up, so row and
        // reward indexes may then differ.
        if (cell == nullptr) continue;
        cell->setNewTitle(reward.name);
        cell->setNewDescription(reward.desc);
        cell->setNewXp(reward.xp);
        cell->setNewChips(reward.chips);
        cell->setNewImage(reward.image);
        cell->setIsDone(reward.done);
        // Placed as every row of the list framework is: sized to the row, centred in the width.
        updateCellPositionForTableProxySizes(cell, getTableSize(), getCellSize());
        (void)insertRow(getCellCount(), cell);
        cell->scheduleOnce([cell](float) { cell->scheduledUpdate(); }, "scheduledUpdate", 0.f);
    }
}

std::string DynamicTableDataSourcePlayerReward::getAchievementsProgressionString() const {
    const auto& rewards = SessionValues::sharedSessionValues()->rewards;
    const auto done = static_cast<std::size_t>(
        std::count_if(rewards.begin(), rewards.end(), [](const auto& reward) { return reward.done; }));
    return fillProgression(qelkit::Loca::getLocalizedString("_rewardhead_"), done, rewards.size());
}

std::string DynamicTableDataSourcePlayerReward::fillProgression(std::string format, std::size_t done,
                                                                std::size_t all) {
    std::size_t from = 0;
    // With "%s of %s", 3 and 12, the first pass gives "3 of %s" and sets `from` to 1; the second
    // gives "3 of 12". Too few placeholders end the loop early.
    for (const std::string& value : {std::to_string(done), std::to_string(all)}) {
        const std::size_t at = format.find("%s", from);
        if (at == std::string::npos) break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

engine::Size DynamicTableDataSourcePlayerReward::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    return SocialUi::rowSize(*this, idx);
}

void DynamicTableDataSourcePlayerReward::initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                                             const engine::Size& cellSize,
                                                                             const std::string&,
                                                                             const std::string& secondFile) {
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    (void)appendCell(secondFile);
}
