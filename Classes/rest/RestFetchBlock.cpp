/*
 * Runs one blocking HTTP transfer through libcurl and hands back the reply body as a string. A
 * POST or GET entry point creates the handle and sets its method, then perform adds the headers
 * and shared options, runs the transfer and frees the handle. libcurl passes arriving bytes to the
 * write callback, which collects them in m_reply up to a byte limit. Failures are logged with a
 * shortened URL and come back as an empty string. One process-wide flag, polled during each
 * transfer, ends them all.
 */
#include "rest/RestFetchBlock.h"

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <curl/curl.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "frame/BuildSettings.h"

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void ensureCurlGlobal() {
    // curl_global_init is not thread-safe; a function-local static runs it exactly once.
    static CurlGlobal global;
    (void)global;
}

// Atomic because transfers poll it on their own threads while another thread sets it. Nothing in
// this file sets it back to false.
std::atomic<bool> g_abortAll{false};

// A non-zero answer aborts the transfer.
int abortWhenAsked(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return g_abortAll.load() ? 1 : 0;
}

// libcurl's own detail ("Operation timed out after 60000 milliseconds ...") names no URL.
std::string failureText(CURLcode code, const RestFetchBlock::ReplyBuffer& reply, const char* detail) {
    // Tested first because a refused chunk reaches libcurl only as a write error, which would hide
    // the real reason.
    if (reply.overflowed) return "reply longer than " + std::to_string(reply.limit) + " bytes";
    return detail[0] ? detail : curl_easy_strerror(code);
}

}  // namespace

RestFetchBlock::RestFetchBlock(std::string acceptLanguage) : m_acceptLanguage(std::move(acceptLanguage)) {}

void RestFetchBlock::initialiseLibrary() {
    ensureCurlGlobal();
}

void RestFetchBlock::abortAllTransfers() {
    g_abortAll = true;
}

std::size_t RestFetchBlock::ICCurlWriteCallback(char* data, std::size_t size, std::size_t count,
                                                void* target) {
    const std::size_t bytes = size * count;
    auto* reply = static_cast<ReplyBuffer*>(target);
    if (!reply || !bytes) return bytes;
    // Compares with the room left instead of adding, so the sum cannot wrap around. With a limit
    // of 10 and 8 bytes held, 2 are free and a chunk of 3 is refused whole. The min keeps the
    // subtraction at zero or above should the buffer already exceed the limit.
    if (bytes > reply->limit - std::min(reply->limit, reply->bytes.size())) {
        reply->overflowed = true;
        return 0;
    }
    reply->bytes.append(data, bytes);
    return bytes;
}

bool RestFetchBlock::makeCookieJarOwnerOnly(const std::string& path) {
    // Created with 0600 whatever the umask; libcurl rewrites the jar keeping the mode it found.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // The mode given to open counts only when the file is created, so a jar that already exists
    // gets its mode here. Without O_TRUNC its cookies survive.
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

std::string RestFetchBlock::urlForLog(const std::string& url) {
    // Without a '?' find gives npos and the whole URL is kept. "/login/accessToken/abc?k=1" first
    // becomes "/login/accessToken/abc", then "/login/accessToken/".
    std::string shown = url.substr(0, url.find('?'));
    // The social-network login carries its access token in the path.
    const std::string tokenSegment = "/accessToken/";
    const std::size_t token = shown.find(tokenSegment);
    if (token != std::string::npos) shown.erase(token + tokenSegment.size());
    return shown;
}

void RestFetchBlock::addStdCurlSettings(CURL* handle) {
    const auto& settings = BuildSettings::sharedBuildSettings();
    curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, curl_version());
    m_cookieJar = engine::FileUtils::getInstance().getWritablePath() + "cookie.txt";
    // Must come before the handle reads or writes the jar, so that the file already has its mode
    // by then.
    if (!makeCookieJarOwnerOnly(m_cookieJar))
        engine::logPrint(engine::LogPriority::Warn, "Rest", "cookie jar %s cannot be made owner-only",
                         m_cookieJar.c_str());
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, m_cookieJar.c_str());
    curl_easy_setopt(handle, CURLOPT_COOKIEJAR, m_cookieJar.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &RestFetchBlock::ICCurlWriteCallback);
    // libcurl keeps this raw pointer, so the object must stay alive and in place until the
    // transfer ends.
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &m_reply);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
    // libcurl calls the progress function only while NOPROGRESS is 0; without this line
    // abortAllTransfers would not reach a running transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &abortWhenAsked);
    // Only the web API's own schemes; redirects are not followed.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    const std::string caBundle = settings.getCaBundlePath();
    curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle.c_str());
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, settings.getConnectTimeoutSeconds());
    // Works as a pair with the next option: the transfer ends once its speed stays below this many
    // bytes per second for that many seconds.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, settings.getLowSpeedBytes());
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, settings.getLowSpeedSeconds());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, settings.getTransferTimeoutSeconds());
    m_reply.limit = settings.getMaxReplyBytes();
}

std::string RestFetchBlock::postMessage(const std::string& body, const std::string& url) {
    ensureCurlGlobal();
    CURL* handle = curl_easy_init();
    if (!handle) return {};
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must outlive the transfer; the caller's string does,
    // because perform blocks.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    // The explicit size lets the body hold zero bytes, where libcurl would otherwise stop at the
    // first one.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    return perform(handle, url, true);
}

std::string RestFetchBlock::getMessage(const std::string& url) {
    ensureCurlGlobal();
    CURL* handle = curl_easy_init();
    if (!handle) return {};
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    return perform(handle, url, false);
}

// Takes over the handle and frees it on success and failure alike, so the callers must not touch
// it afterwards.
std::string RestFetchBlock::perform(CURL* handle, const std::string& url, bool post) {
    m_reply.bytes.clear();
    m_reply.overflowed = false;
    curl_slist* headers = nullptr;
    const std::string language = "Accept-Language: " + m_acceptLanguage;
    headers = curl_slist_append(headers, language.c_str());
    if (!post) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    addStdCurlSettings(handle);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    // Zeroed so that an empty first character tells failureText that libcurl left no detail. It
    // must live until the handle is cleaned up.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(handle);
    // The handle only points to the header list, so it can be freed no earlier than the end of the
    // transfer.
    curl_slist_free_all(headers);
    // The cookie jar is written here.
    curl_easy_cleanup(handle);
    if (code != CURLE_OK) {
        engine::logPrint(engine::LogPriority::Warn, "Rest", "%s %s failed: %s", post ? "POST" : "GET",
                         urlForLog(url).c_str(), failureText(code, m_reply, errorBuffer).c_str());
        return {};
    }
    // A member is not moved implicitly, so std::move saves copying the reply. It leaves the buffer
    // in an unspecified state, which the clear at the start of the next perform settles.
    return std::move(m_reply.bytes);
}
