/*
 * Registers a new player and logs in with the new account. onNodeLoaded turns the scene's
 * placeholder sprites and labels into tick boxes, entry boxes and lines with links, then gives up
 * the placeholders it replaced. Input arrives by several routes: entry boxes hold their own text,
 * the birthday comes from the platform's date picker, and ticks and gender are kept as flags.
 * registerButtonTapped checks all this, locks the screen and sends the request; handleRegisterUser
 * accepts only the answer with the matching serial, unlocks, stores the login and starts it.
 */
#include "account/CreateAccount.h"

#include <cstdio>
#include <cstring>

#include "account/AccountForms.h"
#include "account/SharedLoginHelper.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemToggle.h"
#include "engine/ProtectedStorage.h"
#include "engine/RichTextLabel.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TouchDispatcher.h"
#include "frame/BuildSettings.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/StoredKeys.h"
#include "popups/ScrollViewPopup.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"

namespace {
constexpr const char* kCheckboxNormal = "general_button_checkbox_normal.png";
constexpr const char* kCheckboxSelected = "general_button_checkbox_selected.png";

std::string text(const char* key) {
    return qelkit::Loca::getLocalizedString(key);
}

// May be null, so callers test it before each use.
Zelvaro::GameCallback* bridge() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback();
}

// Null for a missing image as well as for one that is not a sprite.
engine::Texture2D* textureOf(engine::Node* image) {
    auto* sprite = dynamic_cast<engine::Sprite*>(image);
    return sprite != nullptr ? sprite->getTexture() : nullptr;
}

// Changes both images, so the item keeps the same look whether or not it is being pressed.
void showLook(engine::MenuItemImage* item, engine::Texture2D* look) {
    for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage()})
        if (auto* sprite = dynamic_cast<engine::Sprite*>(image)) sprite->setTexture(look);
}
}  // namespace

CreateAccount::CreateAccount() : m_loginHelper(SharedLoginHelper::create()) {
    setScreenName("CreateAccount");
}

CreateAccount::~CreateAccount() = default;

bool CreateAccount::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                              engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_sprite_name_bg", engine::Sprite, m_spriteNameBg);
    ZELVARO_BIND_MEMBER("ccb_proxy_label_name", engine::LabelTTF, m_proxyLabelName);
    ZELVARO_BIND_MEMBER("ccb_sprite_mail_pw_bg", engine::Sprite, m_spriteMailPwBg);
    ZELVARO_BIND_MEMBER("ccb_proxy_label_mail", engine::LabelTTF, m_proxyLabelMail);
    ZELVARO_BIND_MEMBER("ccb_proxy_label_password", engine::LabelTTF, m_proxyLabelPassword);
    ZELVARO_BIND_MEMBER("ccb_sprite_bday_pw2_bg", engine::Sprite, m_spriteBdayPw2Bg);
    ZELVARO_BIND_MEMBER("ccb_proxy_label_birthday", engine::LabelTTF, m_proxyLabelBirthday);
    ZELVARO_BIND_MEMBER("ccb_proxy_label_password2", engine::LabelTTF, m_proxyLabelPassword2);
    ZELVARO_BIND_MEMBER("ccb_checkbox_conditions", engine::Sprite, m_checkboxConditions);
    ZELVARO_BIND_MEMBER("ccb_layer_conditions_proxy", engine::LayerColor, m_layerConditionsProxy);
    ZELVARO_BIND_MEMBER("ccb_checkbox_newsletter", engine::Sprite, m_checkboxNewsletter);
    ZELVARO_BIND_MEMBER("ccb_layer_newsletter_proxy", engine::LayerColor, m_layerNewsletterProxy);
    ZELVARO_BIND_MEMBER("ccb_label_newsletter", engine::LabelTTF, m_labelNewsletter);
    ZELVARO_BIND_MEMBER("ccb_proxy_menu_gender", engine::Menu, m_menuGender);
    ZELVARO_BIND_MEMBER("ccb_menu_avatar_item_male", engine::MenuItemImage, m_itemMale);
    ZELVARO_BIND_MEMBER("ccb_menu_avatar_item_female", engine::MenuItemImage, m_itemFemale);
    ZELVARO_BIND_MEMBER("ccb_label_male", engine::LabelTTF, m_labelMale);
    ZELVARO_BIND_MEMBER("ccb_label_female", engine::LabelTTF, m_labelFemale);
    ZELVARO_BIND_MEMBER("ccb_label_avatar", engine::LabelTTF, m_labelAvatar);
    // The string must equal the name in the scene file, spelling included, or the register button
    // stays unbound.
    ZELVARO_BIND_MEMBER("ccb_buton_register", engine::ControlButton, m_buttonRegister);
    return true;
}

