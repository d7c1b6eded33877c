#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "webapisim/RecordedRequest.h"
#include "webapisim/WebApiState.h"

namespace webapisim {

/// The web API on loopback: HTTPS (TLS with the test CA's server certificate) on 127.0.0.1 and a
/// free port, answering every request of the client from a WebApiState seeded by a JSON fixture.
///
/// Every request is recorded. Requests must carry the API key ("api_key") and, except on the
/// public routes, a live session id ("PHPSESSID"): a wrong key gets 403, a missing or unknown
/// session 401, both with a JSON error body. A client without the simulator's cookie is given one
/// ("Set-Cookie: ZELVAROSIM=..."). Failures can be scripted per route prefix.
class WebApiSimulator {
  public:
    struct Options {
        std::string certificateFile;
        std::string privateKeyFile;
        std::string fixtureJson;
        std::string apiKey = "kumbelqiwaxo";
        /// 0 picks a free port.
        unsigned short port = 0;
    };

    explicit WebApiSimulator(Options options);
    ~WebApiSimulator();
    WebApiSimulator(const WebApiSimulator&) = delete;
    WebApiSimulator& operator=(const WebApiSimulator&) = delete;

    /// Loads the fixture, binds and starts serving; false with `lastError` set on failure.
    bool start();
    /// Stops accepting, ends every connection (stalled ones too) and joins the threads.
    void stop();
    unsigned short port() const { return m_port; }
    /// "https://127.0.0.1:<port>".
    std::string baseAddress() const;
    const std::string& lastError() const { return m_lastError; }

    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    /// Waits until at least `count` requests have been recorded; false on time-out.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    /// Scripts a failure for every route beginning with `routePrefix` ("user/friends").
    void failRoute(const std::string& routePrefix, Failure failure);
    void clearFailures();

    WebApiState& state() { return m_state; }

  private:
    struct Connection;
    void acceptLoop();
    void serve(int fd);
    bool takeFailure(const std::string& route, Failure& out);

    Options m_options;
    WebApiState m_state;
    std::string m_lastError;
    unsigned short m_port = 0;

    struct Impl;
    std::unique_ptr<Impl> m_impl;

    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_recorded;
    std::vector<RecordedRequest> m_requests;
    std::vector<std::pair<std::string, Failure>> m_failures;
    std::vector<std::thread> m_connectionThreads;
    std::set<int> m_openSockets;
    std::condition_variable m_stopSignal;
    int m_nextCookie = 1;
};

}  // namespace webapisim
