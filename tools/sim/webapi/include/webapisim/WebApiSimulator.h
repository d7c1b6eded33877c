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
#include "webapisim/RequestGate.h"
#include "webapisim/WebApiState.h"

namespace webapisim {

/// The web API on loopback: HTTPS (TLS with the test CA's server certificate) on 127.0.0.1 and a
/// free port, answering every request of the client from a WebApiState seeded by a JSON fixture.
///
/// Every request is recorded with its verdict and status. Each is checked as the web API checks
/// it (RequestGate, webApiRoutes): the API key ("api_key"), the method, the session id
/// ("PHPSESSID") where the kind needs one, the cookie a session was handed out with, the body's
/// fields; a refused request gets the server's JSON error, a request of no kind 404 and a place
/// among `unknownRequests`. A client without the simulator's cookie is given one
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
    /// After `stop`: serves again on the same port with the records as they were (an outage, not a
    /// new server); false with `lastError` set when the port cannot be had again.
    [[nodiscard]] bool resume();
    unsigned short port() const { return m_port; }
    /// Replaces the settlement secret while the simulator runs (empty turns the route off).
    void setSettlementKey(const std::string& key);
    /// "https://127.0.0.1:<port>".
    std::string baseAddress() const;
    const std::string& lastError() const { return m_lastError; }

    std::vector<RecordedRequest> requests() const;
    /// The requests of no kind the web API knows, in arrival order.
    std::vector<RecordedRequest> unknownRequests() const;
    /// Forgets the recorded requests, the unknown ones too.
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
    bool listen(unsigned short port);
    void serve(int fd);
    bool takeFailure(const std::string& route, Failure& out);
    WebApiReply settlement(RecordedRequest& request);
    /// The route's own answer: the settlement, a request outside the web API, or one of it.
    WebApiReply answer(RecordedRequest& record, const std::string& cookie);
    /// What a scripted failure is matched against.
    static std::string failureKey(const std::string& path);
    /// The status a scripted failure answers with; 0 when it sends none.
    static int scriptedStatus(const Failure& failure, int routeStatus);

    Options m_options;
    WebApiState m_state;
    RequestGate m_gate;
    std::string m_lastError;
    unsigned short m_port = 0;
    bool m_certificateLoaded = false;

    struct Impl;
    std::unique_ptr<Impl> m_impl;

    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_recorded;
    std::vector<RecordedRequest> m_requests;
    std::vector<RecordedRequest> m_unknown;
    std::vector<std::pair<std::string, Failure>> m_failures;
    std::vector<std::thread> m_connectionThreads;
    std::set<int> m_openSockets;
    std::condition_variable m_stopSignal;
    int m_nextCookie = 1;
};

}  // namespace webapisim
