#include "frame/GameConfiguration.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "engine/UserDefault.h"
#include "frame/SessionValues.h"

namespace Zelvaro {

namespace {

const char* const kTourneyIdsKey = "tourney_ids";
const char* const kIncomingIntentKey = "incoming_intent_path";

// A decimal number as atoi reads it (white space, optional sign, digits), from pos on; 0 when
// pos is past the end or no digits follow. Out-of-range values are clamped instead of undefined.
long long readWideNumber(const std::string& s, size_t pos) {
    if (pos >= s.size()) return 0;
    const char* begin = s.c_str() + pos;
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 10);
    return end == begin ? 0 : v;
}

int readNumber(const std::string& s, size_t pos) {
    return static_cast<int>(std::clamp<long long>(readWideNumber(s, pos), INT_MIN, INT_MAX));
}

// A start time: the whole unsigned 32-bit range as written by saveTournies, larger values clamped.
// A negative number wraps as atoi's result does when stored unsigned.
unsigned readStartTime(const std::string& s, size_t pos) {
    const long long v = readWideNumber(s, pos);
    if (v < 0) return static_cast<unsigned>(static_cast<int>(std::max<long long>(v, INT_MIN)));
    return static_cast<unsigned>(std::min<long long>(v, UINT_MAX));
}

}  // namespace

GameConfiguration* GameConfiguration::sharedGameConfiguration() {
    static GameConfiguration* configuration = new GameConfiguration();  // lives until the process ends
    return configuration;
}

void GameConfiguration::setGameCallback(GameCallback* callback) {
    m_gameCallback = callback;
}

void GameConfiguration::setCurrentScreen(ZelvaroScreenInterface* screen) {
    if (screen == m_currentScreen) return;
    m_currentScreen = screen;
    if (screen == nullptr || !m_gameCallback) return;
    const char* name = screen->getScreenName();
    if (name != nullptr && name[0] != '\0') m_gameCallback->logScreenGA(name);
}

bool GameConfiguration::addPopup(ZelvaroPopupInterface* popup) {
    if (popup == nullptr || std::find(m_popups.begin(), m_popups.end(), popup) != m_popups.end())
        return false;
    m_popups.push_back(popup);
    return true;
}

void GameConfiguration::removePopup(ZelvaroPopupInterface* popup) {
    auto it = std::find(m_popups.begin(), m_popups.end(), popup);
    if (it != m_popups.end()) m_popups.erase(it);
}

ZelvaroPopupInterface* GameConfiguration::getPopup(int type) const {
    for (ZelvaroPopupInterface* popup : m_popups)
        if (popup->getPopupType() == type) return popup;
    return nullptr;
}

ZelvaroPopupInterface* GameConfiguration::getTopPopup() const {
    for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it)
        if ((*it)->isPopupRunning()) return *it;
    return nullptr;
}

int GameConfiguration::getPopupsTopmostZ() const {
    if (m_popups.empty()) return 0;
    int top = INT_MIN;
    for (ZelvaroPopupInterface* popup : m_popups) top = std::max(top, popup->getPopupZOrder());
    return top;
}

void GameConfiguration::broadcastPopup_HandleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) {
    const std::vector<ZelvaroPopupInterface*> snapshot = m_popups;
    for (ZelvaroPopupInterface* popup : snapshot) {
        // A handler may have closed (and so removed) a popup later in the snapshot.
        if (std::find(m_popups.begin(), m_popups.end(), popup) == m_popups.end()) continue;
        popup->handleTapOnCellOfTable(cell, table);
    }
}

void GameConfiguration::registerForTourney(int id, unsigned start) {
    m_tourneys.emplace(id, start);
    saveTournies();
}

void GameConfiguration::unregisterFromTourney(int id, unsigned /*start*/) {
    m_tourneys.erase(id);
    saveTournies();
}

unsigned GameConfiguration::getStartTimeForRegisteredTourney(int id) const {
    auto it = m_tourneys.find(id);
    return it == m_tourneys.end() ? 0 : it->second;
}

std::pair<int, unsigned> GameConfiguration::getNextTourney() const {
    std::pair<int, unsigned> next{0, 0xFFFFFFFFu};
    bool found = false;
    // The map is in id order, so the first of equal start times has the smallest id.
    for (const auto& [id, start] : m_tourneys) {
        if (!found || start < next.second) {
            next = {id, start};
            found = true;
        }
    }
    return next;
}

void GameConfiguration::initializeTourneySet() {
    std::string rest = engine::UserDefault::getInstance().getStringForKey(kTourneyIdsKey, "");
    for (size_t comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
        const int id = readNumber(rest, 0);
        const size_t equals = rest.find('=');
        const unsigned start = equals == std::string::npos ? 0 : readStartTime(rest, equals + 1);
        m_tourneys.emplace(id, start);
        rest.erase(0, comma + 1);
    }
}

void GameConfiguration::saveTournies() {
    std::string text;
    for (const auto& [id, start] : m_tourneys) text += std::to_string(id) + "=" + std::to_string(start) + ",";
    engine::UserDefault::getInstance().setStringForKey(kTourneyIdsKey, text);
}

void GameConfiguration::handleIncomingIntent(const std::string& path) {
    if (SessionValues::sharedSessionValues()->loggedIn && m_currentScreen != nullptr) {
        m_currentScreen->handleIncomingIntent(std::string(path));
        return;
    }
    engine::UserDefault::getInstance().setStringForKey(kIncomingIntentKey, path);
}

GameConfiguration::DeepLink GameConfiguration::parseDeepLink(const std::string& path) {
    DeepLink link;
    if (path == "table/play") {
        link.kind = DeepLinkKind::TablePlay;
    } else if (path == "shop/avatar") {
        link.kind = DeepLinkKind::ShopAvatar;
    } else if (path == "table/list") {
        link.kind = DeepLinkKind::TableList;
    } else if (path == "tourney/list") {
        link.kind = DeepLinkKind::TourneyList;
    } else if (path.compare(0, 12, "tourney/play") == 0) {
        link.kind = DeepLinkKind::TourneyPlay;
        // Position 12 is a separator; the id follows it.
        link.tourneyId = readNumber(path, 13);
        const size_t q = path.find('?');
        if (q != std::string::npos) {
            const size_t a = path.find('&');
            // "?" and a five-character key with its "=" come before the name.
            const size_t nameStart = q + 6;
            const size_t nameEnd = a == std::string::npos ? path.size() : a;
            link.hasName = true;
            link.tourneyName = nameStart < nameEnd && nameStart < path.size()
                                   ? path.substr(nameStart, nameEnd - nameStart)
                                   : std::string();
            if (a != std::string::npos) {
                // "&" and a twelve-character key with its "=" come before the prize.
                link.hasPrize = true;
                link.prize = readNumber(path, a + 13);
            }
        }
    }
    return link;
}

}  // namespace Zelvaro
