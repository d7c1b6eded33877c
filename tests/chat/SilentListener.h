#pragma once

#include <vector>

namespace chattest {

/// A TCP listener on 127.0.0.1 and a free port that takes connections and never says a word: a
/// server that accepts and then stays silent. Used from one thread; nothing blocks.
class SilentListener {
  public:
    SilentListener();
    /// Closes the listener and every connection it took.
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    [[nodiscard]] bool isOpen() const { return m_listener >= 0; }
    int port() const { return m_port; }
    /// Takes the connections waiting now and returns how many it has taken in all.
    int acceptWaiting();

  private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_connections;
};

}  // namespace chattest
