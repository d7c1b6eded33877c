#pragma once

/// The listener of the chat window's quick-chat strip.
class ChatPopupAcessoryViewButtonScrollerDelegate {
  public:
    virtual ~ChatPopupAcessoryViewButtonScrollerDelegate() = default;
    /// The phrase of that index was tapped.
    virtual void chatButtonTapped(unsigned index) = 0;
};
