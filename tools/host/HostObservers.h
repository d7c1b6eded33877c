#pragma once

#include <string>

#include "Transcript.h"
#include "chat/ChatDelegate.h"
#include "engine/Ref.h"
#include "records/RestAuthToken.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestUser.h"

/// What the host runner watches of the session, as the screens would: the web-API replies, the
/// game-server link's notifications and packets, and the chat history. It answers the first line
/// another player says at the table once, as the player would. Its registrations are made under
/// the host's screen. Main thread.
class HostObservers : public ChatDelegate {
  public:
    /// What the observers saw so far.
    struct Seen {
        engine::RefPtr<RestAuthToken> login;
        engine::RefPtr<RestPokerServer> serverList;
        engine::RefPtr<RestJabberInfo> chatLogin;
        engine::RefPtr<RestUser> userInfo;
        bool friendsArrived = false;
        bool greeted = false;
        int failedConnects = 0;
        int disconnects = 0;
        bool serialSeen = false;
        bool authRequested = false;
        bool authAccepted = false;
        bool authRefused = false;
        bool roleAnswered = false;
        int pings = 0;
        /// The table chat as the client's history shows it.
        int linesFromOthers = 0;
        int ownLines = 0;
        bool replied = false;
    };

    HostObservers(Transcript& transcript, engine::Ref* target) : m_transcript(transcript), m_target(target) {}
    ~HostObservers() override;
    HostObservers(const HostObservers&) = delete;
    HostObservers& operator=(const HostObservers&) = delete;

    /// Registered after the session handler: it has taken each reply into the session first.
    void registerAll();
    void unregisterAll();

    void onAddMessage(const SChatMessage& message) override;
    /// Says a line at the table; no other line is sent in answer afterwards.
    void sayOwnLine(const std::string& line);

    const Seen& seen() const { return m_seen; }

  private:
    void observeWebApi();
    void observeGameServer();

    Transcript& m_transcript;
    engine::Ref* m_target;
    bool m_registered = false;
    Seen m_seen;
};
