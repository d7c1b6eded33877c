#pragma once

#include <climits>

#include "engine/Node.h"

namespace engine {

/// A row of a TableView. The table view sets its index while it shows it.
class TableViewCell : public Node {
  public:
    static constexpr unsigned kInvalidIndex = UINT_MAX;

    TableViewCell() = default;
    ENGINE_CREATE_FUNC(TableViewCell)

    unsigned getIdx() const { return m_idx; }
    void setIdx(unsigned idx) { m_idx = idx; }
    /// Forgets the index (the row went back to the reuse queue).
    void reset() { m_idx = kInvalidIndex; }

  protected:
    ~TableViewCell() override = default;

  private:
    unsigned m_idx = kInvalidIndex;
};

}  // namespace engine
