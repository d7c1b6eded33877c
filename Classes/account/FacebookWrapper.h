#pragma once

#include <memory>
#include <string>

#include "account/FacebookWrapperDelegate.h"
#include "engine/Ref.h"

namespace engine {
class Node;
}
struct SFacebookMessage;

/// The library's side of the social-network account: the access token the Android side reports
/// and the one listener told when it is set; the logins, logout and friend invitation it asks the
/// Android side for, and the messages the Android side sends. One process-wide instance. Main thread.
class FacebookWrapper : public engine::Ref {
  public:
    /// Created on first use; lives until the process ends.
    static FacebookWrapper* sharedFacebookWrapper();

    /// Stores the token and, when a delegate is set, tells it the stored token (also when empty).
    void setAccessToken(const std::string& token);
    const std::string& getAccessToken() const { return m_accessToken; }

    /// Not retained; null for none.
    void setDelegate(FacebookWrapperDelegate* delegate) { m_delegate = delegate; }
    FacebookWrapperDelegate* getDelegate() const { return m_delegate; }

    /// Whether a non-empty token is stored.
    bool userLoggedIn() const { return !m_accessToken.empty(); }

    /// Asks the Android side for a social-network login: silently (false) or with its login dialog
    /// (true). Nothing without a platform bridge.
    void doLogin(bool showDialog);
    /// Asks the Android side to log out of the social network, then stores an empty token (the
    /// delegate, if any, is told).
    void doLogout();

    /// Asks the Android side to open the social network's friend invitation; nothing without a
    /// platform bridge.
    void openFriendInvite();

    /// Queues a message box with the texts exactly as given (not looked up), shown on the current
    /// screen at the next step of the main-thread queue. Main thread.
    void displayMessagePopup(const std::string& title, const std::string& text, const std::string& button);
    /// Main thread: shows the message on the current screen (nothing without one).
    void internalDisplayMessagePopup(engine::Node* node, std::unique_ptr<SFacebookMessage> message);

    /// Main thread, for the Android side's login entry: stores the token and, unless the delegate
    /// already started a login with it, starts one on a sequencer of its own. An empty token starts
    /// none (it would only log out and clear the stored keys).
    void handleFacebookLogin(const std::string& token);

  private:
    FacebookWrapper() = default;
    ~FacebookWrapper() override = default;

    std::string m_accessToken;
    FacebookWrapperDelegate* m_delegate = nullptr;
};
