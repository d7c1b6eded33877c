/*
 * Runs an HTTPS server on loopback with blocking calls: one thread accepts, and each connection
 * gets its own thread that reads and answers its requests in turn. For each request, serve records
 * it, lets a scripted failure replace or distort the answer, and otherwise asks the gate, the
 * state or the settlement. The request list, scripts, open sockets and cookie counter are shared
 * under m_mutex. stop wakes the blocked threads by shutting down their sockets and joins them;
 * resume may follow it, while start also loads the fixture again.
 */
#include "webapisim/WebApiSimulator.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace webapisim {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The io_context is never run, as every operation blocks in the calling thread. It must be
// declared before the acceptor, which is built from it.
struct WebApiSimulator::Impl {
    asio::io_context io;
    asio::ssl::context ssl{asio::ssl::context::tls_server};
    tcp::acceptor acceptor{io};
};

namespace {

// A request whose body exceeds this (4,194,304 bytes) makes the read fail, which ends the
// connection without a record.
constexpr std::size_t kBodyLimit = 4 * 1024 * 1024;

const char* kHtmlPage =
    "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>"
    "<body><h1>Bad Gateway</h1><p>The server is taking a break.</p></body></html>\n";

// From "a=1; ZELVAROSIM=sim3; b=2" this takes "sim3"; without the cookie the result is empty, and
// serve then hands out a new one.
std::string cookieValue(const std::string& cookieHeader) {
    const std::string key = "ZELVAROSIM=";
    const std::size_t pos = cookieHeader.find(key);
    if (pos == std::string::npos) return {};
    const std::size_t end = cookieHeader.find(';', pos);
    return cookieHeader.substr(pos + key.size(),
                               end == std::string::npos ? std::string::npos : end - pos - key.size());
}

// Writes the header, then the body one byte at a time; `stopped(pause)` waits between bytes and
// says whether the simulator is stopping.
template <class Stream, class Stopped>
void trickle(Stream& stream, http::response<http::string_body>& res, double bytesPerSecond, Stopped stopped,
             boost::system::error_code& ec) {
    http::response_serializer<http::string_body> serializer(res);
    http::write_header(stream, serializer, ec);
    const std::string& body = res.body();
    // At 4 bytes per second the pause is 0.25 s. The lower bound avoids a division by zero: a rate
    // of 0 waits 1000 s after each byte.
    const auto pause = std::chrono::duration<double>(1.0 / std::max(bytesPerSecond, 0.001));
    for (std::size_t sent = 0; !ec && sent < body.size(); ++sent) {
        asio::write(stream, asio::buffer(body.data() + sent, 1), ec);
        if (stopped(pause)) break;
    }
}

// Compares every byte, so the time taken does not tell how much of a guess was right.
bool sameSecret(const std::string& given, const std::string& expected) {
    // A difference in length is noted up front, since the loop runs over the expected text only
    // and reads missing characters as 0.
    unsigned char differ = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i)
        differ |= static_cast<unsigned char>(expected[i] ^ (i < given.size() ? given[i] : 0));
    return differ == 0;
}

RecordedRequest recordOf(const http::request<http::string_body>& req) {
    RecordedRequest record;
    record.method = std::string(req.method_string());
    const std::string target(req.target());
    const std::size_t q = target.find('?');
    // "/apiv1/user/info/5?api_key=k" becomes the path "/apiv1/user/info/5" and the query
    // "api_key=k". Without a "?" the whole target is the path.
    record.path = target.substr(0, q);
    if (q != std::string::npos) record.query = target.substr(q + 1);
    for (const auto& field : req) record.headers.emplace_back(field.name_string(), field.value());
    record.body = req.body();
    return record;
}

// The answer of a scripted failure that still answers.
void scriptReply(const Failure& failure, WebApiReply& reply) {
    switch (failure.kind) {
        case FailureKind::Trickle:
        case FailureKind::Oversized:
            // Trailing spaces are legal after a JSON value, so the padded body still parses. A
            // body already long enough is left alone.
            if (reply.body.size() < failure.paddedBytes) reply.body.resize(failure.paddedBytes, ' ');
            break;
        case FailureKind::HtmlPage:
            // The status is 200 despite the page's title, so only the content type and the body
            // show that this is no API answer.
            reply = {200, kHtmlPage, "text/html; charset=utf-8"};
            break;
        case FailureKind::ErrorCode:
            reply.status = failure.status;
            reply.body = !failure.body.empty() ? failure.body
                                               : R"({"code":)" + std::to_string(failure.status) +
                                                     R"(,"message":"scripted failure"})";
            reply.contentType = "application/json";
            break;
        case FailureKind::CloseConnection:
        case FailureKind::Stall:
            break;
    }
}

}  // namespace

