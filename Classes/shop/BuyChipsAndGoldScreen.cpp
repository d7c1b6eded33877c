/*
 * Runs the popup that offers chips and gold on two tabs. Once the scene is loaded it fits the
 * background and header to the window, opens the chips tab and fills both tabs with offers from
 * the game callback, split by the start of their description and sorted by amount. Touches on the
 * close and tab buttons are passed to those buttons by hand, and their events come back through
 * the resolved selectors. Closing goes through the table screen when that is the parent, otherwise
 * through the popup's own closePopup.
 */
#include "shop/BuyChipsAndGoldScreen.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "frame/GameConfiguration.h"
#include "screens/SceneMemberBinding.h"
#include "shop/BuyChipsButtonLayout.h"
#include "table/TableScreen.h"

namespace {

using Settings = PurchaseButton::purchaseButtonSettings;

// Searching backwards from position 0 can match only at the very start, so "chips-500" begins with
// "chip" while "my chips" does not. Case matters.
bool beginsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The number of slots comes from the layout's type. Two offers fill slots 0 and 1 and leave the
// rest default-constructed; offers beyond the last slot are dropped.
BuyChipsButtonLayout::Settings firstSix(const std::vector<Settings>& offers) {
    BuyChipsButtonLayout::Settings shown{};
    for (std::size_t i = 0; i < shown.size() && i < offers.size(); ++i) shown[i] = offers[i];
    return shown;
}

}  // namespace

bool BuyChipsAndGoldScreen::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void BuyChipsAndGoldScreen::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    setZOrder(kZOrder);
    if (m_headerLabel) m_headerLabel->enableShadow(engine::Size(1.f, 1.f), 1.f, 0.25f);
    // Needs the sprites already bound by the scene loader. It also adds to the current position,
    // so a second run on the same nodes could lift the background twice.
    layoutToWindow();
    showChipsMenu();
    setupButtons();
}

void BuyChipsAndGoldScreen::layoutToWindow() {
    if (!m_contentBackground || !m_headerSprite) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size background = m_contentBackground->getContentSize();
    const float headerHeight = m_headerSprite->getContentSize().height;
    // Without any height there is nothing to fit: the sprites keep their size.
    if (background.height + headerHeight <= 0.f) return;
    // With a window 1000 high, a background 800 high and a header of 200, the scale is 0.9 * 1000
    // / 1000 - 0.125 = 0.775. If the background is 1000 wide and the window 700, 775 does not fit,
    // so the width decides: 0.9 * 700 / 1000 = 0.63.
    const float scale = 0.9f * window.height / (background.height + headerHeight) - 0.125f;
    float fitted = scale;
    if (background.width > 0.f && window.width < scale * background.width)
        fitted = 0.9f * window.width / background.width;
    m_contentBackground->setScale(fitted);
    m_headerSprite->setScale(fitted);
    // Shrinking to the width leaves height unused, and a quarter of it becomes the lift. In the
    // example above, 620 - 504 = 116 gives 29.
    if (fitted < scale) {
        const float lift = (scale * background.height - fitted * background.height) * 0.25f;
        m_contentBackground->setPosition(m_contentBackground->getPositionX(),
                                         m_contentBackground->getPositionY() + lift);
    }
    // Placed last because it starts from the background's position after the lift; at 0.63 and a
    // height of 800 the header lands about 524 above it.
    m_headerSprite->setPosition(m_contentBackground->getPosition() +
                                engine::Point(0.f, 1.04f * fitted * background.height));
}

bool BuyChipsAndGoldScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                      engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_button_close", engine::ControlButton, m_buttonClose);
    ZELVARO_BIND_MEMBER("ccb_button_chips", engine::ControlButton, m_buttonChips);
    ZELVARO_BIND_MEMBER("ccb_button_gold", engine::ControlButton, m_buttonGold);
    ZELVARO_BIND_MEMBER("ccb_node_menu_buttons_gold", BuyChipsButtonLayout, m_goldLayout);
    ZELVARO_BIND_MEMBER("ccb_node_menu_buttons_chips", BuyChipsButtonLayout, m_chipsLayout);
    ZELVARO_BIND_MEMBER("ccb_layer_content", engine::LayerColor, m_contentLayer);
    ZELVARO_BIND_MEMBER("ccb_sprite_content_bg", engine::Sprite, m_contentBackground);
    ZELVARO_BIND_MEMBER("sprite_header", engine::Sprite, m_headerSprite);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_headerLabel);
    return true;
}

engine::SEL_MenuHandler BuyChipsAndGoldScreen::onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                                              const char* name) {
    // The name has to match the scene file's exactly, here with a trailing colon that the control
    // selectors below do not have.
    if (target == this && std::string(name) == "menuItemTapped:")
        return menu_selector(BuyChipsAndGoldScreen::menuItemTapped);
    return nullptr;
}

engine::SEL_CCControlHandler BuyChipsAndGoldScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                                  const char* name) {
    if (target != this) return nullptr;
    const std::string selector(name);
    if (selector == "handleButtonTapped")
        return cccontrol_selector(BuyChipsAndGoldScreen::handleButtonTapped);
    if (selector == "backButtonTapped") return cccontrol_selector(BuyChipsAndGoldScreen::backButtonTapped);
    return nullptr;
}

