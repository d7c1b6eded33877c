#include "chat/ChatSettings.h"

#ifndef ZELVARO_DEFAULT_CA_BUNDLE
#define ZELVARO_DEFAULT_CA_BUNDLE "/etc/ssl/certs/ca-certificates.crt"
#endif

namespace {
// Generous for a phone network: TLS, the login and the session set-up take a few round trips.
constexpr std::chrono::milliseconds kLoginTimeout = std::chrono::seconds(30);
constexpr std::chrono::milliseconds kPingInterval = std::chrono::seconds(60);
constexpr std::chrono::milliseconds kPingTimeout = std::chrono::seconds(30);
}  // namespace

ChatSettings& ChatSettings::sharedChatSettings() {
    static ChatSettings settings;
    return settings;
}

ChatSettings::ChatSettings() {
    restoreDefaults();
}

std::vector<std::string> ChatSettings::getCACertFiles() const {
    std::lock_guard lock(m_mutex);
    return m_caCertFiles;
}

void ChatSettings::setCACertFiles(std::vector<std::string> files) {
    std::lock_guard lock(m_mutex);
    m_caCertFiles = std::move(files);
}

std::string ChatSettings::getPushSender(const std::string& chatHost) const {
    std::lock_guard lock(m_mutex);
    return m_pushSender.empty() ? chatHost : m_pushSender;
}

void ChatSettings::setPushSender(const std::string& bareJid) {
    std::lock_guard lock(m_mutex);
    m_pushSender = bareJid;
}

std::string ChatSettings::getServerHost() const {
    std::lock_guard lock(m_mutex);
    return m_serverHost;
}

int ChatSettings::getServerPort() const {
    std::lock_guard lock(m_mutex);
    return m_serverPort;
}

void ChatSettings::setServer(const std::string& host, int port) {
    std::lock_guard lock(m_mutex);
    m_serverHost = host;
    m_serverPort = port > 0 ? port : -1;
}

std::chrono::milliseconds ChatSettings::getLoginTimeout() const {
    std::lock_guard lock(m_mutex);
    return m_loginTimeout;
}

void ChatSettings::setLoginTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_mutex);
    m_loginTimeout = timeout;
}

std::chrono::milliseconds ChatSettings::getPingInterval() const {
    std::lock_guard lock(m_mutex);
    return m_pingInterval;
}

void ChatSettings::setPingInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(m_mutex);
    m_pingInterval = interval;
}

std::chrono::milliseconds ChatSettings::getPingTimeout() const {
    std::lock_guard lock(m_mutex);
    return m_pingTimeout;
}

void ChatSettings::setPingTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_mutex);
    m_pingTimeout = timeout;
}

void ChatSettings::restoreDefaults() {
    std::lock_guard lock(m_mutex);
    m_caCertFiles = {ZELVARO_DEFAULT_CA_BUNDLE};
    m_pushSender.clear();
    m_serverHost.clear();
    m_serverPort = -1;
    m_loginTimeout = kLoginTimeout;
    m_pingInterval = kPingInterval;
    m_pingTimeout = kPingTimeout;
}
