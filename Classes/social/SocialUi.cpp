/*
 * Gathers helpers shared by the social screens and their rows: finding the current screen or a
 * row's list, avatar pictures, message boxes and the handling of table rows. The message helpers
 * build on each other, with `showReplyMessageBox` choosing between `showFailureBox` and `showBox`,
 * and all end at the current screen. They keep no state, and without a current screen no box is
 * shown.
 */
#include "social/SocialUi.h"

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "frame/BuildSettings.h"
#include "frame/GameConfiguration.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "rest/RestImage.h"
#include "screens/ZelvaroScreen.h"
#include "screens/ZelvaroTableCell.h"
#include "social/FriendsAndGiftsScreen.h"

namespace SocialUi {

// Null when there is no current screen or it is of another type, so callers have to check.
ZelvaroScreen* currentScreen() {
    return dynamic_cast<ZelvaroScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
}

// Walks up from the row and takes the nearest enclosing list. A row not yet placed in a list falls
// back on its owner screen's list for `tab`; with any other owner the result is null.
QelTableView* listViewOf(ZelvaroTableCell* cell, FriendsAndGiftsTab::type tab) {
    if (cell == nullptr) return nullptr;
    for (engine::Node* node = cell->getParent(); node != nullptr; node = node->getParent())
        if (auto* view = dynamic_cast<QelTableView*>(node)) return view;
    auto* owner = dynamic_cast<FriendsAndGiftsScreen*>(cell->getOwnerScreen());
    return owner != nullptr ? owner->getTableView(tab) : nullptr;
}

std::string avatarThumbnailBase() {
    return BuildSettings::sharedBuildSettings().getAvatarThumbnailBase();
}

// Player 42 gives "42.png".
std::string avatarThumbnailPath(int playerId) {
    return std::to_string(playerId) + ".png";
}

// On success the placeholder is removed and may be freed, so the caller must drop its pointer. On
// failure the placeholder stays in place, though its z-order is already 99 if the creation was
// tried.
RestImage* replacePlaceholderWithPicture(engine::Sprite* placeholder, RestImageDelegate* delegate) {
    if (placeholder == nullptr || placeholder->getParent() == nullptr) return nullptr;
    placeholder->setZOrder(99);
    RestImage* picture = RestImage::createWithImageProxyAndCallbackTarget(placeholder, delegate);
    if (picture == nullptr) return nullptr;
    // The picture is added while the placeholder is still attached, since its parent can't be
    // reached after the removal.
    placeholder->getParent()->addChild(picture);
    placeholder->removeFromParentAndCleanup(true);
    return picture;
}

// Only the title is a localisation key; `text` is shown as given.
void showBox(const char* titleKey, const std::string& text) {
    ZelvaroScreen* screen = currentScreen();
    if (screen == nullptr) return;
    (void)screen->showMessageBoxPopup(qelkit::Loca::getLocalizedString(titleKey), text,
                                      qelkit::Loca::getLocalizedString("_dismiss_"));
}

void showFailureBox(const char* titleKey, const RestStatusObject* result) {
    // A missing result and code 0 both count as no connection, and `titleKey` is then unused. Any
    // other code shows the server's message under that title.
    if (result == nullptr || result->error.code == 0) {
        ZelvaroScreen* screen = currentScreen();
        if (screen == nullptr) return;
        (void)screen->showMessageBoxPopup(qelkit::Loca::getLocalizedString("_noconnectionhead_"),
                                          qelkit::Loca::getLocalizedString("_noconnectiontxt_"),
                                          qelkit::Loca::getLocalizedString("_dismiss_"));
        return;
    }
    showBox(titleKey, result->error.message);
}

// A null result isn't treated as a failure here: it shows the title with an empty text. A failed
// one with code 0 gets the no-connection box, and a success shows its message.
void showReplyMessageBox(const char* titleKey, const RestStatusObject* result) {
    if (result != nullptr && !result->success) {
        showFailureBox(titleKey, result);
        return;
    }
    showBox(titleKey, result != nullptr ? result->error.message : std::string());
}

// A row without an owner screen is allowed. With an owner, it must be the friends and gifts screen
// with `tab` open, so a row of a tab that has been left is refused.
bool ownerAllows(const ZelvaroTableCell* cell, FriendsAndGiftsTab::type tab) {
    if (cell == nullptr) return false;
    ZelvaroScreen* owner = cell->getOwnerScreen();
    if (owner == nullptr) return true;
    auto* friends = dynamic_cast<FriendsAndGiftsScreen*>(owner);
    return friends != nullptr && friends->getCurrentTab() == tab;
}

// Uses the size node inside the row's content, so rows can differ in height. If the row, its
// content or the size node is missing, the source's common cell size applies.
engine::Size rowSize(const QelCCControlDynamicTableViewDataSource& source, unsigned index) {
    engine::TableViewCell* row = source.getCell(index);
    engine::Node* content = row != nullptr ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
    engine::Node* size = content != nullptr ? content->getChildByTag(CELL_SIZE_NODE_TAG) : nullptr;
    return size != nullptr ? size->getContentSize() : source.getCellSize();
}

void giveUpAllRows(QelCCControlDynamicTableViewDataSource& source) {
    // Each row is cleaned up while the source still holds it, because deleting the cells may free
    // them.
    for (unsigned i = 0; i < source.getCellCount(); ++i) source.getCell(i)->cleanup();
    source.deleteAllCells();
}

// Does for one row what `giveUpAllRows` does for all, in the same order; an index without a row is
// ignored.
void giveUpRow(QelCCControlDynamicTableViewDataSource& source, unsigned index) {
    engine::TableViewCell* row = source.getCell(index);
    if (row == nullptr) return;
    row->cleanup();
    source.removeCellAtIndex(index);
}

}  // namespace SocialUi
