/*
 * Holds the app's addresses, key, transfer limits and language source in one process-wide object.
 * Compile-time macros and constants supply the defaults, restoreDefaults copies them into the
 * members, and the setters replace them at run time. Each accessor takes the same mutex for its
 * own call only, so values read by separate calls can come from before and after a change.
 */
#include "frame/BuildSettings.h"

#include "qelkit/Loca.h"

// Built-in defaults; each can be replaced at configure time with a compile definition.
#ifndef ZELVARO_WEBAPI_BASE
#define ZELVARO_WEBAPI_BASE "https://api.zelvaro.com"
#endif
#ifndef ZELVARO_WEBAPI_KEY
#define ZELVARO_WEBAPI_KEY "kumbelqiwaxo"
#endif
#ifndef ZELVARO_PICTURE_HOST
// A setting of its own, although its default host equals the web API's: redefining
// ZELVARO_WEBAPI_BASE alone leaves the pictures here.
#define ZELVARO_PICTURE_HOST "https://api.zelvaro.com"
#endif
#ifndef ZELVARO_AVATAR_STORE
#define ZELVARO_AVATAR_STORE "https://pictures.zelvaro.com"
#endif
#ifndef ZELVARO_SUPPORT_MAIL
#define ZELVARO_SUPPORT_MAIL "support@zelvaro.com"
#endif
#ifndef ZELVARO_SUPPORT_WEB
#define ZELVARO_SUPPORT_WEB "https://www.zelvaro.com/support"
#endif
#ifndef ZELVARO_TERMS_WEB_HOST
// A bare host without a scheme, unlike the support page above; a replacement must keep that form.
#define ZELVARO_TERMS_WEB_HOST "www.zelvaro.com"
#endif
#ifndef ZELVARO_DEFAULT_CA_BUNDLE
#define ZELVARO_DEFAULT_CA_BUNDLE "/etc/ssl/certs/ca-certificates.crt"
#endif

namespace {
constexpr long kConnectTimeoutSeconds = 15;
// Below 16 bytes a second for 30 s a transfer counts as stalled.
constexpr long kLowSpeedBytes = 16;
// A steady 20 bytes a second is not caught by this pair; the limit on the whole transfer bounds it
// instead.
constexpr long kLowSpeedSeconds = 30;
// As for pictures: no reply of the web API comes near 16 MiB, nor takes a minute.
constexpr long kTransferTimeoutSeconds = 60;
// The operand is widened to size_t before the shift; the result is 16,777,216 bytes.
constexpr std::size_t kMaxReplyBytes = std::size_t{16} << 20;
}  // namespace

// The language guarantees that a local static is initialised once even when several threads arrive
// together, so the first call needs no lock of its own.
BuildSettings& BuildSettings::sharedBuildSettings() {
    // Never destroyed: the web-API worker, which is never joined, may still read it while the
    // process exits.
    static BuildSettings* const settings = new BuildSettings();
    return *settings;
}

BuildSettings::BuildSettings() {
    restoreDefaults();
}

// Assigns the members directly: the mutex is not recursive, so calling the setters from here would
// lock it twice. The constructor relies on this method for its values, so a new setting needs its
// default here as well.
void BuildSettings::restoreDefaults() {
    std::lock_guard lock(m_mutex);
    m_webApiBaseAddress = ZELVARO_WEBAPI_BASE;
    m_apiKey = ZELVARO_WEBAPI_KEY;
    m_pictureHost = ZELVARO_PICTURE_HOST;
    m_avatarPictureStore = ZELVARO_AVATAR_STORE;
    m_supportMailAddress = ZELVARO_SUPPORT_MAIL;
    m_supportWebAddress = ZELVARO_SUPPORT_WEB;
    m_termsWebHost = ZELVARO_TERMS_WEB_HOST;
    m_caBundlePath = ZELVARO_DEFAULT_CA_BUNDLE;
    m_connectTimeoutSeconds = kConnectTimeoutSeconds;
    m_lowSpeedBytes = kLowSpeedBytes;
    m_lowSpeedSeconds = kLowSpeedSeconds;
    m_transferTimeoutSeconds = kTransferTimeoutSeconds;
    m_maxReplyBytes = kMaxReplyBytes;
    m_languageProvider = nullptr;
}

// Generates a locked getter and setter for one string member; WebApiBaseAddress, for example,
// yields getWebApiBaseAddress and setWebApiBaseAddress. The getter's copy is made before the lock
// is released, so callers never share the string with a writer. Both functions must also be
// declared in the class.
#define ZELVARO_SETTING(Name, member)                         \
    std::string BuildSettings::get##Name() const {            \
        std::lock_guard lock(m_mutex);                        \
        return member;                                        \
    }                                                         \
    void BuildSettings::set##Name(const std::string& value) { \
        std::lock_guard lock(m_mutex);                        \
        member = value;                                       \
    }

ZELVARO_SETTING(WebApiBaseAddress, m_webApiBaseAddress)
ZELVARO_SETTING(ApiKey, m_apiKey)
ZELVARO_SETTING(PictureHost, m_pictureHost)
ZELVARO_SETTING(AvatarPictureStore, m_avatarPictureStore)
ZELVARO_SETTING(SupportMailAddress, m_supportMailAddress)
ZELVARO_SETTING(SupportWebAddress, m_supportWebAddress)
ZELVARO_SETTING(TermsWebHost, m_termsWebHost)
ZELVARO_SETTING(CaBundlePath, m_caBundlePath)
#undef ZELVARO_SETTING

long BuildSettings::getConnectTimeoutSeconds() const {
    std::lock_guard lock(m_mutex);
    return m_connectTimeoutSeconds;
}

long BuildSettings::getLowSpeedBytes() const {
    std::lock_guard lock(m_mutex);
    return m_lowSpeedBytes;
}

long BuildSettings::getLowSpeedSeconds() const {
    std::lock_guard lock(m_mutex);
    return m_lowSpeedSeconds;
}

// Changes the three limits under one lock, while their getters lock separately: a reader working
// during the change may combine old and new values.
void BuildSettings::setTransferLimits(long connectTimeoutSeconds, long lowSpeedBytes, long lowSpeedSeconds) {
    std::lock_guard lock(m_mutex);
    m_connectTimeoutSeconds = connectTimeoutSeconds;
    m_lowSpeedBytes = lowSpeedBytes;
    m_lowSpeedSeconds = lowSpeedSeconds;
}

long BuildSettings::getTransferTimeoutSeconds() const {
    std::lock_guard lock(m_mutex);
    return m_transferTimeoutSeconds;
}

void BuildSettings::setTransferTimeoutSeconds(long seconds) {
    std::lock_guard lock(m_mutex);
    m_transferTimeoutSeconds = seconds;
}

std::size_t BuildSettings::getMaxReplyBytes() const {
    std::lock_guard lock(m_mutex);
    return m_maxReplyBytes;
}

void BuildSettings::setMaxReplyBytes(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_maxReplyBytes = bytes;
}

std::string BuildSettings::getDeviceLanguage() const {
    std::function<std::string()> provider;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock but called after it is released. The provider may therefore use
        // these settings itself without a deadlock, a slow one does not hold up other threads, and
        // replacing it meanwhile does not destroy the copy being called.
        provider = m_languageProvider;
    }
    return provider ? provider() : qelkit::Loca::getLocalizedLanguage();
}

void BuildSettings::setDeviceLanguageProvider(std::function<std::string()> provider) {
    std::lock_guard lock(m_mutex);
    // The previous provider is destroyed while the lock is held, so the destructors of what it
    // captured must not call back into these settings.
    m_languageProvider = std::move(provider);
}
