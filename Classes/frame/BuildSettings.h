#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

/// The addresses and keys the app is built with: the web API's base address (scheme and host), its
/// API key, the picture hosts, the support addresses and the CA bundle that peers are verified
/// against. Each default comes from a compile definition of the same name (see the table in
/// BuildSettings.cpp), so a build can point the app elsewhere without touching code; the host
/// runner and tests replace them at run time with the setters.
///
/// The device language that the web API's "Accept-Language" header follows is the localisation
/// toolkit's (`qelkit::Loca::getLocalizedLanguage`, asked of the Android side); tests and the host
/// runner may install another provider with `setDeviceLanguageProvider`.
///
/// Thread-safe: every getter returns a copy taken under one mutex.
class BuildSettings {
  public:
    static BuildSettings& sharedBuildSettings();

    /// Scheme and host of the web API, without a trailing "/", e.g. "https://api.example".
    std::string getWebApiBaseAddress() const;
    void setWebApiBaseAddress(const std::string& address);
    /// The 12-letter key every web-API request carries as "api_key".
    std::string getApiKey() const;
    void setApiKey(const std::string& key);
    /// Scheme and host of the web API's picture host (avatar previews of the shop).
    std::string getPictureHost() const;
    void setPictureHost(const std::string& host);
    /// Scheme and host of the avatar picture store (player pictures and thumbnails).
    std::string getAvatarPictureStore() const;
    void setAvatarPictureStore(const std::string& host);
    /// "/images/avatar/" and "/images/avatar/thumbs/" below the avatar store.
    std::string getAvatarPictureBase() const { return getAvatarPictureStore() + "/images/avatar/"; }
    std::string getAvatarThumbnailBase() const { return getAvatarPictureStore() + "/images/avatar/thumbs/"; }
    std::string getSupportMailAddress() const;
    void setSupportMailAddress(const std::string& address);
    std::string getSupportWebAddress() const;
    void setSupportWebAddress(const std::string& address);
    /// The host (no scheme, no path) of the terms-of-service pages, e.g. "www.example.com".
    std::string getTermsWebHost() const;
    void setTermsWebHost(const std::string& host);
    /// PEM file of the certificate authorities that web-API and picture peers must chain to.
    std::string getCaBundlePath() const;
    void setCaBundlePath(const std::string& path);

    /// Transfer limits of the web API: a connection must be made within the connect time-out
    /// (default 15 s), and a transfer that moves fewer than `lowSpeedBytes` a second for
    /// `lowSpeedSeconds` is given up (default 16 bytes for 30 s).
    long getConnectTimeoutSeconds() const;
    long getLowSpeedBytes() const;
    long getLowSpeedSeconds() const;
    void setTransferLimits(long connectTimeoutSeconds, long lowSpeedBytes, long lowSpeedSeconds);
    /// The whole of one web-API transfer, connection included, must end within this time
    /// (default 60 s), however steadily a server trickles.
    long getTransferTimeoutSeconds() const;
    void setTransferTimeoutSeconds(long seconds);
    /// A web-API reply longer than this fails (default 16 MiB).
    std::size_t getMaxReplyBytes() const;
    void setMaxReplyBytes(std::size_t bytes);

    /// The device language code ("de", "en", ...). Asked on the main thread only.
    std::string getDeviceLanguage() const;
    /// Null goes back to the localisation's language (`qelkit::Loca::getLocalizedLanguage`).
    void setDeviceLanguageProvider(std::function<std::string()> provider);

    /// Puts every value back to its built-in default (for tests).
    void restoreDefaults();

  private:
    BuildSettings();

    mutable std::mutex m_mutex;
    std::string m_webApiBaseAddress;
    std::string m_apiKey;
    std::string m_pictureHost;
    std::string m_avatarPictureStore;
    std::string m_supportMailAddress;
    std::string m_supportWebAddress;
    std::string m_termsWebHost;
    std::string m_caBundlePath;
    long m_connectTimeoutSeconds = 0;
    long m_lowSpeedBytes = 0;
    long m_lowSpeedSeconds = 0;
    long m_transferTimeoutSeconds = 0;
    std::size_t m_maxReplyBytes = 0;
    std::function<std::string()> m_languageProvider;
};
