#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

/// How the chat link reaches and trusts the chat server.
///
/// - CA list: the PEM files of the authorities the server's certificate must chain to (the
///   system bundle by default). The list is read again for every connection attempt.
/// - Push sender: the only bare JID whose one-to-one messages are read as push messages; empty
///   (the default) means the chat host's bare domain.
/// - Explicit server: a host and port to connect to instead of the chat host's own address
///   (tests point it at a local server); the certificate is still checked for the chat host.
/// - Deadlines: how long a login may take before the attempt counts as lost (30 s), how often a
///   logged-in link pings the server (every 60 s) and how long it waits for the answer before the
///   link counts as lost (30 s). Read when an attempt starts.
///
/// Thread-safe: getters return copies taken under one mutex.
class ChatSettings {
  public:
    /// Defaults generous for a phone network, where TLS, the login and the session set-up take a
    /// few round trips.
    struct Deadlines {
        /// From the start of an attempt until it is logged in.
        std::chrono::milliseconds login = std::chrono::seconds(30);
        /// From the login, or the last answer to a ping, until the next ping.
        std::chrono::milliseconds pingInterval = std::chrono::seconds(60);
        /// For the answer to a ping.
        std::chrono::milliseconds pingAnswer = std::chrono::seconds(30);
    };

    static ChatSettings& sharedChatSettings();

    std::vector<std::string> getCACertFiles() const;
    void setCACertFiles(std::vector<std::string> files);

    /// The push sender for a chat host: the configured one, or the host itself.
    std::string getPushSender(const std::string& chatHost) const;
    /// Empty restores the default.
    void setPushSender(const std::string& bareJid);

    /// Empty host: connect to the chat host. Port -1: the default (resolved by the chat library).
    std::string getServerHost() const;
    int getServerPort() const;
    void setServer(const std::string& host, int port);

    Deadlines getDeadlines() const;
    void setDeadlines(const Deadlines& deadlines);

    /// Puts every value back to its default (for tests).
    void restoreDefaults();

  private:
    ChatSettings();

    mutable std::mutex m_mutex;
    std::vector<std::string> m_caCertFiles;
    std::string m_pushSender;
    std::string m_serverHost;
    int m_serverPort = -1;
    Deadlines m_deadlines;
};
