#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/FileUtils.h"
#include "frame/BuildSettings.h"
#include "webapisim/WebApiSimulator.h"

namespace zelvaro::test {

/// The web-API simulator over TLS on a free loopback port, seeded with tests/fixtures/rest/webapi.json,
/// and the app's web-API client pointed at it with the test CA, for as long as the fixture lives.
/// Cookies go to a jar in a folder of the test's own. A test that links zelvaro_webapi_sim asks for
/// it where it needs the real client against a server: `WebApiFixture api; ASSERT_TRUE(api.start());`.
class WebApiFixture {
  public:
    WebApiFixture() = default;
    ~WebApiFixture() { stop(); }
    WebApiFixture(const WebApiFixture&) = delete;
    WebApiFixture& operator=(const WebApiFixture&) = delete;

    /// Starts the simulator and points the client at it; false (with the reason in `lastError`) when
    /// the simulator could not start.
    [[nodiscard]] bool start() {
        webapisim::WebApiSimulator::Options options;
        options.certificateFile = ZELVARO_SIM_SERVER_CERT;
        options.privateKeyFile = ZELVARO_SIM_SERVER_KEY;
        options.fixtureJson = readFixture();
        m_sim = std::make_unique<webapisim::WebApiSimulator>(options);
        if (!m_sim->start()) return false;
        auto& settings = BuildSettings::sharedBuildSettings();
        settings.setWebApiBaseAddress(m_sim->baseAddress());
        settings.setCaBundlePath(ZELVARO_SIM_CA_CERT);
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
        BuildSettings::sharedBuildSettings().restoreDefaults();
        engine::FileUtils::getInstance().setWritablePath(m_savedWritablePath);
    }

    webapisim::WebApiSimulator& simulator() { return *m_sim; }
    std::string lastError() const { return m_sim ? m_sim->lastError() : "not started"; }

  private:
    static std::string readFixture() {
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        std::ifstream in(std::string(source ? source : ".") + "/tests/fixtures/rest/webapi.json");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<webapisim::WebApiSimulator> m_sim;
    std::string m_savedWritablePath;
};

}  // namespace zelvaro::test
