#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "xmpp/GlooxPeer.h"

/// The simulated second player at the table: another XMPP client (xmppsim::GlooxPeer, which checks
/// the chat server's certificate for the chat host as the app's link does) that logs in, enters the
/// table's room, says a line once the player under test is there, and answers the first line that
/// player says. Its script runs on the peer's thread; the host reads what it did with takeReports()
/// on the main thread.
class ChatPeer {
  public:
    /// The chat account and server, and the script.
    struct Settings : xmppsim::GlooxPeer::Account {
        /// Bare JID of the room, "table_7@conference.<chat host>".
        std::string room;
        /// The nick it enters under ("<user id>%<name>%<number>", as every player's).
        std::string nick;
        /// Nicks of the player under test start with this ("<user id>%").
        std::string playerNickPrefix;
        std::string greeting;
        std::string answer;
        std::chrono::milliseconds timeout{20000};
    };
    enum class State { Connecting, Joining, WaitingForPlayer, WaitingForLine, Done, Failed };

    explicit ChatPeer(Settings settings);
    ~ChatPeer();
    ChatPeer(const ChatPeer&) = delete;
    ChatPeer& operator=(const ChatPeer&) = delete;

    /// Starts the peer; false when the connection cannot even be started.
    bool start();
    /// Logs out and joins the peer's thread.
    void stop();

    State state() const;
    /// What happened since the last call, as transcript lines, in order.
    std::vector<std::string> takeReports();
    /// Why it failed (empty unless Failed).
    std::string failure() const;

  private:
    /// One step of the script, on the peer's thread.
    void advance();
    bool playerPresent() const;
    /// The first line the player under test said in the room; empty before.
    std::string playerLine() const;
    void setState(State state);
    void fail(const std::string& why);
    void report(const std::string& line);

    const Settings m_settings;
    std::chrono::steady_clock::time_point m_deadline;

    mutable std::mutex m_mutex;
    State m_state = State::Connecting;
    std::string m_failure;
    std::vector<std::string> m_reports;

    // Last, so that it (and the script on its thread) stops before the members above go.
    xmppsim::GlooxPeer m_peer;
};