// m_gate takes its arguments from m_state and m_options, which works because both are declared
// before it in the class.
WebApiSimulator::WebApiSimulator(Options options)
    : m_options(std::move(options)), m_gate(m_state, m_options.apiKey), m_impl(std::make_unique<Impl>()) {}

// Destroying a std::thread that is still joinable ends the program, so the threads must be joined
// first.
WebApiSimulator::~WebApiSimulator() {
    stop();
}

std::string WebApiSimulator::baseAddress() const {
    return "https://127.0.0.1:" + std::to_string(m_port);
}

bool WebApiSimulator::start() {
    if (!m_state.load(m_options.fixtureJson, m_lastError)) return false;
    return listen(m_options.port);
}

bool WebApiSimulator::resume() {
    // The accept thread stays joinable until stop has joined it, and the port is 0 until a first
    // listen succeeded.
    if (m_acceptThread.joinable() || m_port == 0) {
        m_lastError = "resume: the simulator is running or never ran";
        return false;
    }
    return listen(m_port);
}

bool WebApiSimulator::listen(unsigned short port) {
    boost::system::error_code ec;
    // The TLS context outlives an outage, so the certificate is loaded once and resume skips this.
    if (!m_certificateLoaded) {
        m_impl->ssl.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                asio::ssl::context::no_tlsv1_1);
        m_impl->ssl.use_certificate_chain_file(m_options.certificateFile, ec);
        if (!ec) m_impl->ssl.use_private_key_file(m_options.privateKeyFile, asio::ssl::context::pem, ec);
        if (ec) {
            m_lastError = "certificate: " + ec.message();
            return false;
        }
        m_certificateLoaded = true;
    }
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    m_impl->acceptor.open(endpoint.protocol(), ec);
    // Lets resume bind the same port while connections of the earlier run still linger in the TCP
    // stack.
    if (!ec) m_impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) m_impl->acceptor.bind(endpoint, ec);
    if (!ec) m_impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        m_lastError = "listen: " + ec.message();
        boost::system::error_code ignored;
        // An acceptor left open would make the next attempt fail at open.
        m_impl->acceptor.close(ignored);
        return false;
    }
    // With port 0 the system chose the number, so it is read back here; resume and baseAddress
    // depend on it.
    m_port = m_impl->acceptor.local_endpoint().port();
    // Must be cleared before the thread starts, or acceptLoop would end at once after a stop.
    m_stopping = false;
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

// Does nothing when not running, so the destructor may call it after an explicit stop. The flag is
// set before the sockets are shut down, so a woken thread sees it and leaves its loop.
void WebApiSimulator::stop() {
    if (!m_acceptThread.joinable()) return;
    m_stopping = true;
    // shutdown() wakes the blocking accept and every blocking read without touching the sockets'
    // objects from this thread.
    ::shutdown(m_impl->acceptor.native_handle(), SHUT_RDWR);
    {
        // Passing through the mutex after setting the flag also matters for the waits on
        // m_stopSignal: a thread that checked the flag too early is waiting by now and gets the
        // notification.
        std::lock_guard lock(m_mutex);
        for (int fd : m_openSockets) ::shutdown(fd, SHUT_RDWR);
    }
    m_stopSignal.notify_all();
    m_acceptThread.join();
    // The threads are joined outside the lock, because serve needs m_mutex to finish and would
    // otherwise deadlock with this one.
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_connectionThreads);
    }
    for (auto& t : threads) t.join();
    boost::system::error_code ec;
    m_impl->acceptor.close(ec);
}

void WebApiSimulator::acceptLoop() {
    while (!m_stopping) {
        boost::system::error_code ec;
        tcp::socket socket(m_impl->io);
        m_impl->acceptor.accept(socket, ec);
        if (ec || m_stopping) break;
        // Releases the descriptor from this local socket, whose destructor would close it; serve
        // owns it from here on.
        const int fd = socket.release(ec);
        if (ec) continue;
        std::lock_guard lock(m_mutex);
        m_openSockets.insert(fd);
        m_connectionThreads.emplace_back([this, fd] { serve(fd); });
    }
}