engine::SEL_MenuHandler CreateAccount::onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                                      const char* selectorName) {
    if (target != this) return nullptr;
    // The colon belongs to the name for this menu selector, while the control selectors below are
    // compared without one.
    if (std::strcmp(selectorName, "menuItemTapped:") == 0)
        return menu_selector(CreateAccount::onGenderItemTapped);
    return nullptr;
}

engine::SEL_CCControlHandler CreateAccount::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                          const char* selectorName) {
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "backButtonTapped") == 0)
        return cccontrol_selector(CreateAccount::backButtonTapped);
    if (std::strcmp(selectorName, "registerButtonTapped") == 0)
        return cccontrol_selector(CreateAccount::registerButtonTapped);
    return nullptr;
}

void CreateAccount::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    AccountForms::addTitleShadow(m_labelHeader);
    m_toggleTerms = replaceWithCheckbox(m_checkboxConditions);
    // The swap removes and may destroy the sprite, so the pointer must not be kept.
    m_checkboxConditions = nullptr;
    m_toggleNewsletter = replaceWithCheckbox(m_checkboxNewsletter);
    m_checkboxNewsletter = nullptr;
    makeEntryBoxes();
    // The two textures are read before any highlighting, because showLook overwrites the images
    // they come from. They serve the male item as well, so both items share one selected and one
    // normal look.
    if (m_itemFemale != nullptr) {
        m_selectedLook = textureOf(m_itemFemale->getSelectedImage());
        m_normalLook = textureOf(m_itemFemale->getNormalImage());
    }
    AccountForms::blackTitlesWithDisabled(m_buttonRegister);
    // The link id given here comes back in onHTMLClicked, which chooses the page by it.
    m_termsLine = makeLinkLine(m_layerConditionsProxy, "_agree_", "_agree2_", "_agree3_", kTermsLinkId);
    m_privacyLine = makeLinkLine(m_layerNewsletterProxy, "_privacyrules_", "_privacyrules2_",
                                 "_privacyrules3_", kPrivacyLinkId);
    setTouchEnabled(true);
}

engine::MenuItemToggle* CreateAccount::replaceWithCheckbox(engine::Sprite* placeholder) {
    // Everything is created before the scene is changed, so a failure returns null with the
    // placeholder still in place.
    if (placeholder == nullptr || placeholder->getParent() == nullptr) return nullptr;
    // Each item uses one picture for normal and pressed, so the box changes its look only when the
    // toggle switches items.
    engine::MenuItemImage* unticked = engine::MenuItemImage::create(kCheckboxNormal, kCheckboxNormal);
    engine::MenuItemImage* ticked = engine::MenuItemImage::create(kCheckboxSelected, kCheckboxSelected);
    if (unticked == nullptr || ticked == nullptr) return nullptr;
    unticked->setAnchorPoint(engine::Point(0.5f, 0.5f));
    ticked->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // The unticked item is listed first and is therefore the one shown at the start.
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::create(
        this, menu_selector(CreateAccount::onMenuItemToggleTapped), {unticked, ticked});
    engine::Menu* menu = toggle != nullptr ? engine::Menu::createWithItem(toggle) : nullptr;
    if (menu == nullptr) return nullptr;
    menu->setAnchorPoint(engine::Point(0.5f, 0.5f));
    menu->setPosition(placeholder->getPosition());
    // The menu is added first because the parent is reached through the placeholder, which has
    // none after its removal.
    placeholder->getParent()->addChild(menu);
    placeholder->removeFromParentAndCleanup(true);
    return toggle;
}

