/*
 * Shows one store offer and starts its purchase. The scene loader binds the labels and sprites,
 * and setButtonSettings then fills them from the offer and keeps a copy in m_settings.
 * ccTouchBegan reads the product from that copy, checks that the touch hits a visible button and
 * calls the platform bridge with the product and the current user's id. A flag shared by all
 * buttons covers the time of that call.
 */
#include "shop/PurchaseButton.h"

#include <string>

#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "screens/SceneMemberBinding.h"
#include "shop/BuyChipsButtonLayout.h"

namespace {

// One call into the platform's store at a time: a touch that reaches a button while a call is
// being made starts no second purchase.
bool g_purchaseCallRunning = false;

}  // namespace

bool PurchaseButton::init() {
    if (!ZelvaroScreen::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void PurchaseButton::onEnter() {
    // Calls the layer's version directly and so skips ZelvaroScreen::onEnter.
    engine::Layer::onEnter();
}

void PurchaseButton::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
}

bool PurchaseButton::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                               engine::Node* node) {
    // A target other than this button is answered with true and leaves the pointers alone.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_purchase_button_sale_sprite", engine::Sprite, m_saleSprite);
    ZELVARO_BIND_MEMBER("ccb_purchase_button_old_price_crossed", engine::LabelTTF, m_oldPriceLabel);
    ZELVARO_BIND_MEMBER("ccb_purchase_button_new_price", engine::LabelTTF, m_newPriceLabel);
    ZELVARO_BIND_MEMBER("ccb_purchase_button_description", engine::LabelTTF, m_descriptionLabel);
    ZELVARO_BIND_MEMBER("ccb_purchase_button_crossing_sprite", engine::Sprite, m_crossingSprite);
    ZELVARO_BIND_MEMBER("ccb_purchase_button_bg_sprite", engine::Sprite, m_backgroundSprite);
    return true;
}

engine::SEL_MenuHandler PurchaseButton::onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                                       const char* name) {
    // The trailing colon is part of the name; without it the lookup gives null.
    if (target == this && std::string(name) == "handleMenuItemTapped:")
        return menu_selector(PurchaseButton::handleMenuItemTapped);
    return nullptr;
}

engine::SEL_CCControlHandler PurchaseButton::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                           const char* name) {
    if (target == this && std::string(name) == "backButtonTapped")
        return cccontrol_selector(PurchaseButton::backButtonTapped);
    return nullptr;
}

// Does nothing: a part of a store tab has no screen of its own to leave.
void PurchaseButton::backButtonTapped(engine::Ref*, unsigned) {}

void PurchaseButton::handleMenuItemTapped(engine::Ref*) {}

bool PurchaseButton::setButtonSettings(const purchaseButtonSettings& settings) {
    // Stored before the price test, so a hidden button still carries its product. The visibility
    // walk in isShownInItsTab is what keeps it from being bought.
    m_settings = settings;
    if (m_settings.localizedPrice.empty()) {
        setVisible(false);
        return false;
    }
    // An old price is what makes an offer a sale: a non-empty one shows the badge and the crossing
    // line, an empty one hides both.
    const bool onSale = !m_settings.optionalLocalizedOldPrice.empty();
    if (m_descriptionLabel) m_descriptionLabel->setString(m_settings.name);
    if (m_newPriceLabel) m_newPriceLabel->setString(m_settings.localizedPrice);
    // Set even when empty, which wipes the old price of an earlier offer.
    if (m_oldPriceLabel) m_oldPriceLabel->setString(m_settings.optionalLocalizedOldPrice);
    if (m_crossingSprite) m_crossingSprite->setVisible(onSale);
    if (m_saleSprite) m_saleSprite->setVisible(onSale);
    return true;
}

// A hidden button, or one in the tab that is not shown, takes no touch.
bool PurchaseButton::isShownInItsTab() const {
    // Starts with the button itself and ends at the first BuyChipsButtonLayout, whose own
    // visibility is tested before it is accepted. Nodes above the tab are not looked at. With no
    // such layout among the parents, the walk goes up to the root.
    for (const engine::Node* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (dynamic_cast<const BuyChipsButtonLayout*>(node) != nullptr) return true;
    }
    return true;
}

// The purchase starts on touch-down; the Android side settles it and nothing comes back here.
bool PurchaseButton::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Without a product or a background the touch is left for others.
    if (m_settings.purchaseIdentifier.empty() || m_backgroundSprite == nullptr) return false;
    if (!isNodeTapped(touch, m_backgroundSprite) || !isShownInItsTab()) return false;
    bumpNode(m_backgroundSprite, 0.25f, 1.05f);
    auto* bridge = Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback();
    // The touch is claimed although no purchase starts, so it doesn't fall through to what lies
    // beneath.
    if (bridge == nullptr || g_purchaseCallRunning) return true;
    // Copied: the call may run anything, this button's removal included.
    const std::string product = m_settings.purchaseIdentifier;
    // Set before the call and cleared after it, so a touch handled within the call is stopped by
    // the test above.
    g_purchaseCallRunning = true;
    bridge->purchaseIAPItem(product, SessionValues::sharedSessionValues()->userId);
    g_purchaseCallRunning = false;
    return true;
}
