#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "frame/BuildSettings.h"
#include "webapisim/WebApiSimulator.h"

namespace zelvaro::test {

/// The web-API simulator over TLS on a free loopback port, seeded with tests/fixtures/rest/webapi.json
/// (or another fixture of the source tree), and the app's web-API client and avatar pictures pointed
/// at it with the test CA, for as long as the fixture lives.
/// Cookies go to a jar in a folder of the test's own. A test that links zelvaro_webapi_sim asks for
/// it where it needs the real client against a server: `WebApiFixture api; ASSERT_TRUE(api.start());`.
class WebApiFixture {
  public:
    /// A closed loopback port: where the client goes when no simulator runs, so that nothing a
    /// test starts ever leaves the machine.
    static constexpr const char* kNowhere = "https://127.0.0.1:9";

    explicit WebApiFixture(std::string fixture = "tests/fixtures/rest/webapi.json")
        : m_fixture(std::move(fixture)) {}
    ~WebApiFixture() { stop(); }
    WebApiFixture(const WebApiFixture&) = delete;
    WebApiFixture& operator=(const WebApiFixture&) = delete;

    /// Starts the simulator and points the client at it; false (with the reason in `lastError`) when
    /// the simulator could not start.
    [[nodiscard]] bool start() {
        webapisim::WebApiSimulator::Options options;
        options.certificateFile = ZELVARO_SIM_SERVER_CERT;
        options.privateKeyFile = ZELVARO_SIM_SERVER_KEY;
        options.fixtureJson = readFixture(m_fixture);
        m_sim = std::make_unique<webapisim::WebApiSimulator>(options);
        if (!m_sim->start()) return false;
        auto& settings = BuildSettings::sharedBuildSettings();
        settings.setWebApiBaseAddress(m_sim->baseAddress());
        settings.setAvatarPictureStore(m_sim->baseAddress());
        settings.setCaBundlePath(ZELVARO_SIM_CA_CERT);
        // Pictures come from the simulator too, through the engine's own client.
        auto* pictures = engine::HttpClient::getInstance();
        m_savedPictureCa = pictures->getCaBundlePath();
        pictures->setCaBundlePath(ZELVARO_SIM_CA_CERT);
        auto& files = engine::FileUtils::getInstance();
        m_savedWritablePath = files.getWritablePath();
        const std::string own = m_savedWritablePath + "webapi-" +
                                testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);
        std::filesystem::create_directories(own, ignored);
        files.setWritablePath(own);
        return true;
    }

    /// Stops the simulator and gives the client its settings back. Idempotent.
    void stop() {
        if (!m_sim) return;
        m_sim->stop();
        m_sim.reset();
        pointNowhere();
        engine::HttpClient::getInstance()->setCaBundlePath(m_savedPictureCa);
        engine::FileUtils::getInstance().setWritablePath(m_savedWritablePath);
    }

    /// The built-in settings, with the web API and the picture hosts on a closed loopback port.
    static void pointNowhere() {
        auto& settings = BuildSettings::sharedBuildSettings();
        settings.restoreDefaults();
        settings.setWebApiBaseAddress(kNowhere);
        settings.setAvatarPictureStore(kNowhere);
        settings.setPictureHost(kNowhere);
    }

    webapisim::WebApiSimulator& simulator() { return *m_sim; }
    std::string lastError() const { return m_sim ? m_sim->lastError() : "not started"; }

  private:
    static std::string readFixture(const std::string& fixture) {
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        std::ifstream in(std::string(source ? source : ".") + "/" + fixture);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_fixture;
    std::unique_ptr<webapisim::WebApiSimulator> m_sim;
    std::string m_savedWritablePath;
    std::string m_savedPictureCa;
};

}  // namespace zelvaro::test