void CreateAccount::makeEntryBoxes() {
    // Mail and first password share one background, birthday and second password another; the
    // height of each proxy label keeps the boxes of a pair apart.
    m_boxName = makeEntryBox(m_spriteNameBg, m_proxyLabelName, "_player name_");
    m_boxEmail = makeEntryBox(m_spriteMailPwBg, m_proxyLabelMail, "_email address_");
    m_boxBirthday = makeEntryBox(m_spriteBdayPw2Bg, m_proxyLabelBirthday, "_birthday_");
    m_boxPassword = makeEntryBox(m_spriteMailPwBg, m_proxyLabelPassword, "_password_");
    m_boxPassword2 = makeEntryBox(m_spriteBdayPw2Bg, m_proxyLabelPassword2, "_reenter password_");
    if (m_boxName != nullptr) {
        m_boxName->setInputMode(engine::editBoxInputMode::SingleLine);
        m_boxName->setInputFlag(engine::editBoxInputFlag::InitialCapsWord);
    }
    if (m_boxEmail != nullptr) {
        m_boxEmail->setInputMode(engine::editBoxInputMode::EmailAddress);
        m_boxEmail->setInputFlag(engine::editBoxInputFlag::Sensitive);
    }
    for (engine::EditBox* box : {m_boxPassword, m_boxPassword2})
        if (box != nullptr) box->setInputFlag(engine::editBoxInputFlag::Password);
    // The birthday box is left out: its text comes from the date picker, so keyboard settings
    // would have no use there.
    for (engine::EditBox* box : {m_boxName, m_boxEmail, m_boxPassword, m_boxPassword2})
        if (box != nullptr) box->setReturnType(engine::keyboardReturnType::Done);
    // The labels go only now, since makeEntryBox reads their heights. Pointers to the members are
    // used so that the members themselves are set to null, not copies of them.
    for (engine::LabelTTF** proxy : {&m_proxyLabelName, &m_proxyLabelMail, &m_proxyLabelPassword,
                                     &m_proxyLabelBirthday, &m_proxyLabelPassword2}) {
        if (*proxy != nullptr) (*proxy)->removeFromParentAndCleanup(true);
        *proxy = nullptr;
    }
}

engine::EditBox* CreateAccount::makeEntryBox(engine::Sprite* background, engine::LabelTTF* proxy,
                                             const char* placeholderKey) {
    if (background == nullptr || proxy == nullptr || m_spriteNameBg == nullptr) return nullptr;
    // The name background sets the size for all boxes, whichever background they sit on, so they
    // come out equal. Its bounding box includes the scale: 320 by 48 gives a box of 280 by 48.
    const engine::Size size = m_spriteNameBg->boundingBox().size;
    engine::EditBox* box = AccountForms::makeEditBox(engine::Size(size.width * 7.f / 8.f, size.height), 12.f,
                                                     text(placeholderKey));
    if (box == nullptr) return nullptr;
    // The position is in the background's own space, as the box becomes its child; the proxy's
    // height is used unchanged and so has to be in that space too.
    box->setPosition(background->getContentSize().width * 0.5f, proxy->getPositionY());
    background->addChild(box);
    return box;
}

engine::RichTextLabel* CreateAccount::makeLinkLine(engine::LayerColor* proxy, const char* first,
                                                   const char* link, const char* last, int linkId) {
    if (proxy == nullptr || proxy->getParent() == nullptr) return nullptr;
    // Three localized pieces form one sentence with only the middle one inside the link element.
    // Its id is written as text and handed to the click handler as a number.
    const std::string html =
        "<p style=\"white-space:wrap;\"><font face=\"default_small\" color=\"#ffffff\">" + text(first) +
        " </font> <a id=\"" + std::to_string(linkId) + "\"><font face=\"default_small\" color=\"#ffaa00\">" +
        text(link) + "</font></a> <font face=\"default_small\" color=\"#ffffff\">" + text(last) +
        "</font></p>";
    engine::RichTextLabel* label = engine::RichTextLabel::create(html, proxy->getContentSize(), "default");
    if (label == nullptr) return nullptr;
    label->setDefaultSpacing(5.f);
    float scale = engine::Director::getInstance()->getContentScaleFactor();
    // Written as a negation so that zero, negative and NaN factors all become 1 before the
    // division.
    if (!(scale > 0.f)) scale = 1.f;
    // Undoes the content scale: a factor of 2 shows the label at 0.5.
    label->setScale(1.f / scale);
    label->setAnchorPoint(engine::Point(0.f, 0.5f));
    // The handler holds a bare pointer to this screen, so the label must not be used after the
    // screen is gone.
    label->setClickHandler([this](engine::Node* node, const engine::RichTextLink& element, int id) {
        onHTMLClicked(node, element, id);
    });
    label->setMoveHandler([](engine::Node*, const engine::RichTextLink&, int) {});
    engine::Node* parent = proxy->getParent();
    // Takes only x from the proxy and centres the line in the parent's height: a height of 60
    // gives 30. The proxy stays in the scene, because ccTouchBegan uses it as the touch area of
    // the line.
    label->setPosition(proxy->getPositionX(), parent->getContentSize().height * 0.5f);
    parent->addChild(label);
    return label;
}

