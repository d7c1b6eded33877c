#pragma once

#include "frame/GameCallback.h"

namespace Zelvaro {

/// The platform bridge on Android: each operation calls one static method of the Android side's
/// classes through the engine's JNI helper. A class or method that cannot be found makes the
/// operation do nothing (operations with a result return empty records); a null text goes to Java
/// as the empty string. Keeps no state between calls. Main thread.
class AndroidGameCallback : public GameCallback {
  public:
    /// Pending release, as the engine's factories return.
    [[nodiscard]] static AndroidGameCallback* create();

    void showUIDatePicker() override;
    void hideUIDatePicker() override;
    void addChatPopupSendButtonWithRect(const engine::Rect& rect) override;
    void handleChatPopupSendButtonTapped() override;
    void removeChatPopupSendButton() override;
    /// Gives the date to the current screen; nothing without one.
    void handleDatePickerChangedTo(unsigned a, unsigned b, unsigned c) override;
    void showMailComposerWithRecipientSubjectAndText(const char* recipient, const char* subject,
                                                     const char* text) override;
    void setIsDisplayingPokerTable(bool flag) override;
    void vibrate() override;
    void doFacebookLogin(bool showDialog) override;
    void doFacebookLogout() override;
    void doFacebookFriendInvite() override;
    void logScreenGA(const char* screenName) override;
    void openWebBrowser(const char* url) override;
    void retrieveIAPItems() override;
    /// The store's offers in list order; empty when the answer or its list is null. A null
    /// element is skipped and a null field is the empty text.
    std::vector<iapObjectDescription> getIAPObjects() override;
    void purchaseIAPItem(std::string product, unsigned userId) override;
    void onLoginSuccessful(unsigned userId, std::string sessionKey) override;
    void sendRegisterDeviceToZelvaro() override;
    void signInToGameCenter() override;
    void reportAchievement(int id) override;
    /// Elements 0 to 3 of the game services' answer; empty texts for what is missing or null.
    mobileUser getUserFromGameCenter() override;
    void showInterstitial() override;

    /// Opens the platform's text input for the chat, prefilled with `text`.
    void showAutoCompleteTextView(const char* text);

  protected:
    AndroidGameCallback() = default;
    ~AndroidGameCallback() override = default;
};

}  // namespace Zelvaro
