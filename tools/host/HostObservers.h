#pragma once

#include <string>

#include "Transcript.h"
#include "engine/Ref.h"
#include "records/RestAuthToken.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestUser.h"

/// What the host runner watches of the session, as the screens would: the web-API replies, the
/// game-server link's notifications and packets, and the lines of the chat room. Its registrations
/// are made under the host's screen. Main thread.
class HostObservers {
  public:
    /// What the observers saw so far.
    struct Seen {
        engine::RefPtr<RestAuthToken> login;
        engine::RefPtr<RestPokerServer> serverList;
        engine::RefPtr<RestJabberInfo> chatLogin;
        int chatLoginReplies = 0;
        engine::RefPtr<RestUser> userInfo;
        /// The user-info replies that failed, and those that brought the session user's record.
        int failedUserInfos = 0;
        int ownUserInfos = 0;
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
        /// The lines of the chat room the link received.
        int linesFromOthers = 0;
        int ownLines = 0;
    };

    HostObservers(Transcript& transcript, engine::Ref* target) : m_transcript(transcript), m_target(target) {}
    ~HostObservers();
    HostObservers(const HostObservers&) = delete;
    HostObservers& operator=(const HostObservers&) = delete;

    /// Registered after the session handler: it has taken each reply into the session first.
    void registerAll();
    void unregisterAll();

    /// Says a line in the chat room.
    void sayOwnLine(const std::string& line);

    const Seen& seen() const { return m_seen; }

  private:
    void observeWebApi();
    void observeGameServer();
    void observeChatRoom();

    Transcript& m_transcript;
    engine::Ref* m_target;
    bool m_registered = false;
    Seen m_seen;
};