void CreateAccount::onEnter() {
    ZelvaroScreen::onEnter();
    // Key input is switched on after the base has entered and off before it exits, so it is active
    // only while the screen is.
    setKeypadEnabled(true);
}

void CreateAccount::onExit() {
    setKeypadEnabled(false);
    ZelvaroScreen::onExit();
}

void CreateAccount::registerWithTouchDispatcher() {
    // Swallowing affects claimed touches only, and ccTouchBegan claims just those on the birthday
    // box.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CreateAccount::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (m_boxBirthday != nullptr && isNodeTapped(touch, m_boxBirthday)) {
        // The date picker stands in for the keyboard: the box itself never sees the touch.
        (void)attachCalendarToTextfieldForTouch(m_boxBirthday, touch, event);
        return true;
    }
    // A touch on a link line is passed on without hiding the date picker.
    if (isNodeTapped(touch, m_layerConditionsProxy) || isNodeTapped(touch, m_layerNewsletterProxy))
        return false;
    // Any other touch puts the picker away and is still passed on, so one tap can close it and
    // press a button.
    if (Zelvaro::GameCallback* platform = bridge()) platform->hideUIDatePicker();
    return false;
}

void CreateAccount::backButtonTapped(engine::Ref*, unsigned) {
    pop();
}

void CreateAccount::onGenderItemTapped(engine::Ref* sender) {
    // Menu items call with the sender alone; the event number that menuItemTapped expects is
    // filled in with 0, which it ignores.
    menuItemTapped(sender, 0);
}

void CreateAccount::menuItemTapped(engine::Ref* sender, unsigned) {
    selectMenuItem(dynamic_cast<engine::MenuItem*>(sender));
}

void CreateAccount::selectMenuItem(engine::MenuItem* item) {
    // A sender that is no menu item arrives as null from the cast and changes nothing.
    if (item == nullptr) return;
    // An item that is neither of the two leaves the gender as it was but still goes on to the
    // highlighting.
    if (item == m_itemMale) m_isMale = true;
    if (item == m_itemFemale) m_isMale = false;
    highlightMenuItemOfMenu(dynamic_cast<engine::MenuItemImage*>(item), m_menuGender);
}

void CreateAccount::highlightMenuItemOfMenu(engine::MenuItemImage* item, engine::Menu* menu) {
    if (item == nullptr || menu == nullptr) return;
    // The texture itself tells whether the item is already chosen, so tapping it again does no
    // work.
    if (textureOf(item->getNormalImage()) == m_selectedLook.get()) return;
    item->selected();
    showLook(item, m_selectedLook.get());
    // Resets the other image items of the menu, so one at a time looks chosen; children of another
    // type are skipped.
    for (engine::Node* child : menu->getChildren()) {
        auto* other = dynamic_cast<engine::MenuItemImage*>(child);
        if (other != nullptr && other != item) showLook(other, m_normalLook.get());
    }
}

void CreateAccount::onMenuItemToggleTapped(engine::Ref* sender) {
    // The flags follow the tick boxes by flipping on each tap. The null test keeps a missing
    // sender from matching a toggle that could not be made.
    if (sender != nullptr && sender == m_toggleTerms) m_termsTicked = !m_termsTicked;
    if (sender != nullptr && sender == m_toggleNewsletter) m_newsletterTicked = !m_newsletterTicked;
}

void CreateAccount::handleDatePickerUpdate(unsigned, unsigned a, unsigned b, unsigned c) {
    if (m_boxBirthday == nullptr) return;
    char date[48];
    // Prints the last argument first: a 1990, b 4, c 7 gives "07.04.1990". Three 32-bit numbers of
    // ten digits with two dots and the end mark need 33 bytes, so the buffer is large enough.
    std::snprintf(date, sizeof date, "%02u.%02u.%u", c, b, a);
    m_boxBirthday->setText(date);
}

std::string CreateAccount::boxText(engine::EditBox* box) const {
    // A box that could not be made counts as empty, so the check below refuses to register without
    // it.
    return box != nullptr ? box->getText() : std::string();
}

