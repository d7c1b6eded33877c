/*
 * Runs a game server, a chat server and a web API in one process for a demo player, and makes up
 * the accounts and records they share. start() brings them up in that order, because the web API's
 * fixture contains the game server's port and bots and the chat host. The game server in turn
 * checks logins against the web API's sessions through m_sessionsOfWebApi, which is set last and
 * cleared during stop(). The take-down and bring-back methods interrupt single servers while their
 * objects, and so their accounts, stay in place.
 */
#include "EmbeddedServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include <boost/json.hpp>

#include "frame/BuildSettings.h"
#include "gamesim/BotRoster.h"
#include "gamesim/GameServerSimulator.h"
#include "webapisim/WebApiSimulator.h"
#include "xmpp/ProsodyFixture.h"

namespace json = boost::json;

namespace {

/// A random token of 32 hexadecimal digits after a prefix that tells which secret it is.
std::string token(const char* prefix) {
    // The device is opened once and shared by later calls. Each digit carries 4 bits, so the 32
    // digits make 128 random bits.
    static std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string out = prefix;
    for (int i = 0; i < 32; ++i) out.push_back("0123456789abcdef"[digit(device)]);
    return out;
}

bool executableInPath(const std::string& name) {
    // The programs the chat server's fixture runs are looked up the same way.
    const char* variable = std::getenv("PATH");
    // An unset and an empty PATH are treated alike: both fall back to the usual system folders.
    const std::string path =
        variable && *variable ? variable : "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// Builds the web API's record of a user. Only the id and name of the account are read, so callers
// may leave its other fields unset. The chips appear twice, as text and as a number. Experience
// follows from the level: level 3 gives user_xp 2700 between prev_level_xp 2000 and xp 3000.
json::object userRecord(const EmbeddedServers::Account& a, int chips, bool online, const char* country,
                        int level, const char* levelName) {
    return {{"id", a.userId},
            {"username", a.name},
            {"chips", std::to_string(chips)},
            {"chips_wf", chips},
            {"diamonds", 5},
            {"table", 0},
            {"online", online},
            {"country", country},
            {"buddies", 1},
            {"achievements", 2},
            {"booster_xp", false},
            {"booster_chips", false},
            {"level",
             {{"user_xp", level * 900},
              {"level", level},
              {"xp", level * 1000},
              {"prev_level_xp", (level - 1) * 1000},
              {"name", levelName}}}};
}

/// A socket bound to a free port of 127.0.0.1 that does not listen: a connection to the port is
/// refused, and no other socket can take the port while it is held. -1 when none could be made.
int holdRefusingPort(int& port) {
    // SOCK_CLOEXEC keeps programs started later from inheriting the descriptor, which would keep
    // the port taken after it is closed here.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the address is still 0, which lets the kernel choose a free one; getsockname()
    // then writes the chosen port into the same structure.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

EmbeddedServers::EmbeddedServers() = default;

EmbeddedServers::~EmbeddedServers() {
    stop();
}

bool EmbeddedServers::prosodyInstalled() {
    // Both names are needed: one missing program is enough for start() to answer ProsodyMissing,
    // unless the chat is meant to be down.
    return executableInPath("prosody") && executableInPath("prosodyctl");
}

std::string EmbeddedServers::caFile() {
    return ZELVARO_SIM_CA_CERT;
}

std::string EmbeddedServers::chatHost() const {
    // Without a chat server the default host still gives the fixture a name to put into the chat
    // logins.
    return m_chat ? m_chat->host() : xmppsim::ProsodyFixture::defaultHost();
}

std::string EmbeddedServers::chatAddress() {
    return xmppsim::ProsodyFixture::address();
}

int EmbeddedServers::chatPort() const {
    // In the chat-down mode this is the held port that refuses connections, so a client meets a
    // real refusal instead of an invalid address.
    return m_chat ? m_chat->port() : m_refusingChatPort;
}

unsigned short EmbeddedServers::gameServerPort() const {
    return m_gameServer ? m_gameServer->port() : 0;
}

std::string EmbeddedServers::webApiAddress() const {
    return m_webApi ? m_webApi->baseAddress() : std::string();
}

std::vector<std::string> EmbeddedServers::unknownWebApiRequests() const {
    std::vector<std::string> requests;
    if (m_webApi)
        for (const auto& r : m_webApi->unknownRequests()) requests.push_back(r.method + " " + r.path);
    return requests;
}

std::string EmbeddedServers::settlementAddress() const {
    return m_webApi ? m_webApi->baseAddress() + webapisim::WebApiSimulator::kSettlementPath : std::string();
}

// Starts the servers one after the other and stops at the first that fails, with the reason in
// error. Those already running are left so until stop(), which the destructor also calls. An empty
// e-mail or password is replaced by a demo address or a random token, and the other secrets are
// drawn anew on each call.
EmbeddedServers::Result EmbeddedServers::start(const std::string& email, const std::string& password,
                                               std::string& error) {
    if (!m_chatDown && !prosodyInstalled()) {
        error =
            "prosody is not installed: the embedded chat server needs it (apt-get install prosody "
            "lua-unbound, "
            "or ./run demo, which installs it)";
        return Result::ProsodyMissing;
    }

    // The values fill Account in the order of its fields. Most are strings, so a changed field
    // order would still compile and silently swap secrets.
    m_player = {4711,
                "Demo",
                email.empty() ? "demo@zelvaro.test" : email,
                password.empty() ? token("pw-") : password,
                token("ak-"),
                token("sk-"),
                "u4711",
                token("cp-")};
    m_friend = {4712,         "Bob",   "bob@zelvaro.test", token("pw-"), token("ak-"),
                token("sk-"), "u4712", token("cp-")};

    gamesim::GameServerSimulator::Options game;
    game.pingInterval = std::chrono::milliseconds(kPingIntervalMs);
    // Tables whose buy-ins the demo player's chips cover, with bots the web API knows as users.
    game.tables = gamesim::BotRoster::defaultTables(kPlayerChips);
    game.seed = m_seed;
    game.misreportOneStack = m_misreportStack;
    // All-ins often enough that a few hands bring side pots.
    game.bots.allInChance = 120;
    // The name is copied into the callback, as the id is below, so neither reads m_player while
    // the game server runs.
    game.nameOf = [name = m_player.name](std::uint32_t) { return name; };
    game.bankrollOf = [](std::uint32_t) { return static_cast<std::uint64_t>(kPlayerChips); };
    // The serial is the user the web API logged in: the one account that plays here.
    game.serialForConnection = [id = m_player.userId] { return id; };
    // This callback needs the object itself, because the web API it asks doesn't exist yet; until
    // m_sessionsOfWebApi is set, it refuses all keys.
    game.checkAuthKey = [this](std::uint32_t serial, const std::string& key) {
        return checkAuthKey(serial, key);
    };
    m_gameServer = std::make_unique<gamesim::GameServerSimulator>(game);
    if (!m_gameServer->start()) {
        error = "the game-server simulator did not start: " + m_gameServer->lastError();
        return Result::Failed;
    }

    // The chat starts before the fixture is built, since the logins in the fixture name the host
    // of the running chat server.
    if (!startChat(error)) return Result::Failed;

    webapisim::WebApiSimulator::Options web;
    web.certificateFile = ZELVARO_SIM_SERVER_CERT;
    web.privateKeyFile = ZELVARO_SIM_SERVER_KEY;
    web.apiKey = BuildSettings::sharedBuildSettings().getApiKey();
    // fixtureJson() reads the game server's port and options, so it must not be called before that
    // server has started.
    web.fixtureJson = fixtureJson();
    // Kept in the object as well as given to the simulator, because the store's side has to
    // present the same key when it reports a purchase.
    m_settlementKey = token("st-");
    web.settlementKey = m_settlementKey;
    m_webApi = std::make_unique<webapisim::WebApiSimulator>(web);
    if (!m_webApi->start()) {
        error = "the web-API simulator did not start: " + m_webApi->lastError();
        return Result::Failed;
    }
    // Published only after a successful start, so checkAuthKey() never asks a web API that failed
    // to come up.
    m_sessionsOfWebApi = m_webApi.get();
    return Result::Started;
}

// Prepares the chat in one of two modes. With m_chatDown set, it only holds a refusing port and
// leaves m_chat null, which the other chat methods take to mean that there is no server. Otherwise
// it starts a server with the accounts of the demo player and the friend.
bool EmbeddedServers::startChat(std::string& error) {
    if (m_chatDown) {
        m_refusingChatSocket = holdRefusingPort(m_refusingChatPort);
        if (m_refusingChatSocket >= 0) return true;
        error = "no port could be held for the chat server that is down";
        return false;
    }
    xmppsim::ProsodyFixture::Options chat;
    chat.host = xmppsim::ProsodyFixture::defaultHost();
    chat.users = {{m_player.chatUser, m_player.chatPassword}, {m_friend.chatUser, m_friend.chatPassword}};
    m_chat = std::make_unique<xmppsim::ProsodyFixture>(chat);
    if (!m_chat->start()) {
        error = "the chat server (prosody) did not start: " + m_chat->error();
        return false;
    }
    return true;
}

void EmbeddedServers::stop() {
    // The game server first: its checks read the web API's sessions.
    if (m_gameServer) m_gameServer->stop();
    // Cleared between the two stops: the game server no longer asks, and the web API is still
    // there.
    m_sessionsOfWebApi = nullptr;
    if (m_webApi) m_webApi->stop();
    if (m_chat && m_chat->isRunning()) m_chat->stop();
    if (m_refusingChatSocket >= 0) ::close(m_refusingChatSocket);
    // The reset to -1 matters when stop() runs again, for example from the destructor: closing the
    // old number twice could hit a descriptor opened since.
    m_refusingChatSocket = -1;
}

bool EmbeddedServers::takeGameServerDown() {
    // The server is suspended, not destroyed, so resume() can bring back the same object with its
    // options.
    return m_gameServer && m_gameServer->suspend();
}

bool EmbeddedServers::bringGameServerBack(std::string& error) {
    if (m_gameServer && m_gameServer->resume()) return true;
    error = m_gameServer ? m_gameServer->lastError() : "no game server";
    return false;
}

bool EmbeddedServers::takeChatDown() {
    // False also when there is no chat server or it is already stopped, so a true result means
    // that this call took it down.
    return m_chat && m_chat->isRunning() && m_chat->stop();
}

bool EmbeddedServers::bringChatBack(std::string& error) {
    // The same fixture object is started again, with the users given to it in startChat(). In the
    // chat-down mode there is none, and the error says so.
    if (m_chat && m_chat->start()) return true;
    error = m_chat ? m_chat->error() : "no chat server";
    return false;
}

void EmbeddedServers::takeWebApiDown() {
    // m_sessionsOfWebApi stays set: the game server can go on checking keys against the sessions
    // in memory while the web API answers no requests.
    if (m_webApi) m_webApi->stop();
}

bool EmbeddedServers::bringWebApiBack(std::string& error) {
    if (m_webApi && m_webApi->resume()) return true;
    error = m_webApi ? m_webApi->lastError() : "no web API";
    return false;
}

// Accepts a key only when three things hold: the serial is the demo player's, the key is the one
// the web API was given for that account, and the player's session key currently belongs to that
// user there. A correct key without a web API login is therefore refused, and so is the friend's
// account.
bool EmbeddedServers::checkAuthKey(std::uint32_t serial, const std::string& key) const {
    // Runs on the game server's thread; the web API's state is thread-safe.
    webapisim::WebApiSimulator* webApi = m_sessionsOfWebApi;
    return webApi && serial == m_player.userId && key == m_player.authKey &&
           webApi->state().userForSession(m_player.sessionKey) == static_cast<int>(m_player.userId);
}

namespace {

// Builds one shop entry. The gold price goes out under the name "diamonds", beside the chip price:
// the top hat has price 0 and diamonds 2, the sunglasses 2000 and 1. The picture path comes from
// the id, so item 301 has "/images/items/301.png".
json::object shopItem(int id, int category, const char* name, int price, int gold, bool undressable) {
    return json::object{{"id", id},
                        {"shop_id", 1},
                        {"item_category_id", category},
                        {"name", name},
                        {"picture", "/images/items/" + std::to_string(id) + ".png"},
                        {"price", price},
                        {"diamonds", gold},
                        {"status", 1},
                        {"is_skinnable", true},
                        {"undressable", undressable},
                        {"description", std::string(name) + " for the avatar"}};
}

// The demo player's shop: two level-1 categories, items to buy, one shirt owned and worn, and five
// table gifts in two categories.
void addShopRecords(json::object& fixture, const std::string& player) {
    const auto category = [](const char* lvl1, const char* lvl2, int id) {
        return json::object{{"lvl1", lvl1}, {"lvl2", lvl2}, {"lvl1order", 1}, {"lvl2order", 1}, {"id", id}};
    };
    // The last number is the category id. It must reappear as item_category_id in the items and,
    // as text, as their key in "shopItems": hats are 4 here and "4" there.
    fixture["shopCategories"] = json::array{category("Clothes", "Shirts", 3), category("Clothes", "Hats", 4),
                                            category("Extras", "Glasses", 5)};
    fixture["tableCategories"] = json::array{category("Drinks", "Cold", 20), category("Food", "Snacks", 22)};
    // Built once and used for both the shop and the worn items, so the two records can't differ.
    // "ownedItems" refers to it by id alone.
    const json::object shirt = shopItem(301, 3, "Blue shirt", 1000, 0, true);
    fixture["shopItems"] = json::object{
        {"3", json::array{shirt, shopItem(302, 3, "Red shirt", 1500, 0, true)}},
        {"4",
         json::array{shopItem(401, 4, "Straw hat", 800, 0, true), shopItem(402, 4, "Top hat", 0, 2, true)}},
        {"5", json::array{shopItem(501, 5, "Sunglasses", 2000, 1, true)}},
        {"20", json::array{shopItem(2001, 20, "Cola", 100, 0, false),
                           shopItem(2002, 20, "Lemonade", 120, 0, false)}},
        {"22",
         json::array{shopItem(2201, 22, "Crisps", 80, 0, false), shopItem(2202, 22, "Pretzel", 90, 0, false),
                     shopItem(2203, 22, "Ice cream", 200, 0, false)}}};
    fixture["equippedItems"] = json::object{{player, json::array{shirt}}};
    fixture["ownedItems"] = json::object{{player, json::array{301}}};
    // These amounts are literals of their own: a change to kPlayerChips, which fills the player's
    // user record and bankroll, doesn't reach them.
    fixture["funds"] = json::object{{player, json::object{{"chips", 25000}, {"gold", 5}}}};
    json::array pictures;
    // Repeats the ids of the shop items above, in the path form that shopItem() uses. A new item
    // needs its id here too, or its picture is missing from the list.
    for (int id : {301, 302, 401, 402, 501, 2001, 2002, 2201, 2202, 2203})
        pictures.push_back(json::string("/images/items/" + std::to_string(id) + ".png"));
    fixture["pictures"] = pictures;
}

// What the store sells, as the stand-in offers it (AndroidStandIn::scriptStore).
void addStoreProducts(json::object& fixture) {
    // The keys are the last fields of the offers in scriptStore(), and the amounts must agree with
    // the titles shown there.
    fixture["products"] = json::object{{"chips.5000", json::object{{"chips", 5000}}},
                                       {"chips.25000", json::object{{"chips", 25000}}},
                                       {"gold.10", json::object{{"gold", 10}}},
                                       {"gold.50", json::object{{"gold", 50}}}};
}

}  // namespace

void EmbeddedServers::addBots(json::object& fixture) const {
    json::object& users = fixture["users"].as_object();
    json::object& stats = fixture["stats"].emplace_object();
    const gamesim::GameServerSimulator::Options& game = m_gameServer->options();
    // The profiles are worked out from the tables, bot options and seed of the game server itself,
    // so that the web API knows the bots by the same serials, names and chips as the tables do.
    for (const gamesim::BotProfile& bot : gamesim::BotRoster::profiles(game.tables, game.bots, game.seed)) {
        const std::string id = std::to_string(bot.serial);
        Account account;
        account.userId = bot.serial;
        account.name = bot.name;
        users[id] =
            userRecord(account, static_cast<int>(bot.chips), true, "DE", static_cast<int>(bot.level), "Bot");
        // The statistics are partly derived from the bankroll: a bot with 8000 chips gets a
        // biggest pot of 2000 and a highest balance of 8000.
        stats[id] = {{"user_id", bot.serial},
                     {"hand_played", bot.handsPlayed},
                     {"hand_won", bot.handsWon},
                     {"biggest_pot", bot.chips / 4},
                     {"highest_money", bot.chips}};
    }
}

void EmbeddedServers::addFriendRecords(json::object& fixture) const {
    // The friends screen names its rows from these records: the second friend, the player who
    // asked the demo player and the one the demo player asked.
    const struct {
        int offset;
        const char* name;
        int chips;
        bool online;
    } others[] = {{1, "Carla", 900, false}, {2, "Dora", 4200, true}, {3, "Emil", 7600, false}};
    json::object& users = fixture["users"].as_object();
    for (const auto& other : others) {
        Account account;
        account.userId = m_friend.userId + other.offset;
        account.name = other.name;
        users[std::to_string(account.userId)] =
            userRecord(account, other.chips, other.online, "DE", 2, "Rookie");
    }
}

// Puts together the data the web API starts with, as JSON text. Records refer to one another by
// user id: the accounts and sessions lead to a user, and friends, rewards, shop and chat logins
// are looked up under that id as text, such as "4711". The base object comes first, and the add
// methods then extend it.
std::string EmbeddedServers::fixtureJson() const {
    const auto account = [](const Account& a, const char* welcome) {
        return json::object{{"email", a.email},      {"password", a.password},     {"user_id", a.userId},
                            {"auth_key", a.authKey}, {"session_id", a.sessionKey}, {"welcome_text", welcome}};
    };
    const auto chatLogin = [this](const Account& a) {
        return json::object{{"username", a.chatUser},
                            {"password", a.chatPassword},
                            {"jabberHost", chatHost()},
                            {"boshUrl", "https://" + chatHost() + "/http-bind"},
                            {"resource", "android"}};
    };
    // Cash game and tourney entries differ only in their serial; both lead to the port of the one
    // game server.
    const auto server = [this](int serial) {
        return json::object{{"serial", serial},
                            {"host", gamesim::GameServerSimulator::host()},
                            {"port", m_gameServer->port()}};
    };
    // The badge is a bare file name: "first_win" becomes "/images/rewards/first_win.png".
    const auto reward = [](int id, const char* name, const char* badge, int chips, int xp, bool done,
                           const char* desc) {
        return json::object{
            {"id", id},    {"name", name},   {"image", std::string("/images/rewards/") + badge + ".png"},
            {"xp", xp},    {"chips", chips}, {"diamonds", 0},
            {"type", 1},   {"desc", desc},   {"onetime", true},
            {"done", done}};
    };
    const std::string player = std::to_string(m_player.userId);
    const std::string other = std::to_string(m_friend.userId);
    // In these initialisers a braced list made up only of pairs with a string first becomes an
    // object. Lists are therefore spelled json::array, which keeps a list of one entry a list.
    json::object fixture{
        {"accounts", json::array{account(m_player, "Welcome to the demo table"), account(m_friend, "")}},
        {"users",
         {{player, userRecord(m_player, kPlayerChips, true, "DE", 3, "Regular")},
          {other, userRecord(m_friend, 18000, true, "ES", 5, "Shark")}}},
        {"friends",
         {{player, json::array{{{"name", m_friend.name},
                                {"id", m_friend.userId},
                                {"status", "online"},
                                {"fb_id", nullptr},
                                {"chips", 18000},
                                {"diamonds", 5}},
                               {{"name", "Carla"},
                                {"id", m_friend.userId + 1},
                                {"status", "offline"},
                                {"fb_id", nullptr},
                                {"chips", 900},
                                {"diamonds", 0}}}},
          {other, json::array{{{"name", m_player.name},
                               {"id", m_player.userId},
                               {"status", "online"},
                               {"fb_id", nullptr},
                               {"chips", 25000},
                               {"diamonds", 5}}}}}},
        // The friends screen has something of each kind to show: a received and a sent request and an
        // invitation by mail.
        {"pendingFriends",
         {{player,
           {{"relationsIn", json::array{{{"user_id", m_friend.userId + 2}, {"modified", 1700000000}}}},
            {"relationsOut", json::array{{{"user_id", m_friend.userId + 3}, {"modified", 1700000000}}}},
            {"invites", json::array{{{"id", 1},
                                     {"email", "guest@example.com"},
                                     {"invitee_user_id", 0},
                                     {"status", "sent"},
                                     {"modified", 1700000000}}}}}}}},
        // The rewards screen lists these; their badges are pictures of the package.
        {"rewards",
         {{player,
           json::array{reward(1, "First win", "first_win", 100, 10, true, "Win your first hand"),
                       reward(2, "Ten hands", "ten_hands", 200, 15, true, "Play ten hands"),
                       reward(3, "Big pot", "big_pot", 500, 20, false, "Win a pot of 10,000 chips"),
                       reward(4, "First friend", "first_friend", 150, 10, false, "Add your first friend")}}}},
        {"pokerServers",
         {{"cashgame_server", json::array{server(1)}}, {"tourney_server", json::array{server(2)}}}},
        {"jabber", {{player, chatLogin(m_player)}, {other, chatLogin(m_friend)}}}};
    // This and addBots() add to the "users" object made above, so they can't run before it exists.
    addFriendRecords(fixture);
    addShopRecords(fixture, player);
    addStoreProducts(fixture);
    addBots(fixture);
    return json::serialize(fixture);
}
