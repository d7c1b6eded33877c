#pragma once

#include <functional>

#include "engine/Ref.h"

/// Brings the chat link back after a loss: asks the web API for fresh chat login data every 5 s
/// until a reply arrives (the reply's observer cancels the requests and connects). Main thread only.
class XMPPConnectionHelper : public engine::Ref {
  public:
    static XMPPConnectionHelper* sharedConnectionHelper();

    /// Starts the requests (the first one 5 s from now); nothing when they already run.
    void tryToConnect();
    /// Stops the requests.
    void cancelTryToConnect();
    /// Asks the web API for the chat login data once ("user/jabberInfo").
    void callGetJabberInfo();

    bool isTrying() const { return m_trying; }
    /// Replaces the request for the chat login data (tests); null restores the web-API request.
    void setJabberInfoRequester(std::function<void()> requester);

  private:
    XMPPConnectionHelper() = default;
    ~XMPPConnectionHelper() override = default;
    void retryTimerFired(float dt);

    bool m_trying = false;
    std::function<void()> m_requester;
};
