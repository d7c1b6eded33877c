/*
 * Runs HTTP transfers one at a time on a single worker thread and hands each result back to the
 * main thread. send() queues a request and wakes the worker, which makes the response, performs
 * the transfer with libcurl and schedules the completion through the scheduler. The queue, the
 * in-flight count and the settings are guarded by one mutex. At process exit the worker is told to
 * stop and is joined, and completions not yet scheduled are dropped.
 */
#include "engine/HttpClient.h"

#include <cstdlib>

#include <curl/curl.h>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Thread.h"

namespace engine {
namespace {

constexpr const char* kTag = "HttpClient";

// URLs may carry a session key in their query: only what precedes it is logged.
std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

// What writeBody needs for one transfer: the response body to append to and its size limit. The
// overflow flag lets perform() tell its own cut-off from a network error.
struct Sink {
    std::string* data;
    std::size_t limit;
    bool overflow = false;
};

size_t writeBody(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* sink = static_cast<Sink*>(userdata);
    std::size_t n = size * nmemb;
    // The limit is inclusive: with 90 bytes held and a limit of 100, a chunk of 10 is taken and a
    // chunk of 11 ends the transfer.
    if (sink->data->size() + n > sink->limit) {
        sink->overflow = true;
        return 0;  // aborts the transfer
    }
    sink->data->append(ptr, n);
    return n;
}

// A non-zero answer aborts the transfer.
int abortWhenExiting(void* exiting, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(exiting)->load() ? 1 : 0;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient* const client = new HttpClient();
    return client;
}

HttpClient::HttpClient() : m_scheduler(Director::getInstance()->getScheduler()) {
    // Comes before the worker starts, so libcurl's global state is set up before another thread
    // uses it.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_worker = std::thread([this] { run(); });
    // Exit handlers run in reverse order: registered after the TLS library's (made by the global
    // init above or earlier), this one runs first.
    std::atexit(&HttpClient::stopAtExit);
}

void HttpClient::stopAtExit() {
    HttpClient* client = getInstance();
    {
        // The flag is set under the mutex although it is atomic: otherwise it could change between
        // the worker's check and its going to sleep, and the wake-up would be lost.
        std::lock_guard lock(client->m_mutex);
        client->m_exiting = true;
    }
    client->m_wake.notify_one();
    // A running transfer does not hold this up until its timeout, as abortWhenExiting ends it the
    // next time libcurl calls it.
    if (client->m_worker.joinable()) client->m_worker.join();
}

void HttpClient::send(HttpRequest* request) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!request) return;
    // This reference belongs to the queue; run() gives it up once the response has been made.
    request->retain();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(request);
    }
    m_wake.notify_one();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    std::lock_guard lock(m_mutex);
    m_connectTimeout = seconds;
}
int HttpClient::getTimeoutForConnect() const {
    std::lock_guard lock(m_mutex);
    return m_connectTimeout;
}
void HttpClient::setTimeoutForRead(int seconds) {
    std::lock_guard lock(m_mutex);
    m_readTimeout = seconds;
}
int HttpClient::getTimeoutForRead() const {
    std::lock_guard lock(m_mutex);
    return m_readTimeout;
}
void HttpClient::setCaBundlePath(std::string path) {
    std::lock_guard lock(m_mutex);
    m_caBundle = std::move(path);
}
std::string HttpClient::getCaBundlePath() const {
    std::lock_guard lock(m_mutex);
    return m_caBundle;
}
void HttpClient::setMaxResponseSize(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_maxResponseSize = bytes;
}
std::size_t HttpClient::getMaxResponseSize() const {
    std::lock_guard lock(m_mutex);
    return m_maxResponseSize;
}
std::size_t HttpClient::getPendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size() + m_inFlight;
}

void HttpClient::run() {
    for (;;) {
        HttpRequest* request = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_exiting; });
            // Exit is tested before the queue, so requests still waiting are not started.
            if (m_exiting) return;
            request = m_queue.front();
            m_queue.pop_front();
            // Counted under the same lock as the removal from the queue, so getPendingCount()
            // never misses a request that is between the two.
            ++m_inFlight;
        }
        // The response keeps the request; both travel to the main thread with the references made
        // here, so the last release of either (and of the request's target) happens there.
        auto* response = HttpResponse::createForRequest(request);
        request->release();
        perform(request, response);
        if (m_exiting) return;  // nobody is left to take the completion
        m_scheduler->performFunctionInMainThread([this, response] {
            response->getHttpRequest()->complete(this, response);
            response->release();
        });
        std::lock_guard lock(m_mutex);
        // Lowered once the completion is scheduled, not once it has run, so getPendingCount() can
        // already be 0 while a callback is still to come.
        --m_inFlight;
    }
}

void HttpClient::perform(HttpRequest* request, HttpResponse* response) {
    int connectTimeout, readTimeout;
    std::size_t limit;
    std::string caBundle;
    {
        // The settings are copied once per transfer. A setter called later affects the next
        // request, and the mutex is not held during the network work.
        std::lock_guard lock(m_mutex);
        connectTimeout = m_connectTimeout;
        readTimeout = m_readTimeout;
        limit = m_maxResponseSize;
        caBundle = m_caBundle;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        response->setErrorBuffer("cannot start a transfer");
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sink sink{&response->responseData(), limit};
    curl_slist* headers = nullptr;
    // libcurl copies each header string but not the list itself, which therefore has to live until
    // the transfer is over.
    for (const auto& h : request->getHeaders()) headers = curl_slist_append(headers, h.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable on a worker
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name, in addition to the chain check
    // above.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    // Bounds the whole transfer in seconds, connecting included, not just the wait for data.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(readTimeout));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // libcurl calls the progress function only when this is 0; without it abortWhenExiting would
    // not run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenExiting);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_exiting);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    switch (request->getRequestType()) {
        case HttpRequest::Type::Get:
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::Post:
        case HttpRequest::Type::Put:
        case HttpRequest::Type::Delete:
            // All three types send their body the way a POST does; for PUT and DELETE only the
            // method word is replaced.
            if (request->getRequestType() != HttpRequest::Type::Post)
                curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST,
                                 request->getRequestType() == HttpRequest::Type::Put ? "PUT" : "DELETE");
            // An explicit size lets the body contain zero bytes, as libcurl would otherwise
            // measure it as a C string.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request->getRequestData().size()));
            // libcurl keeps this pointer without copying the data, so the request has to stay
            // alive and unchanged during the transfer. The response's reference to it takes care
            // of its lifetime.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request->getRequestData().data());
            break;
    }

    CURLcode rc = curl_easy_perform(curl);
    // Stays 0 when the transfer fails before a status line has arrived.
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    response->setResponseCode(code);
    if (rc != CURLE_OK) {
        // Overflow is asked first because libcurl reports it as a plain write error. Next comes
        // the detailed message, then the general text for the code.
        std::string error = sink.overflow    ? std::string("reply too large")
                            : errorBuffer[0] ? std::string(errorBuffer)
                                             : std::string(curl_easy_strerror(rc));
        logPrint(LogPriority::Warn, kTag, "%s failed: %s", withoutQuery(request->getUrl()).c_str(),
                 error.c_str());
        response->setErrorBuffer(std::move(error));
        response->setSucceed(false);
        // A partial body is thrown away, whereas the body that comes with a status of 400 or more
        // is kept for the callback.
        response->responseData().clear();
    } else if (code >= 400) {
        response->setErrorBuffer("HTTP status " + std::to_string(code));
        response->setSucceed(false);
    } else {
        response->setSucceed(true);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

}  // namespace engine
