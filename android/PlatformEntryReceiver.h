#pragma once

#include "PlatformEntries.h"

namespace Zelvaro {

/// The app's receiver of the JNI entries, on the main thread at the frame after their delivery:
/// error messages go to the current screen as a message box, deep links to the global
/// configuration, a picked date to the current screen through the platform bridge, and the push
/// device token to the session and the web API, the social login and its messages to the
/// social-network wrapper, and the chat text to the open chat window.
class PlatformEntryReceiver : public PlatformEntryHandler {
  public:
    /// The one receiver, made on first use and kept until the process ends.
    static PlatformEntryReceiver* sharedReceiver();
    /// Makes the shared receiver the handler of `PlatformEntries`. Main thread.
    static void install();

    /// A message box with the button "OK" on the current screen; nothing without one.
    void handleErrorMessage(const std::string& title, const std::string& message) override;
    void handleIntent(const std::string& path) override;
    /// Runs the bridge's date operation as an instant action of the current screen node, so the
    /// screen receives the date at its next action step; nothing without a current screen.
    void handleDatePickerUpdate(int a, int b, int c) override;
    /// Stores the token in the session and sends the push tags.
    void onDeviceRegistered(const std::string& deviceToken) override;
    /// The wrapper's login step: the token stored, and a login started with it.
    void handleFacebookLogin(const std::string& accessToken) override;
    /// The wrapper's message box, with the texts as given and the button "Ok".
    void handleFacebookMessage(const std::string& title, const std::string& text) override;
    /// The text goes into the open chat window (`ChatPopup::setText`); dropped when none is open.
    void handleChatMessageUpdate(const std::string& text) override;
};

}  // namespace Zelvaro