// The first script in the order added whose prefix fits and that is not used up wins. `times`
// counts down to 0, after which the entry is passed over; a negative count never runs out. With
// "user/friends" scripted twice, the third request is answered normally.
bool WebApiSimulator::takeFailure(const std::string& route, Failure& out) {
    std::lock_guard lock(m_mutex);
    for (auto& [prefix, failure] : m_failures) {
        if (route.rfind(prefix, 0) != 0 || failure.times == 0) continue;
        if (failure.times > 0) --failure.times;
        out = failure;
        return true;
    }
    return false;
}

void WebApiSimulator::serve(int fd) {
    boost::system::error_code ec;
    tcp::socket socket(m_impl->io);
    socket.assign(tcp::v4(), fd, ec);
    if (ec) {
        {
            std::lock_guard lock(m_mutex);
            m_openSockets.erase(fd);
        }
        ::close(fd);
        return;
    }
    // Small replies go out at once rather than waiting for the client's delayed acknowledgement.
    socket.set_option(tcp::no_delay(true), ec);
    // The stream only refers to `socket`, which therefore must outlive it and is closed separately
    // at the end.
    beast::ssl_stream<tcp::socket&> stream(socket, m_impl->ssl);
    stream.handshake(asio::ssl::stream_base::server, ec);
    // Kept across requests, since a read may already have taken in bytes of the next one. The
    // parser, by contrast, serves for one message only.
    beast::flat_buffer buffer;
    bool closeNow = false;
    while (!ec && !closeNow && !m_stopping) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(kBodyLimit);
        // The header is read on its own because a client that sends "Expect: 100-continue" may
        // hold back its body until it gets the interim answer.
        http::read_header(stream, buffer, parser, ec);
        if (ec) break;
        if (beast::iequals(parser.get()[http::field::expect], "100-continue")) {
            http::response<http::empty_body> cont{http::status::continue_, 11};
            http::write(stream, cont, ec);
            if (ec) break;
        }
        http::read(stream, buffer, parser, ec);
        if (ec) break;
        const auto& req = parser.get();

        RecordedRequest record = recordOf(req);

        http::response<http::string_body> res{http::status::ok, req.version()};
        res.keep_alive(req.keep_alive());
        std::string cookie = cookieValue(record.header("Cookie"));
        if (cookie.empty()) {
            std::lock_guard lock(m_mutex);
            cookie = "sim" + std::to_string(m_nextCookie++);
            res.set(http::field::set_cookie, "ZELVAROSIM=" + cookie + "; Path=/");
        }

        Failure failure;
        const bool failed = takeFailure(failureKey(record.path), failure);
        // A scripted answer that replaces the route's own leaves the data untouched.
        const bool routeAnswers =
            !failed || failure.kind == FailureKind::Trickle || failure.kind == FailureKind::Oversized;
        WebApiReply reply;
        if (routeAnswers) reply = answer(record, cookie);
        // What the client is going to see, or 0 when the script sends no answer.
        record.status = failed ? scriptedStatus(failure, reply.status) : reply.status;
        {
            // Recorded before the answer is sent, so a client that has its reply can count on
            // finding the request in the list. The copy for m_unknown must come before the move.
            std::lock_guard lock(m_mutex);
            if (record.verdict == Verdict::Unknown) m_unknown.push_back(record);
            m_requests.push_back(std::move(record));
        }
        m_recorded.notify_all();

        if (failed) {
            switch (failure.kind) {
                case FailureKind::CloseConnection:
                    closeNow = true;
                    // Goes back to the loop condition, which ends the loop because closeNow is
                    // set.
                    continue;
                case FailureKind::Stall: {
                    // The wait gives up the mutex, so other connections go on; stop ends it early.
                    std::unique_lock lock(m_mutex);
                    m_stopSignal.wait_for(lock, std::chrono::duration<double>(failure.stallSeconds),
                                          [this] { return m_stopping.load(); });
                    closeNow = true;
                    continue;
                }
                default:
                    scriptReply(failure, reply);
                    break;
            }
        }
        res.result(static_cast<unsigned>(reply.status));
        res.set(http::field::content_type, reply.contentType);
        res.set(http::field::server, "zelvaro-webapi-sim");
        res.body() = std::move(reply.body);
        // Sets Content-Length from the body, so it must follow the last change to the body. A
        // trickled answer therefore announces its full length at the start.
        res.prepare_payload();
        if (failed && failure.kind == FailureKind::Trickle) {
            auto stopped = [this](std::chrono::duration<double> pause) {
                std::unique_lock lock(m_mutex);
                return m_stopSignal.wait_for(lock, pause, [this] { return m_stopping.load(); });
            };
            trickle(stream, res, failure.bytesPerSecond, stopped, ec);
            closeNow = true;
            continue;
        }
        http::write(stream, res, ec);
        if (!res.keep_alive()) break;
    }
    // Only an orderly end gets the TLS closing handshake; scripted failures that set closeNow cut
    // the connection without it.
    if (!closeNow && !ec) stream.shutdown(ec);
    {
        // Forget the descriptor before closing it, so stop() never touches a number reused meanwhile.
        std::lock_guard lock(m_mutex);
        m_openSockets.erase(fd);
    }
    socket.close(ec);
}

