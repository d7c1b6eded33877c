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
/// out of Java and hands them to the main thread; there, at the next frame, the handler receives
/// them. An entry never touches the session, a node or a screen itself.
/// `handleIntent` and `onDeviceRegisteredJNI` drop a null argument.
class PlatformEntries {
  public:
    /// The receiver of the entries (not owned; null drops them). Main thread.
    static void setHandler(PlatformEntryHandler* handler);
    static PlatformEntryHandler* getHandler();

    /// Hands `work` to the main thread through the engine's performFunctionInMainThread, which
    /// start-up routes into the app's main-thread queue, so entries and other hand-overs keep one
    /// order. Any thread.
    static void post(std::function<void()> work);
};

}  // namespace Zelvaro
