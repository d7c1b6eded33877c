#pragma once

#include <cstdint>
#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/Ref.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class ControlButton;
class EditBox;
class LabelTTF;
class LayerColor;
class Menu;
class MenuItemImage;
class MenuItemToggle;
class RichTextLabel;
struct RichTextLink;
class Sprite;
class Texture2D;
}  // namespace engine
class RestStatusObject;
class SharedLoginHelper;

/// The registration form ("CreateAccount.ccbi"): name, e-mail, birthday (from the platform's date
/// picker), the password twice, gender and the terms box. A valid form is sent to the web API;
/// when the server accepts it the new login is remembered and the login sequencer takes the
/// player to the lobby. Pushed as a scene of its own; back pops it. Main thread.
class CreateAccount : public ZelvaroScreen,
                      public engine::MemberVariableAssigner,
                      public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -13001;
    static constexpr int kTermsLinkId = 3000;
    static constexpr int kPrivacyLinkId = 3001;

    CreateAccount();

    void registerButtonTapped(engine::Ref* sender = nullptr, unsigned event = 0);
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    void menuItemTapped(engine::Ref* sender, unsigned event) override;
    void selectMenuItem(engine::MenuItem* item) override;
    void highlightMenuItemOfMenu(engine::MenuItemImage* item, engine::Menu* menu) override;
    void onMenuItemToggleTapped(engine::Ref* sender);
    /// The date picker's three values, written as third.second.first (the last two padded).
    void handleDatePickerUpdate(unsigned zero, unsigned a, unsigned b, unsigned c) override;
    void onHTMLClicked(engine::Node* node, const engine::RichTextLink& element, int id);
    void handleRegisterUser(RestStatusObject* result);
    /// Remembers the e-mail box and the repeated password as the login of the automatic login.
    void saveLogin();
    /// Shows the first failing rule's message and answers false; true when the form may go.
    [[nodiscard]] bool checkValidityOfFields();

    bool isMale() const { return m_isMale; }
    bool isTermsTicked() const { return m_termsTicked; }
    bool isNewsletterTicked() const { return m_newsletterTicked; }
    engine::EditBox* getNameBox() const { return m_boxName; }
    engine::EditBox* getEmailBox() const { return m_boxEmail; }
    engine::EditBox* getBirthdayBox() const { return m_boxBirthday; }
    engine::EditBox* getPasswordBox() const { return m_boxPassword; }
    engine::EditBox* getPassword2Box() const { return m_boxPassword2; }
    engine::MenuItemToggle* getTermsToggle() const { return m_toggleTerms; }
    engine::MenuItemToggle* getNewsletterToggle() const { return m_toggleNewsletter; }
    engine::RichTextLabel* getTermsLine() const { return m_termsLine; }
    engine::RichTextLabel* getPrivacyLine() const { return m_privacyLine; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~CreateAccount() override;

  private:
    void onGenderItemTapped(engine::Ref* sender);
    engine::MenuItemToggle* replaceWithCheckbox(engine::Sprite* placeholder);
    void makeEntryBoxes();
    engine::EditBox* makeEntryBox(engine::Sprite* background, engine::LabelTTF* proxy,
                                  const char* placeholderKey);
    engine::RichTextLabel* makeLinkLine(engine::LayerColor* proxy, const char* first, const char* link,
                                        const char* last, int linkId);
    std::string boxText(engine::EditBox* box) const;

    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_spriteNameBg = nullptr;
    engine::LabelTTF* m_proxyLabelName = nullptr;
    engine::Sprite* m_spriteMailPwBg = nullptr;
    engine::LabelTTF* m_proxyLabelMail = nullptr;
    engine::LabelTTF* m_proxyLabelPassword = nullptr;
    engine::Sprite* m_spriteBdayPw2Bg = nullptr;
    engine::LabelTTF* m_proxyLabelBirthday = nullptr;
    engine::LabelTTF* m_proxyLabelPassword2 = nullptr;
    engine::Sprite* m_checkboxConditions = nullptr;
    engine::LayerColor* m_layerConditionsProxy = nullptr;
    engine::Sprite* m_checkboxNewsletter = nullptr;
    engine::LayerColor* m_layerNewsletterProxy = nullptr;
    engine::LabelTTF* m_labelNewsletter = nullptr;
    engine::Menu* m_menuGender = nullptr;
    engine::MenuItemImage* m_itemMale = nullptr;
    engine::MenuItemImage* m_itemFemale = nullptr;
    engine::LabelTTF* m_labelMale = nullptr;
    engine::LabelTTF* m_labelFemale = nullptr;
    engine::LabelTTF* m_labelAvatar = nullptr;
    engine::ControlButton* m_buttonRegister = nullptr;

    engine::EditBox* m_boxName = nullptr;  // children of their backgrounds
    engine::EditBox* m_boxEmail = nullptr;
    engine::EditBox* m_boxBirthday = nullptr;
    engine::EditBox* m_boxPassword = nullptr;
    engine::EditBox* m_boxPassword2 = nullptr;
    engine::MenuItemToggle* m_toggleTerms = nullptr;  // in menus of their own
    engine::MenuItemToggle* m_toggleNewsletter = nullptr;
    engine::RichTextLabel* m_termsLine = nullptr;  // children of the proxies' parents
    engine::RichTextLabel* m_privacyLine = nullptr;
    engine::RefPtr<engine::Texture2D> m_selectedLook;
    engine::RefPtr<engine::Texture2D> m_normalLook;
    bool m_termsTicked = false;
    bool m_newsletterTicked = false;
    bool m_isMale = true;
    /// The sequence outlives this screen (the lobby replaces it while the switch still runs).
    engine::RefPtr<SharedLoginHelper> m_loginHelper;
    std::uint64_t m_registerSerial = 0;
};

class CreateAccountLoader : public ZelvaroScreenLoader<CreateAccountLoader, CreateAccount> {};