// "/apiv1//user/info/5" gives "user/info/5", and "/billing/settle" gives "billing/settle".
std::string WebApiSimulator::failureKey(const std::string& path) {
    // Routes by their path after "/apiv1/", everything else by its path without the leading "/".
    const std::string prefix = "/apiv1/";
    std::string key = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    while (!key.empty() && key.front() == '/') key.erase(0, 1);
    return key;
}

// Must agree with scriptReply, because the record is written before that function runs.
int WebApiSimulator::scriptedStatus(const Failure& failure, int routeStatus) {
    switch (failure.kind) {
        case FailureKind::ErrorCode:
            return failure.status;
        case FailureKind::HtmlPage:
            return 200;
        case FailureKind::Trickle:
        case FailureKind::Oversized:
            return routeStatus;
        case FailureKind::CloseConnection:
        case FailureKind::Stall:
            break;
    }
    return 0;
}

// The settlement path is tested first, as it lies outside the API prefix and would otherwise be
// taken for a picture request.
WebApiReply WebApiSimulator::answer(RecordedRequest& record, const std::string& cookie) {
    if (record.path == kSettlementPath) return settlement(record);
    const std::string prefix = "/apiv1/";
    if (record.path.rfind(prefix, 0) != 0) return m_gate.answerOutside(record);
    return m_gate.answer(record, record.path.substr(prefix.size()), cookie);
}

void WebApiSimulator::setSettlementKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    m_options.settlementKey = key;
}

WebApiReply WebApiSimulator::settlement(RecordedRequest& request) {
    std::string key;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock, since setSettlementKey may replace it from another thread; the
        // lock is not held while the state settles the purchase.
        key = m_options.settlementKey;
    }
    if (key.empty()) {
        request.verdict = Verdict::Unknown;
        return {404, R"({"code":404,"message":"unknown route"})"};
    }
    // Refused is the verdict for the early returns below; it changes to Served only once method
    // and secret have passed.
    request.verdict = Verdict::Refused;
    if (request.method != "POST") {
        request.refusal = "POST only";
        return {405, R"({"code":405,"message":"POST only"})"};
    }
    if (!sameSecret(request.header("Authorization"), "Bearer " + key)) {
        request.refusal = "not the store";
        return {401, R"({"code":401,"message":"not the store"})"};
    }
    request.verdict = Verdict::Served;
    return m_state.settlePurchase(request.body);
}

// Returns a copy, so the caller can read it while connections add more.
std::vector<RecordedRequest> WebApiSimulator::unknownRequests() const {
    std::lock_guard lock(m_mutex);
    return m_unknown;
}

std::vector<RecordedRequest> WebApiSimulator::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void WebApiSimulator::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_unknown.clear();
}

// Counts what has been recorded since the last clearRequests, and returns at once when there are
// already enough.
bool WebApiSimulator::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_recorded.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

// Scripts add up rather than replace each other: an older one with a fitting prefix goes first
// until it is used up or clearFailures is called.
void WebApiSimulator::failRoute(const std::string& routePrefix, Failure failure) {
    std::lock_guard lock(m_mutex);
    m_failures.emplace_back(routePrefix, failure);
}

void WebApiSimulator::clearFailures() {
    std::lock_guard lock(m_mutex);
    m_failures.clear();
}

}  // namespace webapisim
