/*
 * Drives HttpClient against a local HTTPS server and checks what reaches the completion callback,
 * the server and the log. Certificates are made with openssl on first use and shared by the tests,
 * while the fixture sets the client's CA bundle and time-outs again before each test. A request
 * goes out with send(), the test waits until no transfer is pending, and only then runs a Director
 * frame, which delivers the completion on the main thread. Receiver stores what the callback saw
 * so that the test can check it afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "LoopbackHttpsServer.h"
#include "ScratchFolder.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Thread.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

/// A throwaway CA, a server certificate for 127.0.0.1 and one for another host, made with the
/// openssl command once per test process.
struct TestPki {
    // Must stay above dir: members are initialised in declaration order, and dir is read from this
    // folder.
    zelvaro::test::ScratchFolder folder{"pki"};
    std::string dir = folder.path();
    bool ok = false;
    std::string ca() const { return dir + "/ca.pem"; }
    std::string cert(const char* name) const { return dir + "/" + name + ".pem"; }
    std::string key(const char* name) const { return dir + "/" + name + ".key"; }

    TestPki() {
        if (dir.empty()) return;
        // Both certificates are signed by the same CA and differ in the host they name, so a
        // refusal of the second one under that CA is about the host alone.
        std::ofstream(dir + "/good.ext") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                            "extendedKeyUsage=serverAuth\n";
        std::ofstream(dir + "/wrong.ext") << "subjectAltName=DNS:wrong.example\nbasicConstraints=CA:FALSE\n"
                                             "extendedKeyUsage=serverAuth\n";
        // The && chain and the exit inside the loop turn a failure of any openssl step into a
        // non-zero status, which leaves ok false.
        std::string script =
            "cd '" + dir +
            "' && "
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out "
            "ca.pem "
            "-days 2 -subj '/CN=Zelvaro Test CA' -addext basicConstraints=critical,CA:TRUE "
            "-addext keyUsage=critical,keyCertSign,cRLSign && "
            "for n in good wrong; do "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout $n.key -out $n.csr "
            "-subj /CN=$n && "
            "openssl x509 -req -in $n.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out $n.pem -days 2 "
            "-extfile $n.ext || exit 1; done";
        // The parentheses run the script in a subshell, so the redirection silences all of its
        // commands and not just the last.
        ok = std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
    }
};

const TestPki& pki() {
    // Built on the first call and reused for the rest of the process, so the keys are generated
    // only once.
    static const TestPki p;
    return p;
}

/// A completion target; counts what it received and tells when it is destroyed.
class Receiver : public engine::Ref {
  public:
    // Both pointers are optional and refer to variables of the test, which stay readable after the
    // receiver is gone. They must outlive the receiver, because its destructor still writes
    // through one of them.
    static Receiver* create(bool* destroyed = nullptr, int* callsSeenAlive = nullptr) {
        auto* r = new Receiver();
        r->m_destroyed = destroyed;
        r->m_callsSeenAlive = callsSeenAlive;
        return r;  // the caller holds the birth reference
    }
    void onResponse(HttpClient*, HttpResponse* response) {
        ++calls;
        if (m_callsSeenAlive) ++*m_callsSeenAlive;
        onMainThread = engine::isMainThread();
        succeed = response->isSucceed();
        code = response->getResponseCode();
        body = response->getResponseData();
        error = response->getErrorBuffer();
        url = response->getHttpRequest()->getUrl();
        tag = response->getHttpRequest()->getTag();
    }

    int calls = 0;
    bool onMainThread = false;
    bool succeed = false;
    // Starts at -1 so that a callback that never ran differs from a failed transfer, which reports
    // 0.
    long code = -1;
    std::string body, error, url, tag;

  private:
    Receiver() = default;
    ~Receiver() override {
        if (m_destroyed) *m_destroyed = true;
    }
    bool* m_destroyed = nullptr;
    int* m_callsSeenAlive = nullptr;
};

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // certificates that were not made.
        ASSERT_TRUE(pki().ok) << "the test certificates could not be made with openssl";
        // The client is shared by all tests, and some of them change the CA bundle or the read
        // time-out. Setting these values here keeps such a change from reaching the next test.
        client()->setCaBundlePath(pki().ca());
        client()->setTimeoutForConnect(5);
        client()->setTimeoutForRead(10);
    }

    static HttpClient* client() { return HttpClient::getInstance(); }
    static void frame() { engine::Director::getInstance()->mainLoop(1 / 60.f); }

    /// Waits (bounded) until the worker has handed every completion to the main thread.
    static bool transfersDone(std::chrono::seconds limit = std::chrono::seconds(15)) {
        // Polls every 2 ms and gives up with false at the limit. A true result means that the
        // transfers are over, not that the callbacks ran: those still need a frame().
        auto end = std::chrono::steady_clock::now() + limit;
        while (client()->getPendingCount() != 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    /// Sends a GET for `url` to a new receiver and returns it after the completion frame.
    engine::RefPtr<Receiver> fetch(const std::string& url, const std::string& tag = {}) {
        // Adopting takes over the birth reference, so the receiver is still there for the caller
        // once the request has let go of it.
        auto receiver = engine::RefPtr<Receiver>::adopt(Receiver::create());
        auto* request = HttpRequest::create();
        request->setUrl(url);
        request->setTag(tag);
        request->setResponseCallback(receiver.get(), httpresponse_selector(Receiver::onResponse));
        client()->send(request);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. After a
        // time-out the receiver is still returned, and its call count shows what is missing.
        EXPECT_TRUE(transfersDone());
        frame();
        return receiver;
    }
};

TEST_F(HttpClientTest, RepliesCarryStatusBodyUrlAndTag) {
    LoopbackHttpsServer server(pki().cert("good"), pki().key("good"));
    // A 404 is a completed exchange: it does not count as a success, yet its status code and body
    // still reach the callback.
    const struct {
        const char* path;
        bool succeed;
        long code;
        std::string body;
    } cases[] = {
        {"/picture.png", true, 200, LoopbackHttpsServer::kPictureBody},
        {"/missing.png", false, 404, "not here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = fetch(server.url(c.path), std::string("tag") + c.path);
        EXPECT_EQ(r->calls, 1);
        EXPECT_TRUE(r->onMainThread);
        EXPECT_EQ(r->succeed, c.succeed);
        EXPECT_EQ(r->code, c.code);
        EXPECT_EQ(r->body, c.body);
        EXPECT_EQ(r->url, server.url(c.path));
        EXPECT_EQ(r->tag, std::string("tag") + c.path);
    }
}

TEST_F(HttpClientTest, MethodHeadersAndBodyReachTheServer) {
    LoopbackHttpsServer server(pki().cert("good"), pki().key("good"));
    auto receiver = engine::RefPtr<Receiver>::adopt(Receiver::create());
    auto* request = HttpRequest::create();
    request->setUrl(server.url("/picture.png?size=2"));
    request->setRequestType(HttpRequest::Type::Post);
    request->setHeaders({"X-Test: seen"});
    request->setRequestData(std::string(3000, 'b'));  // long enough for "Expect: 100-continue"
    request->setResponseCallback(receiver.get(), httpresponse_selector(Receiver::onResponse));
    client()->send(request);
    ASSERT_TRUE(transfersDone());
    frame();
    EXPECT_TRUE(receiver->succeed);
    // Exactly one entry shows that the POST was not sent twice, and the recorded target includes
    // the query string.
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/picture.png?size=2");
    EXPECT_EQ(seen[0].testHeader, "seen");
}

TEST_F(HttpClientTest, UntrustedOrWrongHostCertificateIsRefused) {
    LoopbackHttpsServer wrongHost(pki().cert("wrong"), pki().key("wrong"));
    LoopbackHttpsServer good(pki().cert("good"), pki().key("good"));
    // Each case breaks one condition. The first trusts the right CA but meets a certificate for
    // another host; the second meets a certificate for the right address but trusts a bundle that
    // did not sign it.
    struct Case {
        const char* what;
        std::string url;
        std::string caBundle;
    } cases[] = {
        {"certificate for another host", wrongHost.url("/picture.png"), pki().ca()},
        {"certificate from an unknown CA", good.url("/picture.png"), pki().cert("wrong")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client()->setCaBundlePath(c.caBundle);
        auto r = fetch(c.url);
        EXPECT_EQ(r->calls, 1);
        EXPECT_FALSE(r->succeed);
        // The handshake fails before any HTTP reply exists, so there is no status code and no
        // body, only an error text.
        EXPECT_EQ(r->code, 0);
        EXPECT_TRUE(r->body.empty());
        EXPECT_FALSE(r->error.empty());
    }
    // The server records a request after a completed handshake, so an empty list proves that the
    // client sent nothing once it had refused the certificate.
    EXPECT_TRUE(wrongHost.seen().empty()) << "a request went to a server that was not trusted";
    EXPECT_TRUE(good.seen().empty());
}

TEST_F(HttpClientTest, SlowServerTimesOut) {
    LoopbackHttpsServer server(pki().cert("good"), pki().key("good"));
    client()->setTimeoutForRead(1);
    auto start = std::chrono::steady_clock::now();
    auto r = fetch(server.url("/slow.png"));
    auto took = std::chrono::steady_clock::now() - start;
    // Ends the wait of the server's handler, so that its thread is free when the server is
    // destroyed.
    server.release();
    EXPECT_EQ(r->calls, 1);
    EXPECT_FALSE(r->succeed);
    EXPECT_NE(r->error.find("timed out"), std::string::npos) << r->error;
    // Far above the 1-s limit (a busy machine slows the handshake), below the 15 s an unlimited read
    // would wait for the release.
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(HttpClientTest, RepliesOverSixteenMebibytesFail) {
    LoopbackHttpsServer server(pki().cert("good"), pki().key("good"));
    // 16 << 20 is 16777216 bytes. A body of exactly that size is accepted, and one of 16777217
    // bytes fails.
    const std::size_t limit = std::size_t{16} << 20;
    EXPECT_EQ(client()->getMaxResponseSize(), limit);
    const struct {
        std::size_t bytes;
        bool succeed;
    } cases[] = {{limit, true}, {limit + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        engine::LogCapture log;
        // The query plays the part of a session id. The server ignores it when it reads the byte
        // count, but it must not turn up in the log.
        auto r = fetch(server.url("/bytes/" + std::to_string(c.bytes) + "?PHPSESSID=s3cr3t"));
        EXPECT_EQ(r->calls, 1);
        EXPECT_EQ(r->succeed, c.succeed);
        // A refused reply leaves an empty body, not the part received before the limit was hit.
        EXPECT_EQ(r->body.size(), c.succeed ? c.bytes : 0u);
        EXPECT_EQ(r->error, c.succeed ? "" : "reply too large");
        EXPECT_EQ(log.contains(server.url("/bytes/") + std::to_string(c.bytes) + " failed: reply too large"),
                  !c.succeed);
        EXPECT_FALSE(log.contains("s3cr3t"));
    }
}

TEST_F(HttpClientTest, CompletionArrivesAtTheNextFrameOnly) {
    LoopbackHttpsServer server(pki().cert("good"), pki().key("good"));
    auto receiver = engine::RefPtr<Receiver>::adopt(Receiver::create());
    // Grows only for a successful response, so the final value of 1 shows both that the lambda ran
    // once and that its transfer worked. The other request covers the target-and-selector form of
    // the callback.
    int callableCalls = 0;
    for (int i = 0; i < 2; ++i) {
        auto* request = HttpRequest::create();
        request->setUrl(server.url("/picture.png"));
        if (i == 0)
            request->setResponseCallback(receiver.get(), httpresponse_selector(Receiver::onResponse));
        else
            request->setResponseCallback(
                [&](HttpClient*, HttpResponse* r) { callableCalls += r->isSucceed(); });
        client()->send(request);
    }
    ASSERT_TRUE(transfersDone());
    // No frame has run since the requests were sent, so both completions must still be waiting
    // although the transfers are over.
    EXPECT_EQ(receiver->calls, 0) << "completions wait for the main thread's next frame";
    EXPECT_EQ(callableCalls, 0);
    frame();
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(callableCalls, 1);
    // A further frame must not deliver the same completion again.
    frame();
    EXPECT_EQ(receiver->calls, 1);
}

TEST_F(HttpClientTest, DroppedTargetIsKeptAliveUntilItsCompletion) {
    LoopbackHttpsServer server(pki().cert("good"), pki().key("good"));
    bool destroyed = false;
    int calls = 0;
    // Held as a raw pointer because the test gives up the birth reference by hand. The counter
    // lives outside the receiver, which no longer exists when the count is checked.
    Receiver* receiver = Receiver::create(&destroyed, &calls);
    {
        auto* request = HttpRequest::create();
        request->setUrl(server.url("/picture.png"));
        request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        client()->send(request);
    }
    frame();              // the request's own pending release is drained
    receiver->release();  // the owner lets go (a screen that closed)
    EXPECT_FALSE(destroyed);
    ASSERT_TRUE(transfersDone());
    EXPECT_FALSE(destroyed);
    frame();
    EXPECT_TRUE(destroyed) << "the request lets go of its target after the completion";
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, FailureLogLeavesOutTheQuery) {
    // The certificate names another host, so the transfer is sure to fail and be logged. The entry
    // must show the address up to the path and drop the query.
    LoopbackHttpsServer server(pki().cert("wrong"), pki().key("wrong"));
    engine::LogCapture log;
    auto r = fetch(server.url("/picture.png?PHPSESSID=s3cr3t"));
    EXPECT_FALSE(r->succeed);
    EXPECT_TRUE(log.contains(server.url("/picture.png")));
    EXPECT_FALSE(log.contains("s3cr3t"));
}

}  // namespace
