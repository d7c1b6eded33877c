/*
 * Ties a popup to the global popup list and to the screen it sits on. Back key and closePopup both
 * go to the parent's handleClosePopupRequest, whose base version shrinks the popup and then
 * removes it; destruction takes it off the list.
 */
#include "screens/ZelvaroPopup.h"

ZelvaroPopup::~ZelvaroPopup() {
    Zelvaro::GameConfiguration::sharedGameConfiguration()->removePopup(this);
}

void ZelvaroPopup::handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) {
    ZelvaroScreen::handleTapOnCellOfTable(cell, table);
}

void ZelvaroPopup::onEnter() {
    // Calling ZelvaroScreen::onEnter here would make the popup the current screen.
    engine::Layer::onEnter();
    setKeypadEnabled(true);
}

void ZelvaroPopup::onExit() {
    setKeypadEnabled(false);
    engine::Layer::onExit();
}

bool ZelvaroPopup::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    engine::Node* child = getNodeAtTouch(touch);
    return child != nullptr && handleTouchBeganForNode(touch, child);
}

void ZelvaroPopup::backButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
}

bool ZelvaroPopup::closePopup(bool removeWithoutParent) {
    // True means the request was accepted; the popup may still be animating out.
    if (ZelvaroScreen* parent = parentScreen()) return parent->handleClosePopupRequest(this);
    if (!removeWithoutParent) return false;
    remove();
    return true;
}

void ZelvaroPopup::remove() {
    removeFromParentAndCleanup(true);
}

void ZelvaroPopup::animateBump() {}

ZelvaroScreen* ZelvaroPopup::parentScreen() const {
    return dynamic_cast<ZelvaroScreen*>(getParent());
}