void BuyChipsAndGoldScreen::menuItemTapped(engine::Ref*) {}

// --- offers -------------------------------------------------------------------------------------

int BuyChipsAndGoldScreen::offerAmount(const std::string& description) {
    // The amount is the part between the first two dashes, or after the only one: "chips-5000-x"
    // and "chips-5000" both give 5000. Without a dash the whole text is read, so "chip500" gives 0
    // because it does not start with a digit.
    std::string part = description;
    if (const std::size_t first = description.find('-'); first != std::string::npos) {
        const std::size_t second = description.find('-', first + 1);
        part = description.substr(first + 1,
                                  second == std::string::npos ? std::string::npos : second - first - 1);
    }
    // As atoi reads: leading blanks, a sign, then digits. No '-' is left in the part, so the amount
    // is never negative; past the int range it stays at the limit.
    std::size_t i = part.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) return 0;
    if (part[i] == '+') ++i;
    std::int64_t value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        // The 64-bit value is at most INT_MAX before each step, so multiplying by ten cannot
        // overflow. For 3000000000 the tenth digit passes the limit and INT_MAX is returned.
        value = value * 10 + (part[i] - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

bool BuyChipsAndGoldScreen::compareOfferAmounts(const Settings& a, const Settings& b) {
    // Larger amounts come first. The comparison must stay strict, since std::sort requires that
    // equal offers are not ordered before each other; their relative order is unspecified.
    return offerAmount(a.description) > offerAmount(b.description);
}

void BuyChipsAndGoldScreen::setupButtons() {
    auto* bridge = Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback();
    std::vector<Settings> chips;
    std::vector<Settings> gold;
    // Without a callback both lists stay empty, and the layouts are still set up, with default
    // slots.
    if (bridge != nullptr) {
        for (const auto& offer : bridge->getIAPObjects()) {
            Settings settings{offer.description, offer.name, offer.localizedPrice,
                              offer.optionalLocalizedOldPrice, offer.purchaseIdentifier};
            // An offer whose description starts with neither word is left out of both tabs.
            if (beginsWith(offer.description, "chip"))
                chips.push_back(std::move(settings));
            else if (beginsWith(offer.description, "gold"))
                gold.push_back(std::move(settings));
        }
    }
    // Sorting has to come before the cut in firstSix, so that with eight offers it is the two
    // smallest amounts that are dropped.
    std::sort(chips.begin(), chips.end(), compareOfferAmounts);
    std::sort(gold.begin(), gold.end(), compareOfferAmounts);
    if (m_chipsLayout) m_chipsLayout->setupButtons(firstSix(chips));
    if (m_goldLayout) m_goldLayout->setupButtons(firstSix(gold));
}

// --- tabs and closing ---------------------------------------------------------------------------

void BuyChipsAndGoldScreen::showChipsMenu() {
    if (m_chipsLayout) m_chipsLayout->setVisible(true);
    if (m_goldLayout) m_goldLayout->setVisible(false);
    if (m_buttonChips) m_buttonChips->setHighlighted(true);
    if (m_buttonGold) m_buttonGold->setHighlighted(false);
}

void BuyChipsAndGoldScreen::showGoldMenu() {
    if (m_goldLayout) m_goldLayout->setVisible(true);
    if (m_chipsLayout) m_chipsLayout->setVisible(false);
    if (m_buttonGold) m_buttonGold->setHighlighted(true);
    if (m_buttonChips) m_buttonChips->setHighlighted(false);
}

void BuyChipsAndGoldScreen::handleButtonTapped(engine::Ref* sender, unsigned) {
    // A button that was not bound is null too, so without this check a null sender would match it
    // and switch the tab.
    if (sender == nullptr) return;
    if (sender == m_buttonGold)
        showGoldMenu();
    else if (sender == m_buttonChips)
        showChipsMenu();
}

void BuyChipsAndGoldScreen::backButtonTapped(engine::Ref*, unsigned) {
    // The cast gives null for a missing parent as well as for another kind of parent, and both
    // cases fall through to closePopup.
    if (auto* table = dynamic_cast<TableScreen*>(getParent())) {
        table->closeBuyChipsAndGoldPopup(this);
        return;
    }
    (void)closePopup(true);
}

// --- touches ------------------------------------------------------------------------------------

engine::ControlButton* BuyChipsAndGoldScreen::buttonAtTouch(engine::Touch* touch) const {
    for (engine::ControlButton* button : {m_buttonClose, m_buttonChips, m_buttonGold})
        if (button != nullptr && isNodeTapped(touch, button)) return button;
    return nullptr;
}

// Only the popup's own three buttons are claimed: the purchase buttons take their own touches
// and everything else goes on to the handlers below.
bool BuyChipsAndGoldScreen::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::ControlButton* button = buttonAtTouch(touch);
    if (button == nullptr) return false;
    button->ccTouchBegan(touch, event);
    return true;
}

void BuyChipsAndGoldScreen::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    // The button's event can close the popup while this method is still running; the extra
    // reference keeps the object alive until it returns.
    engine::RefPtr<BuyChipsAndGoldScreen> keep(this);
    // The button is looked up again at the point of release, so letting go outside the three
    // buttons passes the end to none of them.
    if (engine::ControlButton* button = buttonAtTouch(touch)) button->ccTouchEnded(touch, event);
}
