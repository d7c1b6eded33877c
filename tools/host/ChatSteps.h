#pragma once

#include "HostObservers.h"
#include "SessionScript.h"
#include "Transcript.h"

class XMPPConnection;

/// The chat steps of the host's session: the chat login; against other servers (where no table is
/// played) also a table's room and the player's own line back from it. With the embedded servers
/// the lines are said at the table (TableExtras). The chat is a link of its own: when it fails, the
/// failure is reported and the rest of the run goes on. Main thread.
class ChatSteps {
  public:
    /// `embedded`: the session runs against the embedded servers.
    ChatSteps(SessionScript& script, Transcript& transcript, HostObservers& observers, bool embedded);
    ChatSteps(const ChatSteps&) = delete;
    ChatSteps& operator=(const ChatSteps&) = delete;

    /// The link the chat steps belong to: its failure does not end the run.
    static constexpr const char* kLink = "the chat link";

    void add();

  private:
    SessionScript::Status login(const XMPPConnection& chat);
    void addRoomAndOwnLine();

    SessionScript& m_script;
    Transcript& m_transcript;
    HostObservers& m_observers;
    bool m_embedded;
};
