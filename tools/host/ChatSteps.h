#pragma once

#include <memory>
#include <string>

#include "HostObservers.h"
#include "SessionScript.h"
#include "Transcript.h"

class ChatPeer;
class EmbeddedServers;
class XMPPConnection;

/// The chat steps of the host's session: the chat login, the table's room, then the lines at the
/// table: with the embedded servers a second player comes and talks with the player; against
/// other servers the player's own line must come back from the room. The chat is a link of its own:
/// when it fails, the failure is reported and the rest of the run goes on. Main thread.
class ChatSteps {
  public:
    /// `servers` is null when the session runs against other servers.
    ChatSteps(SessionScript& script, Transcript& transcript, HostObservers& observers,
              EmbeddedServers* servers);
    ~ChatSteps();
    ChatSteps(const ChatSteps&) = delete;
    ChatSteps& operator=(const ChatSteps&) = delete;

    /// The link the chat steps belong to: its failure does not end the run.
    static constexpr const char* kLink = "the chat link";

    void add();
    /// Lets the second player leave, when one came.
    void stopPeer();

  private:
    SessionScript::Status login(const XMPPConnection& chat);
    void addOwnLineAlone();
    void addSecondPlayer(int table);
    void startPeer(int table);
    SessionScript::Status peerLines();

    SessionScript& m_script;
    Transcript& m_transcript;
    HostObservers& m_observers;
    EmbeddedServers* m_servers;
    std::unique_ptr<ChatPeer> m_peer;
};
