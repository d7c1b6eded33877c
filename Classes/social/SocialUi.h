#pragma once

#include <string>

#include "engine/Geometry.h"
#include "social/FriendsAndGiftsTab.h"

namespace engine {
class Sprite;
}  // namespace engine
class QelCCControlDynamicTableViewDataSource;
class QelTableView;
class ZelvaroScreen;
class RestImage;
class RestImageDelegate;
class RestStatusObject;
class ZelvaroTableCell;

/// What the friends screens' rows and popups share: the avatar picture in place of its
/// placeholder, the message boxes of replies and the tab test of the rows. Main thread.
namespace SocialUi {

/// Where avatar thumbnails are loaded from, and the file of one player.
std::string avatarThumbnailBase();
std::string avatarThumbnailPath(int playerId);

/// A picture taking the placeholder's place (z-order 99 first) in its parent, the placeholder
/// removed with clean-up; null without a placeholder.
RestImage* replacePlaceholderWithPicture(engine::Sprite* placeholder, RestImageDelegate* delegate);

/// A one-button box on the current screen, the title looked up, the text as given, the button
/// "_dismiss_".
void showBox(const char* titleKey, const std::string& text);
/// A failed reply's box under the title key: the server's message, or the no-connection texts when
/// no reply could be read (error code 0).
void showFailureBox(const char* titleKey, const RestStatusObject* result);
/// A reply shown with the server's message whatever the outcome (code 0: no-connection texts).
void showReplyMessageBox(const char* titleKey, const RestStatusObject* result);

/// Whether a row may act on a tap: it has no owner screen, or its owner is the friends screen
/// showing the tab.
bool ownerAllows(const ZelvaroTableCell* cell, FriendsAndGiftsTab::type tab);

/// The list view showing the row: its nearest list ancestor, else its owner screen's list of the tab.
QelTableView* listViewOf(ZelvaroTableCell* cell, FriendsAndGiftsTab::type tab);
/// The configuration's current screen, when it is a screen of ours.
ZelvaroScreen* currentScreen();

/// The size of row `index`: its size node's (tag 124), else the list's row size.
engine::Size rowSize(const QelCCControlDynamicTableViewDataSource& source, unsigned index);

/// Gives up every row of the list: each row's tree is cleaned up first (its pictures let go of the
/// rows they report to), then the list drops its references at the end of the frame.
void giveUpAllRows(QelCCControlDynamicTableViewDataSource& source);
/// The same for the row at the index; past the end nothing happens.
void giveUpRow(QelCCControlDynamicTableViewDataSource& source, unsigned index);

}  // namespace SocialUi
