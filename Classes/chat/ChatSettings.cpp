/*
 * Holds the chat link's settings in one shared object, each getter and setter taking the mutex for
 * its own read or write. Callers work on copies, so a later change reaches them only when they ask
 * again.
 */
#include "chat/ChatSettings.h"

#ifndef ZELVARO_DEFAULT_CA_BUNDLE
#define ZELVARO_DEFAULT_CA_BUNDLE "/etc/ssl/certs/ca-certificates.crt"
#endif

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
    // Resolved at each call, so the default follows the host passed in and is not stored.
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
    // 0 and negative ports all become -1, the mark for the default port.
    m_serverPort = port > 0 ? port : -1;
}

ChatSettings::Deadlines ChatSettings::getDeadlines() const {
    std::lock_guard lock(m_mutex);
    return m_deadlines;
}

void ChatSettings::setDeadlines(const Deadlines& deadlines) {
    std::lock_guard lock(m_mutex);
    m_deadlines = deadlines;
}

// Also run by the constructor, so the defaults are set in one place. It locks the mutex itself,
// which is not recursive, so it must not be called with the lock held.
void ChatSettings::restoreDefaults() {
    std::lock_guard lock(m_mutex);
    m_caCertFiles = {ZELVARO_DEFAULT_CA_BUNDLE};
    m_pushSender.clear();
    m_serverHost.clear();
    m_serverPort = -1;
    m_deadlines = Deadlines{};
}
