#pragma once

#include <functional>
#include <string>

namespace Zelvaro {

/// Receives, on the main thread, what the Android side reports through the library's JNI entries.
/// Every operation does nothing by default. Texts arrive as UTF-8; a null Java string arrives as
/// the empty text, except where an entry drops the call (see PlatformEntries).
class PlatformEntryHandler {
  public:
    virtual ~PlatformEntryHandler() = default;

    virtual void handleErrorMessage(const std::string& /*title*/, const std::string& /*message*/) {}
    virtual void handleIntent(const std::string& /*path*/) {}
    virtual void handleDatePickerUpdate(int /*a*/, int /*b*/, int /*c*/) {}
    virtual void onDeviceRegistered(const std::string& /*deviceToken*/) {}
    virtual void handleFacebookLogin(const std::string& /*accessToken*/) {}
    virtual void handleFacebookMessage(const std::string& /*title*/, const std::string& /*text*/) {}
    virtual void handleChatMessageUpdate(const std::string& /*text*/) {}
};

/// The library's side of the JNI entries.
///
/// The Android side may call an entry on any of its threads. An entry only copies its arguments
/// out of Java and hands them to the main thread; there, at the start of the next frame, the
/// handler receives them. An entry never touches the session, a node or a screen itself.
/// `handleIntent` and `onDeviceRegisteredJNI` drop a null argument.
class PlatformEntries {
  public:
    using Poster = std::function<void(std::function<void()>)>;

    /// The receiver of the entries (not owned; null drops them). Main thread.
    static void setHandler(PlatformEntryHandler* handler);
    static PlatformEntryHandler* getHandler();

    /// How work reaches the main thread. By default the director's scheduler runs it at the start
    /// of its next tick; the app may route it through its own main-thread queue instead. Set it
    /// before the Android side can call in.
    static void setMainThreadPoster(Poster poster);
    /// Hands `work` to the main thread. Any thread.
    static void post(std::function<void()> work);
};

}  // namespace Zelvaro
