#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace zelvaro::test {

/// What another socket of the machine finds at a port of 127.0.0.1.
class LoopbackProbe {
  public:
    /// True when a plain socket (no address reuse) cannot bind the port: something holds it.
    static bool portIsHeld(std::uint16_t port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const sockaddr_in address = loopback(port);
        const bool held = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                          errno == EADDRINUSE;
        ::close(fd);
        return held;
    }
    /// True when a connect to the port is refused.
    static bool connectIsRefused(std::uint16_t port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const sockaddr_in address = loopback(port);
        const bool refused =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
            errno == ECONNREFUSED;
        ::close(fd);
        return refused;
    }

  private:
    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
};

}  // namespace zelvaro::test
