#pragma once

#include <cstddef>
#include <limits>
#include <string>

typedef void CURL;

/// One blocking HTTP transfer of the web-API worker through libcurl. A fetch block lives for one
/// transfer. Peers are verified against the CA bundle of the build settings. A transfer fails when
/// the connection is not made within the connect time-out, when it stalls below the low-speed
/// limit, when it does not end within the transfer time-out or when the reply grows past the reply
/// limit, so no server can hold the queue for ever or fill the memory.
class RestFetchBlock {
  public:
    /// What the write callback fills: the reply, refused past `limit` bytes.
    struct ReplyBuffer {
        std::string bytes;
        std::size_t limit = std::numeric_limits<std::size_t>::max();
        bool overflowed = false;
    };

    /// `acceptLanguage` is the device language's header value ("de" or "en").
    explicit RestFetchBlock(std::string acceptLanguage);

    /// POSTs `body` (zero bytes when empty) and returns the reply body; empty on any transfer
    /// error. The HTTP status is not looked at.
    std::string postMessage(const std::string& body, const std::string& url);
    /// GETs `url`; the reply body, empty on any transfer error.
    std::string getMessage(const std::string& url);

    /// The options both transfers share.
    void addStdCurlSettings(CURL* handle);

    /// Initialises libcurl (and the TLS library beneath it) once; any thread.
    static void initialiseLibrary();
    /// From now on every transfer under way ends and every new one fails at once (process exit).
    static void abortAllTransfers();

    /// The libcurl write callback: appends size * count bytes to the target `ReplyBuffer` (when
    /// there is one) and reports them all as taken; bytes that would take the reply past its limit
    /// are refused (0 taken, which ends the transfer) and the buffer is marked as overflowed.
    static std::size_t ICCurlWriteCallback(char* data, std::size_t size, std::size_t count, void* target);

    /// The URL for logs: without its query (the API key and the session key) and without the
    /// access token of the social-network login, which stands in the path.
    static std::string urlForLog(const std::string& url);

    /// The cookie jar ("cookie.txt" in the writable folder) holds the session cookie: it is created,
    /// or put back, owner-only (0600) before libcurl reads and rewrites it. False when it cannot be.
    [[nodiscard]] static bool makeCookieJarOwnerOnly(const std::string& path);

  private:
    std::string perform(CURL* handle, const std::string& url, bool post);

    std::string m_acceptLanguage;
    std::string m_cookieJar;
    ReplyBuffer m_reply;
};
