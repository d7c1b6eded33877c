/*
 * Builds and styles the controls that the account screens share, and shows their standard
 * messages. The functions keep no state; those taking a pointer accept null, so callers can pass
 * scene members that were never bound.
 */
#include "account/AccountForms.h"

#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "engine/Node.h"
#include "engine/Scale9Sprite.h"
#include "qelkit/Loca.h"
#include "screens/ZelvaroScreen.h"

namespace AccountForms {

engine::EditBox* makeEditBox(const engine::Size& size, float fontSize, const std::string& placeholder) {
    // The background comes first because the box is created around it; failure of either ends in
    // null, which callers have to check.
    engine::Scale9Sprite* background = engine::Scale9Sprite::create("general_transparent.png");
    if (background == nullptr) return nullptr;
    engine::EditBox* box = engine::EditBox::create(size, background);
    if (box == nullptr) return nullptr;
    box->setFont("Open Sans Regular.ttf", fontSize);
    box->setPlaceholderFont("Open Sans Regular.ttf", fontSize);
    box->setFontColor(engine::Color3B::black());
    box->setPlaceholderFontColor(engine::Color3B{166, 166, 166});
    box->setPlaceHolder(placeholder);
    return box;
}

namespace {
// The two public variants differ just in the third state, so the common pair is kept here.
void black(engine::ControlButton* button, engine::controlState::type third) {
    if (button == nullptr) return;
    for (auto state : {engine::controlState::Normal, engine::controlState::Highlighted, third})
        button->setTitleColorForState(engine::Color3B::black(), state);
}
}  // namespace

void blackTitles(engine::ControlButton* button) {
    black(button, engine::controlState::Selected);
}

void blackTitlesWithDisabled(engine::ControlButton* button) {
    black(button, engine::controlState::Disabled);
}

void addTitleShadow(engine::LabelTTF* label) {
    if (label != nullptr) label->enableShadow(engine::Size(1.f, 1.f), 1.f, 0.25f);
}

engine::Point topRightCorner(engine::Node* node) {
    if (node == nullptr) return {};
    // The origin is the scaled box's lower left corner, while the content size is unscaled and
    // must be multiplied. With origin (10, 20), content 200 by 100 and scale 1.5, the corner is
    // (310, 170).
    const engine::Rect box = node->boundingBox();
    const engine::Size size = node->getContentSize();
    return engine::Point(box.origin.x + size.width * node->getScaleX(),
                         box.origin.y + size.height * node->getScaleY());
}

void showNoConnection(ZelvaroScreen& screen) {
    (void)screen.showMessageBoxPopup(qelkit::Loca::getLocalizedString("_noconnectionhead_"),
                                     qelkit::Loca::getLocalizedString("_noconnectiontxt_"),
                                     qelkit::Loca::getLocalizedString("_dismiss_"));
}

// textKey is a localization key, not the text to show; ChangePasswordPopup and CreateAccount pass
// the key of the rule that failed.
void showInformation(ZelvaroScreen& screen, const std::string& textKey) {
    (void)screen.showMessageBoxPopup(qelkit::Loca::getLocalizedString("_information_"),
                                     qelkit::Loca::getLocalizedString(textKey),
                                     qelkit::Loca::getLocalizedString("_dismiss_"));
}

}  // namespace AccountForms
