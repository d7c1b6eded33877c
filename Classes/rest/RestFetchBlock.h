#pragma once

#include <string>

typedef void CURL;

/// One blocking HTTP transfer of the web-API worker through libcurl. A fetch block lives for one
/// transfer. Peers are verified against the CA bundle of the build settings; a connection that is
/// not made within the connect time-out, or a transfer that stalls below the low-speed limit, ends
/// as a failure, so a stalled server cannot hold the queue for ever.
class RestFetchBlock {
  public:
    /// `acceptLanguage` is the device language's header value ("de" or "en").
    explicit RestFetchBlock(std::string acceptLanguage);

    /// POSTs `body` (zero bytes when empty) and returns the reply body; empty on any transfer
    /// error. The HTTP status is not looked at.
    std::string postMessage(const std::string& body, const std::string& url);
    /// GETs `url`; the reply body, empty on any transfer error.
    std::string getMessage(const std::string& url);

    /// The options both transfers share.
    void addStdCurlSettings(CURL* handle);

    /// The libcurl write callback: appends size * count bytes to the target buffer (when there is
    /// one) and reports them all as taken.
    static std::size_t ICCurlWriteCallback(char* data, std::size_t size, std::size_t count, void* target);

    /// The URL for logs: without its query (the API key and the session key) and without the
    /// access token of the social-network login, which stands in the path.
    static std::string urlForLog(const std::string& url);

  private:
    std::string perform(CURL* handle, const std::string& url, bool post);

    std::string m_acceptLanguage;
    std::string m_reply;
};
