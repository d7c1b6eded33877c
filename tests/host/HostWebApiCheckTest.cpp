#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <curl/curl.h>

#include "HostProcess.h"

namespace {

using namespace std::chrono_literals;

std::size_t ignoreBytes(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// One GET to the run's web API past its client; the HTTP status, 0 when none came.
long get(const std::string& url) {
    CURL* handle = curl_easy_init();
    if (!handle) return 0;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_CAINFO, ZELVARO_SIM_CA_CERT);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &ignoreBytes);
    long status = 0;
    if (curl_easy_perform(handle) == CURLE_OK) curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(handle);
    return status;
}

TEST(HostWebApiCheck, AnUnknownRequestFailsTheRunNamingIt) {
    const std::regex address(R"(host: web-API simulator on (https://127\.0\.0\.1:\d+))");
    long status = -1;
    const auto watch = [&](const std::string& out) {
        std::smatch found;
        if (status != -1 || !std::regex_search(out, found, address)) return;
        status = get(found[1].str() + "/apiv1/user/everything?api_key=kumbelqiwaxo&PHPSESSID=secret-session");
    };
    const hosttest::HostRun run =
        hosttest::runHost({"--fast", "--seconds", "1.5", "--hands", "1"}, {}, 180s, {}, watch);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(status, 404);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("web API: unknown request GET /apiv1/user/everything\n"), std::string::npos)
        << run.err;
    // Named by its path alone: the query holds the key and the session.
    EXPECT_EQ(run.err.find("secret-session"), std::string::npos) << run.err;
    // The run itself went on to its end.
    EXPECT_NE(run.out.find("host: servers stopped"), std::string::npos) << run.out;
}

}  // namespace
