#pragma once

#include <cstddef>
#include <string>

#include "controls/QelCCControlDynamicTableViewDataSource.h"

class RestStatusObject;

/// The rows of the rewards list: one per reward of the session's reward list, in its order, and
/// the headline counting the done ones. Main thread.
class DynamicTableDataSourcePlayerReward : public QelCCControlDynamicTableViewDataSource {
  public:
    static constexpr const char* kRowFile = "TableViewCellPlayerReward.ccbi";

    DynamicTableDataSourcePlayerReward() = default;
    ~DynamicTableDataSourcePlayerReward() override;

    /// Every row given up, then one row per reward of the session's list.
    void reinitialize() override;
    /// The localised "_rewardhead_" with the number of done rewards and of all rewards.
    std::string getAchievementsProgressionString() const;
    /// `format` with its first "%s" replaced by `done` and the next one by `all`, as decimal text.
    /// The text is never read as a printf format.
    static std::string fillProgression(std::string format, std::size_t done, std::size_t all);

    /// A row is as tall as its size node.
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    void handleRewardsPacket(RestStatusObject*) {}

    using QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes;
    /// Stores both sizes and appends one row of the second file only.
    void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize, const engine::Size& cellSize,
                                             const std::string& otherFile,
                                             const std::string& firstFile) override;
};
