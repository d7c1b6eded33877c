#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace Zelvaro {

/// Every call from the library to the Android side: date picker, chat send button, mail
/// composer, vibration, social network, analytics, web browser, store, login notice, push
/// registration, game services and adverts. The global configuration holds the one instance;
/// the Android implementation calls static Java methods. Main thread.
class GameCallback : public engine::Ref {
  public:
    /// A store offer.
    struct iapObjectDescription {
        std::string description;
        std::string name;
        std::string localizedPrice;
        /// Empty when the offer has no old price.
        std::string optionalLocalizedOldPrice;
        /// The store's product id.
        std::string purchaseIdentifier;
    };

    /// The device's user as the game-services side reports it: elements 0 to 3 of its answer
    /// (name, e-mail address, password, birthday).
    struct mobileUser {
        std::string element0;
        std::string element1;
        std::string element2;
        std::string element3;
    };

    virtual void showUIDatePicker() = 0;
    virtual void hideUIDatePicker() = 0;
    virtual void addChatPopupSendButtonWithRect(const engine::Rect& rect) = 0;
    virtual void handleChatPopupSendButtonTapped() = 0;
    virtual void removeChatPopupSendButton() = 0;
    virtual void handleDatePickerChangedTo(unsigned a, unsigned b, unsigned c) = 0;
    virtual void showMailComposerWithRecipientSubjectAndText(const char* recipient, const char* subject,
                                                             const char* text) = 0;
    virtual void setIsDisplayingPokerTable(bool flag) = 0;
    virtual void vibrate() = 0;
    virtual void doFacebookLogin(bool showDialog) = 0;
    virtual void doFacebookLogout() = 0;
    virtual void doFacebookFriendInvite() = 0;
    virtual void logScreenGA(const char* screenName) = 0;
    virtual void openWebBrowser(const char* url) = 0;
    virtual void retrieveIAPItems() = 0;
    virtual std::vector<iapObjectDescription> getIAPObjects() = 0;
    virtual void purchaseIAPItem(std::string product, unsigned userId) = 0;
    virtual void onLoginSuccessful(unsigned userId, std::string sessionKey) = 0;
    virtual void sendRegisterDeviceToZelvaro() = 0;
    virtual void signInToGameCenter() = 0;
    virtual void reportAchievement(int id) = 0;
    virtual mobileUser getUserFromGameCenter() = 0;
    virtual void showInterstitial() = 0;

  protected:
    ~GameCallback() override = default;
};

}  // namespace Zelvaro