bool CreateAccount::checkValidityOfFields() {
    const char* failedRule = nullptr;
    // Only the first broken rule is reported, in this order. The birthday is tested for being
    // filled in, not for its format.
    if (boxText(m_boxName).empty())
        failedRule = "_empty name_";
    else if (boxText(m_boxEmail).empty())
        failedRule = "_empty mail_";
    else if (boxText(m_boxBirthday).empty())
        failedRule = "_empty birthday_";
    else if (boxText(m_boxPassword).empty())
        failedRule = "_empty password_";
    else if (boxText(m_boxPassword) != boxText(m_boxPassword2))
        failedRule = "_password mismatch_";
    else if (!m_termsTicked)
        failedRule = "_accept conditions_";
    if (failedRule == nullptr) return true;
    AccountForms::showInformation(*this, failedRule);
    return false;
}

void CreateAccount::registerButtonTapped(engine::Ref*, unsigned) {
    if (!checkValidityOfFields()) return;
    // The lock stays on until handleRegisterUser accepts the answer, which keeps the player from
    // sending twice meanwhile.
    setScreenLockedWithSpinner(true, engine::Point(0.f, 0.f));
    auto* centre = RestNotificationCenter::sharedNotificationCenter();
    // Drops an observer left from an earlier attempt before adding a new one, so one answer is not
    // handled twice.
    centre->removeObserverForPostType(this, postType::RegisterUser);
    centre->observe<postType::RegisterUser>(this, &CreateAccount::handleRegisterUser);
    // The serial is kept to recognise the answer. The second password box can be sent because the
    // check has just proved it equal to the first.
    m_registerSerial = RestCommunication::sharedRestCommunication()->sendRegisterUser(
        boxText(m_boxName), boxText(m_boxEmail), m_isMale ? "male" : "female", "", "", "", "",
        boxText(m_boxBirthday), boxText(m_boxPassword2));
}

void CreateAccount::handleRegisterUser(RestStatusObject* result) {
    // The guest popup registers too: only the answer to this screen's own request counts.
    if (result == nullptr || result->requestSerial != m_registerSerial) return;
    // Cleared so that the same answer, delivered again, no longer matches. Answers of other
    // requests return above and leave the lock and the observer in place for the one still
    // awaited.
    m_registerSerial = 0;
    setScreenLockedWithSpinner(false, engine::Point(0.f, 0.f));
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::RegisterUser);
    if (result->success) {
        // Saved before the login starts, so the new account is kept on the device even if that
        // login fails.
        saveLogin();
        m_loginHelper->login(boxText(m_boxEmail), boxText(m_boxPassword2));
    } else if (result->error.code != 0) {
        (void)showMessageBoxPopup(text("_information_"), result->error.message, text("_dismiss_"));
    } else {
        // As in ChangePasswordPopup, a failure with code 0 is shown as a missing connection.
        AccountForms::showNoConnection(*this);
    }
}

void CreateAccount::saveLogin() {
    auto& storage = engine::ProtectedStorage::getInstance();
    storage.setStringForKey(StoredKeys::kLoginName, boxText(m_boxEmail));
    storage.setStringForKey(StoredKeys::kLoginPassword, boxText(m_boxPassword2));
    (void)storage.flush();
}

void CreateAccount::onHTMLClicked(engine::Node*, const engine::RichTextLink&, int id) {
    // Ids other than the two known ones do nothing.
    if (id == kTermsLinkId) {
        const std::string address = "http://" + BuildSettings::sharedBuildSettings().getTermsWebHost() +
                                    "/page/view/url/termsofservice";
        // The address is passed as a pointer into a local string, so it is valid only during this
        // call.
        if (Zelvaro::GameCallback* platform = bridge()) platform->openWebBrowser(address.c_str());
        return;
    }
    if (id != kPrivacyLinkId) return;
    auto* popup = dynamic_cast<ScrollViewPopup*>(addNodeFromCCBI("ScrollViewPopup.ccbi"));
    // Null when the scene could not be loaded or its root is of another type; the click then has
    // no further effect.
    if (popup == nullptr) return;
    // Languages other than German get the English page: "fr" loads "web/privacypolicy.en.htm".
    const std::string language = qelkit::Loca::getLocalizedLanguage() == "de" ? "de" : "en";
    // Held in a variable so that the pointer passed on the next line stays valid for the call.
    const std::string header = text("_privacy policy_");
    popup->setHeaderLabelString(header.c_str());
    popup->setHtmlContent(("web/privacypolicy." + language + ".htm").c_str());
}
