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
    /// Where the Android side reports a bought store package (WebApiState::settlePurchase). Not a
    /// route of the web API: the app never calls it. Failures are scripted as "billing/settle".
    static constexpr const char* kSettlementPath = "/billing/settle";

    struct Options {
        std::string certificateFile;
        std::string privateKeyFile;
        std::string fixtureJson;
        std::string apiKey = "kumbelqiwaxo";
        /// The secret the Android side's settlement carries ("Authorization: Bearer <key>") on
        /// POST kSettlementPath; empty: the route is off (404).
        std::string settlementKey;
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
    /// Replaces the settlement secret while the simulator runs (empty turns the route off).
    void setSettlementKey(const std::string& key);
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
    WebApiReply settlement(const RecordedRequest& request);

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
