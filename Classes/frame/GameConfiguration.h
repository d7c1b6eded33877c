#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "frame/GameCallback.h"
#include "frame/ZelvaroPopupInterface.h"
#include "frame/ZelvaroScreenInterface.h"

class ZelvaroTableCell;
class QelTableView;

/// The number each popup class stores and the popup list is searched by.
namespace popupType {
enum PopupType {
    None = 0,
    TablePauseMenu = 1,
    TableAddChips = 2,
    TableBuyIn = 3,
    TableWaitNextHand = 4,
    ListPopup = 6,
    PlayerProfile = 7,
    Chat = 8,
    MessageBox = 9,
    NoConnection = 10,
    ForgotLogin = 11,
    ScrollView = 12,
    PlayAsGuest = 13,
    WelcomeBonus = 14,
    SendChips = 15,
    HandRankings = 16,
    ChangePassword = 17,
    ReportAbuse = 18,
    PowerUp = 19,
    TourneyInfo = 21,
    TableGifts = 22,
    BuyChipsAndGold = 23,
};
}  // namespace popupType

namespace Zelvaro {

/// The process-wide state every screen needs: the current screen, the list of open popups, the
/// no-connection popup's two flags, the tourneys the player registered for, and the deep links
/// the Android side hands over. Main thread only.
class GameConfiguration {
  public:
    /// The kinds of deep link.
    enum class DeepLinkKind { None, TablePlay, ShopAvatar, TableList, TourneyList, TourneyPlay };

    /// A deep link taken apart. For a tourney link: the id, and the name and prize when the link
    /// carries them (a link without "?" has neither, one without "&" no prize).
    struct DeepLink {
        DeepLinkKind kind = DeepLinkKind::None;
        int tourneyId = 0;
        bool hasName = false;
        std::string tourneyName;
        bool hasPrize = false;
        int prize = 0;
    };

    static GameConfiguration* sharedGameConfiguration();

    // The no-connection popup's state, read and written by the screen base and the popup.
    bool noConnectionPopupShown = false;
    bool noConnectionPopupWanted = false;

    /// Keeps the platform bridge, with a reference on it (null clears it).
    void setGameCallback(GameCallback* callback);
    /// Null before start-up stored one.
    GameCallback* getGameCallback() const { return m_gameCallback.get(); }

    ZelvaroScreenInterface* getCurrentScreen() const { return m_currentScreen; }
    /// Nothing when the screen is current already; otherwise makes it current and reports its
    /// analytics name, when it has one, to the platform bridge.
    void setCurrentScreen(ZelvaroScreenInterface* screen);
    /// Makes the screen current without reporting it: for the stay of a screen that is being read
    /// from its scene file, and for putting the earlier screen back afterwards.
    void setCurrentScreenSilently(ZelvaroScreenInterface* screen) { m_currentScreen = screen; }

    /// False, and no change, when the popup is listed already.
    bool addPopup(ZelvaroPopupInterface* popup);
    void removePopup(ZelvaroPopupInterface* popup);
    /// The first popup in registration order of that type; null when none.
    ZelvaroPopupInterface* getPopup(int type) const;
    /// The last registered popup that is running; null when none is.
    ZelvaroPopupInterface* getTopPopup() const;
    /// The largest z-order among the popups, 0 when there are none.
    int getPopupsTopmostZ() const;
    /// Registered popups, running or not.
    unsigned getPopupsVisibleCount() const { return static_cast<unsigned>(m_popups.size()); }
    /// Tells every popup of the tap, in registration order; a popup removed by an earlier handler
    /// of the same broadcast is skipped.
    void broadcastPopup_HandleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table);

    /// Adds the tourney unless it is registered already (an entry keeps its start time); saves.
    void registerForTourney(int id, unsigned start);
    /// Removes the tourney by id; saves.
    void unregisterFromTourney(int id, unsigned start);
    /// 0 when not registered.
    unsigned getStartTimeForRegisteredTourney(int id) const;
    /// The earliest start (then the smallest id); (0, 0xFFFFFFFF) when none is registered.
    std::pair<int, unsigned> getNextTourney() const;
    /// Adds every pair stored under "tourney_ids"; start times are read in the whole unsigned 32-bit
    /// range (larger numbers clamped), ids in the signed one.
    void initializeTourneySet();
    /// Writes the whole set under "tourney_ids" as "id=start," entries in id order (not flushed).
    void saveTournies();
    const std::map<int, unsigned>& getRegisteredTourneys() const { return m_tourneys; }

    /// Hands the link to the current screen while a user is logged in; otherwise, or when no screen
    /// is current, keeps it under "incoming_intent_path" for the lobby, replacing an earlier one.
    void handleIncomingIntent(const std::string& path);
    /// Reads a deep link's kind and, for a tourney link, its id, name and prize.
    static DeepLink parseDeepLink(const std::string& path);

  private:
    GameConfiguration() = default;

    ZelvaroScreenInterface* m_currentScreen = nullptr;
    engine::RefPtr<GameCallback> m_gameCallback;
    std::map<int, unsigned> m_tourneys;
    std::vector<ZelvaroPopupInterface*> m_popups;
};

}  // namespace Zelvaro
