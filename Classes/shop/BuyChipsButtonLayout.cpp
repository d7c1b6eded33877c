/*
 * Binds six purchase buttons from a scene file and passes price records on to them. While the
 * scene is read, the member callback fills m_buttons by position; afterwards setupButtons gives
 * record i to slot i and skips slots left null. Both tap handlers are empty, so a tap that reaches
 * them changes nothing here.
 */
#include "shop/BuyChipsButtonLayout.h"

#include <string>

#include "engine/Layer.h"
#include "screens/SceneMemberBinding.h"

void BuyChipsButtonLayout::onEnter() {
    engine::Layer::onEnter();
}

void BuyChipsButtonLayout::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
}

bool BuyChipsButtonLayout::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                     engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    // The counter starts at -1 and advances for each own member, even one rejected below. The
    // first offer therefore gives number 1 and fills slot 0, the sixth fills slot 5, and a seventh
    // is ignored. A button whose name comes out of turn leaves its slot null without shifting the
    // later ones.
    ++m_memberCounter;
    const int number = m_memberCounter + 1;
    // Only the six buttons: a further name would be a slot the layout does not have.
    if (number > kButtonCount || memberVariableName == nullptr ||
        std::string(memberVariableName) != kButtonMemberPrefix + std::to_string(number))
        return true;
    m_buttons[number - 1] = dynamic_cast<PurchaseButton*>(node);
    if (m_buttons[number - 1] == nullptr) SceneMemberBinding::logBindingFailure(__FILE__, __LINE__);
    return true;
}

engine::SEL_MenuHandler BuyChipsButtonLayout::onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                                             const char* name) {
    if (target == this && std::string(name) == "handleMenuItemTapped:")
        return menu_selector(BuyChipsButtonLayout::handleMenuItemTapped);
    return nullptr;
}

engine::SEL_CCControlHandler BuyChipsButtonLayout::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                                 const char* name) {
    if (target == this && std::string(name) == "backButtonTapped")
        return cccontrol_selector(BuyChipsButtonLayout::backButtonTapped);
    return nullptr;
}

void BuyChipsButtonLayout::backButtonTapped(engine::Ref*, unsigned) {}

void BuyChipsButtonLayout::handleMenuItemTapped(engine::Ref*) {}

void BuyChipsButtonLayout::setupButtons(const Settings& settings) {
    for (int i = 0; i < kButtonCount; ++i)
        if (m_buttons[i] != nullptr) (void)m_buttons[i]->setButtonSettings(settings[i]);
}

PurchaseButton* BuyChipsButtonLayout::getButton(int number) const {
    if (number < 1 || number > kButtonCount) return nullptr;
    return m_buttons[number - 1];
}
