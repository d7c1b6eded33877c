#pragma once

#include "engine/Ref.h"
#include "engine/TableView.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine
class QelCCControlDynamicTableViewDelegate;

/// The app's list view: an engine table view whose taps are reported to the row's content, the
/// current screen, the delegate and every registered popup (see `ccTouchEnded`). It registers for
/// touches at -9 unless another priority is set, without swallowing. A plain data source is owned
/// and deleted with the view; a data source that is an engine object (a screen that is its own
/// data source) never is. Main thread.
class QelTableView : public engine::TableView {
  public:
    static constexpr int kDefaultTouchPriority = -9;

    /// Pending release; null when it cannot be initialised.
    [[nodiscard]] static QelTableView* create(engine::TableViewDataSource* dataSource,
                                              const engine::Size& viewSize,
                                              QelCCControlDynamicTableViewDelegate* delegate);
    /// The same with a row template of (view width, the row proxy's content height).
    [[nodiscard]] static QelTableView* create(engine::TableViewDataSource* dataSource,
                                              const engine::Size& viewSize,
                                              QelCCControlDynamicTableViewDelegate* delegate,
                                              engine::Node* cellProxy);
    [[nodiscard]] bool initWithViewSize(const engine::Size& size, engine::Node* container = nullptr) override;

    QelCCControlDynamicTableViewDelegate* getQelDelegate() const { return m_delegate; }
    /// The row template, or null when made without a row proxy.
    engine::Layer* getCellTemplate() const { return m_cellTemplate.get(); }
    /// False: the creator keeps the data source and deletes it itself.
    void setOwnsDataSource(bool owns) { m_ownsDataSource = owns; }
    bool getOwnsDataSource() const { return m_ownsDataSource; }

    /// Whether the touch lies in (0, 0, width, height) of the view's bounding box, in its space.
    bool isTapped(engine::Touch* touch) const;
    /// Fades every listed row's content to `opacity` in 0.25 s; `flag` changes nothing.
    void setCellsOpacity(float opacity, bool flag);

    virtual void stopAllRequests() {}
    virtual void tableCellWillRecycle(engine::TableView* table, engine::TableViewCell* row) {
        (void)table;
        (void)row;
    }

    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    /// An unmoved tap on a row: the content's own touch end, the current screen's
    /// `handleTapOnCellOfTable`, the delegate's `handleTableCellTouched`, and when the delegate is
    /// a screen other than the current one its two `callbackTapOnTableAndCell`; then the engine's
    /// touch end. The view, the row, its content and an engine-object delegate are held until the
    /// chain ends, so a handler may remove the row, reload the list or close its popup.
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;
    void onEnter() override;
    void onExit() override;

  protected:
    QelTableView() = default;
    ~QelTableView() override;

  private:
    [[nodiscard]] static QelTableView* make(engine::TableViewDataSource* dataSource,
                                            const engine::Size& viewSize,
                                            QelCCControlDynamicTableViewDelegate* delegate,
                                            engine::Node* cellProxy);

    QelCCControlDynamicTableViewDelegate* m_delegate = nullptr;
    engine::RefPtr<engine::Layer> m_cellTemplate;
    bool m_ownsDataSource = true;
};
