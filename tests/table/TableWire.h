#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameLoop.h"
#include "gameserver/GameServerFixture.h"
#include "net/PacketCatalogue.h"
#include "net/TCPCommunication.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPWriter.h"

namespace tabletest {

/// The game-server link of a table test, connected to the scripted server on loopback, so that
/// the test sees what reaches the server rather than what waits in the writer's queue (a
/// deliberate disconnect writes what it may, then drops the rest). The test's TearDown calls
/// `unlink` before the table screen's.
class TableWire {
  public:
    /// Connects the link and opens its session (greeting, role packet): from then on the client
    /// writes each frame it sends, in order. After the connection ended, a new one.
    void link() {
        auto* handler = TCPConnectionHandler::sharedTCPConnectionHandler();
        if (!m_server) {
            m_server = std::make_unique<gameserver::GameServerFixture>();
            ASSERT_TRUE(m_server->start());
            handler->setReconnectDelay(std::chrono::milliseconds(30));
        }
        handler->connnectTo(gameserver::GameServerFixture::host(), m_server->port(), 11,
                            TCPConnectionHandler::CashGame);
        ASSERT_TRUE(m_server->acceptClient());
        ASSERT_TRUE(m_server->sendGreeting());
        ASSERT_TRUE(m_server->expectBytes(gameserver::GameServerFixture::kGreeting));
        TCPCommunication::sharedTCPCommunication()->sendSetRole("PLAY");
        const std::optional<std::string> role = m_server->expectFrame();
        ASSERT_TRUE(role.has_value());
        ASSERT_EQ(static_cast<unsigned char>((*role)[0]), packetType::SetRole);
    }
    bool linked() const { return m_server != nullptr; }

    /// The types of the frames the server reads from now on, up to a marker frame queued now or to
    /// the end of the connection, whichever comes first: what the client had asked to send on this
    /// connection. No engine frames run meanwhile.
    std::vector<unsigned> written() {
        const std::string marker = gameserver::GameServerFixture::frame(kMarker);
        TCPWriter::sharedTCPWriter()->addMessageToSend(marker.data(), static_cast<unsigned>(marker.size()));
        std::vector<unsigned> types;
        while (const std::optional<std::string> frame = m_server->expectFrame()) {
            if (*frame == marker) break;
            types.push_back(static_cast<unsigned char>((*frame)[0]));
        }
        return types;
    }
    /// Whether the client ends the connection within the fixture's wait, or has ended it already.
    bool ends() { return m_server->expectClientClosed(); }
    bool ended() { return m_server->expectClientClosed(std::chrono::milliseconds(0)); }

    /// Disconnects and waits until the link has let go; the link's settings as before.
    void unlink() {
        if (!m_server) return;
        auto* handler = TCPConnectionHandler::sharedTCPConnectionHandler();
        handler->publicDisconnect();
        EXPECT_TRUE(zelvaro::test::runFramesUntil(
            [handler] { return !handler->isWanted() && !handler->isConnected(); }, std::chrono::seconds(5)));
        handler->resetRetryCounter();
        handler->setReconnectDelay(TCPConnectionHandler::kDefaultReconnectDelay);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        m_server.reset();
    }

  private:
    /// A type no packet has.
    static constexpr unsigned char kMarker = 250;

    std::unique_ptr<gameserver::GameServerFixture> m_server;
};

}  // namespace tabletest
