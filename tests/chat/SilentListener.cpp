/*
 * Opens a non-blocking loopback socket on a port the kernel picks and keeps the accepted
 * connections open until destruction. If a step of the set-up fails, the members stay at their
 * defaults and the listener counts as not open.
 */
#include "SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace chattest {

SilentListener::SilentListener() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // a free port
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    m_listener = fd;
    m_port = ntohs(address.sin_port);
}

SilentListener::~SilentListener() {
    for (int fd : m_connections) ::close(fd);
    if (m_listener >= 0) ::close(m_listener);
}

int SilentListener::acceptWaiting() {
    if (m_listener < 0) return 0;
    for (;;) {
        // With nothing waiting, the non-blocking listener makes this fail at once, which ends the
        // loop.
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        m_connections.push_back(fd);
    }
    return static_cast<int>(m_connections.size());
}

}  // namespace chattest
