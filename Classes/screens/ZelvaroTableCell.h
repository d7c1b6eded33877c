#pragma once

#include <string>

#include "engine/IMEDelegate.h"
#include "engine/NodeLoaderListener.h"
#include "screens/ZelvaroObject.h"

namespace engine {
class MenuItemImage;
class TableViewCell;
}  // namespace engine
class QelTableView;
class ZelvaroScreen;

/// The base of the content node of every list row: a scene object that remembers the screen that
/// was current when the row was read (it reports to it) and the list row that holds it, and offers
/// the hooks through which rows report taps, removals and additions. It claims no touch: the list
/// handles the row's taps. Main thread.
class ZelvaroTableCell : public ZelvaroObject, public engine::IMEDelegate, public engine::NodeLoaderListener {
  public:
    bool init() override;

    ZelvaroScreen* getOwnerScreen() const { return m_ownerScreen; }
    void setOwnerScreen(ZelvaroScreen* screen) { m_ownerScreen = screen; }
    /// The list row that holds this content, set by the data source; not owned.
    engine::TableViewCell* getTableViewCell() const { return m_tableViewCell; }
    void setTableViewCell(engine::TableViewCell* row) { m_tableViewCell = row; }

    virtual void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table);
    virtual void handleTapOnCellAndButton(ZelvaroTableCell* cell, engine::Ref* button);
    virtual void handleTapOnCellAndButton(engine::TableViewCell* row, engine::Ref* button);
    virtual void handleTapOnCellAndMenuItemImage(ZelvaroTableCell* cell, engine::MenuItemImage* item);
    virtual void handleRemoveCell(engine::TableViewCell* row);
    virtual void handleRemoveCell(QelTableView* table, engine::TableViewCell* row);
    virtual void handleAddCellForCell(engine::TableViewCell* row);
    virtual void handleAddCellAtIdxAndCCBIFilename(QelTableView* table, engine::TableViewCell* row,
                                                   unsigned index, const std::string& file);
    virtual void scheduledUpdate();
    /// Rows that can fade override it.
    virtual void fadeTo(unsigned opacity, float seconds);

    /// A row's remote picture shows fully once loaded.
    bool handleRestImageLoaded(RestImage* image) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchesBegan(const std::set<engine::Touch*>& touches, engine::Event* event) override;

    /// The base load step: the localisation walk on the row.
    void onNodeLoaded();
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ZelvaroTableCell() = default;
    ~ZelvaroTableCell() override = default;

  private:
    ZelvaroScreen* m_ownerScreen = nullptr;
    engine::TableViewCell* m_tableViewCell = nullptr;
};
