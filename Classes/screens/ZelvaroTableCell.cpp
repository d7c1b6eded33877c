/*
 * Gives list rows their default behaviour: the report hooks are empty, so a tap, removal or
 * addition has no effect until a derived row overrides the matching one. Loading ends in a walk
 * that localises the labels below the row.
 */
#include "screens/ZelvaroTableCell.h"

#include "rest/RestImage.h"

bool ZelvaroTableCell::init() {
    return engine::Layer::init();
}

void ZelvaroTableCell::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) {}
void ZelvaroTableCell::handleTapOnCellAndButton(ZelvaroTableCell*, engine::Ref*) {}
void ZelvaroTableCell::handleTapOnCellAndButton(engine::TableViewCell*, engine::Ref*) {}
void ZelvaroTableCell::handleTapOnCellAndMenuItemImage(ZelvaroTableCell*, engine::MenuItemImage*) {}
void ZelvaroTableCell::handleRemoveCell(engine::TableViewCell*) {}
void ZelvaroTableCell::handleRemoveCell(QelTableView*, engine::TableViewCell*) {}
void ZelvaroTableCell::handleAddCellForCell(engine::TableViewCell*) {}
void ZelvaroTableCell::handleAddCellAtIdxAndCCBIFilename(QelTableView*, engine::TableViewCell*, unsigned,
                                                         const std::string&) {}
void ZelvaroTableCell::scheduledUpdate() {}
void ZelvaroTableCell::fadeTo(unsigned, float) {}

// Null is accepted, and the answer is true either way, so it does not tell the caller whether a
// picture was shown.
bool ZelvaroTableCell::handleRestImageLoaded(RestImage* image) {
    if (image != nullptr) image->setOpacity(255);
    return true;
}

bool ZelvaroTableCell::ccTouchBegan(engine::Touch*, engine::Event*) {
    return false;
}

void ZelvaroTableCell::ccTouchesBegan(const std::set<engine::Touch*>&, engine::Event*) {}

void ZelvaroTableCell::onNodeLoaded() {
    crawlCCObjectsChildrenAndLocalizeLabels(this);
}

// A derived row that overrides this overload must call the base load step itself, or its labels
// stay unlocalised.
void ZelvaroTableCell::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    onNodeLoaded();
}
