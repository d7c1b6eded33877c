#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"

namespace engine {

class Scheduler;

/// The picture client: requests are performed one at a time by libcurl on a worker thread of the
/// client's own, and each completion is delivered on the main thread at the start of the next
/// frame after the transfer ended (through the scheduler's queue of main-thread functions).
///
/// The server's certificate is always verified against the CA bundle (a setting) and the host
/// name; only http and https are spoken. A request whose URL carries a query is logged without it.
class HttpClient {
  public:
    /// The client, made on first use (on the main thread: it takes the director's scheduler).
    static HttpClient* getInstance();

    /// Queues the request (retained until its completion has been delivered). Main thread.
    void send(HttpRequest* request);

    /// Seconds to establish a connection, and for the whole transfer. Defaults 30 and 60.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;
    /// The CA certificates (PEM) that server certificates must chain to.
    void setCaBundlePath(std::string path);
    std::string getCaBundlePath() const;
    /// Replies longer than this fail (a picture is far smaller). Default 16 MiB.
    void setMaxResponseSize(std::size_t bytes);
    std::size_t getMaxResponseSize() const;

    /// Requests queued or in transfer (their completions not yet handed to the main thread).
    std::size_t getPendingCount() const;

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

  private:
    HttpClient();
    ~HttpClient() = delete;  // lives as long as the process
    /// At exit, before the TLS library's own clean-up: ends the transfer under way and the worker,
    /// so no transfer reads what that clean-up frees.
    static void stopAtExit();
    void run();
    void perform(HttpRequest* request, HttpResponse* response);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<HttpRequest*> m_queue;  // each holds one reference
    std::size_t m_inFlight = 0;
    int m_connectTimeout = 30;
    int m_readTimeout = 60;
    std::size_t m_maxResponseSize = 16u << 20;
    std::string m_caBundle;
    Scheduler* m_scheduler;  // the director's, taken on the main thread
    std::thread m_worker;
    std::atomic<bool> m_exiting{false};
};

}  // namespace engine
