#pragma once

#include <sys/types.h>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace xmppsim {

/// A real prosody XMPP server on 127.0.0.1 for chat tests and the host runner.
///
/// start() makes a private configuration and data folder, picks a free port, writes a
/// configuration with one virtual host (the chat host, TLS required, a certificate signed by the
/// test CA; or, on request, no TLS at all), the conference service "conference.<host>" where anyone may
/// create rooms, registers the users with prosodyctl and runs prosody in the foreground; it returns once
/// prosody's log says the client service is active. stop() ends it by its pid; start() after stop() brings it
/// back on the same port with the same data (between the two, a bound socket keeps the port from
/// any other socket). The folder is removed when the fixture goes.
///
/// Every wait is bounded. When prosody is missing, start() fails with a message saying so: a test
/// that needs the server fails rather than skips.
class ProsodyFixture {
  public:
    struct Options {
        /// The chat host: the domain of the users' JIDs.
        std::string host;
        /// Serve the certificate issued for another host (the client must refuse it).
        bool certificateForOtherHost = false;
        /// Offer no encryption at all (the client must refuse to log in).
        bool withoutEncryption = false;
        /// Users to register before the start: name and password.
        std::vector<std::pair<std::string, std::string>> users;
    };

    /// The chat host the build signed a certificate for.
    static std::string defaultHost();
    /// The test CA's certificate (PEM), the CA list a client must use.
    static std::string caFile();

    explicit ProsodyFixture(Options options);
    ~ProsodyFixture();
    ProsodyFixture(const ProsodyFixture&) = delete;
    ProsodyFixture& operator=(const ProsodyFixture&) = delete;

    /// Starts the server (first time: prepares the folder and registers the users). False with
    /// error() set when it cannot.
    [[nodiscard]] bool start(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    /// Ends the server (SIGTERM, SIGKILL after the time-out). True when it has exited.
    bool stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool isRunning() const { return m_pid > 0; }

    /// Registers one more user (before the first start, or while the server runs).
    [[nodiscard]] bool addUser(const std::string& name, const std::string& password);

    const std::string& host() const { return m_options.host; }
    std::string conferenceHost() const { return "conference." + m_options.host; }
    static std::string address() { return "127.0.0.1"; }
    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    const std::string& folder() const { return m_folder; }
    /// Why the last start failed.
    const std::string& error() const { return m_error; }
    /// prosody's log so far.
    std::string log() const;

  private:
    bool prepare();
    bool writeConfiguration();
    bool launch(std::chrono::milliseconds timeout);
    /// Runs prosodyctl with the fixture's configuration; true when it exits with 0.
    bool runProsodyctl(const std::vector<std::string>& arguments);
    /// Closes the socket that holds the port while the server is stopped.
    void releasePort();

    Options m_options;
    std::string m_folder;
    std::string m_config;
    std::string m_logFile;
    int m_port = 0;
    pid_t m_pid = -1;
    int m_portHold = -1;
    std::string m_error;
};

}  // namespace xmppsim
