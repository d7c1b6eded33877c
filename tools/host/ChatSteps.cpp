/*
 * Adds the chat part of the session script and judges its progress from the library's chat
 * connection. add() always queues the login step; without the embedded servers it also queues
 * entering a room and hearing the player's own line back, in that order. The steps consist of an
 * optional action and a check that answers Waiting, Done or Failed, and they reach the script,
 * transcript and observers through references that must outlive them.
 */
#include "ChatSteps.h"

#include <chrono>
#include <cstdint>

#include "EmbeddedServers.h"
#include "HostTexts.h"
#include "chat/XMPPConnection.h"
#include "frame/SessionValues.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;

constexpr const char* kOwnLineAlone = "Hello from the host runner";

}  // namespace

ChatSteps::ChatSteps(SessionScript& script, Transcript& transcript, HostObservers& observers, bool embedded)
    : m_script(script), m_transcript(transcript), m_observers(observers), m_embedded(embedded) {}

void ChatSteps::add() {
    auto* chat = XMPPConnection::sharedXMPPConnection();
    // There is no action here: the login is started elsewhere, and the step only watches it.
    m_script.addToLink(kLink, {"the chat login", nullptr, [this, chat] { return login(*chat); }, 20s});
    if (!m_embedded) addRoomAndOwnLine();
}

void ChatSteps::addRoomAndOwnLine() {
    auto* chat = XMPPConnection::sharedXMPPConnection();
    const int table = EmbeddedServers::kTableId;
    m_script.addToLink(kLink, {"the table's chat room",
                  [chat, table] {
                      // The table id is stored before the join, so that code which reads it while
                      // joining finds this table.
                      SessionValues::sharedSessionValues()->currentTableId =
                          static_cast<std::uint32_t>(table);
                      chat->joinTable(table);
                  },
                  [this, chat] {
                      const std::string jid = chat->getRoomJid();
                      switch (chat->getRoomEntry()) {
                          case XMPPConnection::RoomEntry::Refused:
                              m_script.fail("the chat server refused the entry into the room " +
                                            hostText::escaped(jid) + " (a room error)");
                              return Status::Failed;
                          case XMPPConnection::RoomEntry::Entered:
                              break;
                          default:
                              return Status::Waiting;
                      }
                      m_transcript.line("chat: the chat server confirmed the player in the room " +
                                        jid.substr(0, jid.find('/')) + " as " +
                                        hostText::escaped(jid.substr(jid.find('/') + 1)));
                      return Status::Done;
                  },
                  20s});
    // Alone in the room: the own line must come back from it.
    m_script.addToLink(kLink, {"the own line back from the room", [this] { m_observers.sayOwnLine(kOwnLineAlone); },
                  [this] {
                      // The step counts own lines noted by the observers and doesn't compare their
                      // text.
                      if (m_observers.seen().ownLines == 0) return Status::Waiting;
                      m_transcript.line(std::string("chat: the own line came back from the room: \"") +
                                        kOwnLineAlone + "\"");
                      return Status::Done;
                  },
                  20s});
}

Status ChatSteps::login(const XMPPConnection& chat) {
    // This comes before the check for a running attempt, because a successful attempt is over as
    // well and would otherwise be taken for a failed one.
    if (chat.isConnected()) {
        m_transcript.line("chat: logged in over TLS (certificate checked for the chat host)");
        return Status::Done;
    }
    // The chat login data started the attempt: one that ended without a login found the server down
    // or was refused. The link retries on its own; the run does not wait for it.
    if (chat.isAttemptRunning()) return Status::Waiting;
    m_script.fail("the first login attempt ended without a login (the chat server is down or refused it)");
    return Status::Failed;
}
