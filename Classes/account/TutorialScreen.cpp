/*
 * Pages through tutorial pictures, one texture at a time. A touch on an arrow moves the page
 * number within its bounds, then the arrow opacities and the picture are brought in line with it.
 * Pictures are loaded through the shared texture cache, which is emptied when the screen leaves.
 */
#include "account/TutorialScreen.h"

#include <cstring>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "qelkit/Loca.h"
#include "screens/SceneMemberBinding.h"

TutorialScreen::TutorialScreen() {
    setScreenName("Tutorial");
}

std::string TutorialScreen::localizedNameForPage(unsigned page) {
    // The zero is a literal, not padding: page 3 gives "tut_03_en.png" in English and "tut_03.png"
    // in any other language.
    const std::string stem = "tut_0" + std::to_string(page);
    return qelkit::Loca::getLocalizedLanguage() == "en" ? stem + "_en.png" : stem + ".png";
}

void TutorialScreen::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    // The arrows start out as for the first page: next at full opacity, previous dimmed.
    if (m_spriteNext != nullptr) m_spriteNext->setOpacity(255);
    if (m_spritePrevious != nullptr) m_spritePrevious->setOpacity(kDimmedOpacity);
    showPicture();
}

void TutorialScreen::moveByPages(int step) {
    // Computed as a signed number, so stepping back from page 1 gives 0 and is rejected; in
    // unsigned arithmetic it would wrap to a huge value.
    const int page = static_cast<int>(m_currentPage) + step;
    if (page > static_cast<int>(kPageCount) || page < 1) return;
    m_currentPage = static_cast<unsigned>(page);
    showArrowOpacities();
    showPicture();
}

void TutorialScreen::showArrowOpacities() {
    const bool first = m_currentPage == 1;
    const bool last = m_currentPage == kPageCount;
    // Dimming is only a visual hint. A dimmed arrow still bumps when touched, and the range check
    // in `moveByPages` keeps the page where it is.
    if (m_spriteNext != nullptr) m_spriteNext->setOpacity(last ? kDimmedOpacity : 255);
    if (m_spritePrevious != nullptr) m_spritePrevious->setOpacity(first ? kDimmedOpacity : 255);
}

void TutorialScreen::showPicture() {
    // A missing picture leaves the page shown before.
    engine::Texture2D* texture =
        engine::TextureCache::getInstance()->addImage(localizedNameForPage(m_currentPage));
    if (texture == nullptr) return;
    if (m_spritePage != nullptr) m_spritePage->setTexture(texture);
    m_currentTexture = texture;
}

void TutorialScreen::onEnter() {
    ZelvaroScreen::onEnter();
    setKeypadEnabled(true);
}

void TutorialScreen::onExit() {
    engine::TextureCache::getInstance()->removeAllTextures();
    // Reset along with the cache, so the screen does not go on referring to a picture that was
    // dropped from it.
    m_currentTexture = nullptr;
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    setKeypadEnabled(false);
    ZelvaroScreen::onExit();
}

void TutorialScreen::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool TutorialScreen::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // The previous arrow is tested first, and the `else` makes a touch turn one page at most.
    if (isNodeTapped(touch, m_spritePrevious)) {
        bumpNode(m_spritePrevious, kBumpDuration, kBumpFactor);
        moveByPages(-1);
    } else if (isNodeTapped(touch, m_spriteNext)) {
        bumpNode(m_spriteNext, kBumpDuration, kBumpFactor);
        moveByPages(1);
    }
    // The page turns as the finger goes down, so the rest of the touch is not needed and it is
    // left unclaimed even after a hit.
    return false;
}

void TutorialScreen::handleButtonTapped(engine::Ref* sender, unsigned event) {
    // The null check matters when the back button is not bound: a null sender would otherwise
    // equal the null member and leave the screen.
    if (sender != nullptr && sender == m_buttonBack) backButtonTapped(sender, event);
}

void TutorialScreen::backButtonTapped(engine::Ref*, unsigned) {
    pop();
}

engine::SEL_MenuHandler TutorialScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TutorialScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                           const char* selectorName) {
    // The name is checked for null before `strcmp`, which needs a valid string.
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(TutorialScreen::handleButtonTapped);
    return nullptr;
}

bool TutorialScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                               engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_button_back", engine::ControlButton, m_buttonBack);
    ZELVARO_BIND_MEMBER("sprite_previous", engine::Sprite, m_spritePrevious);
    ZELVARO_BIND_MEMBER("sprite_next", engine::Sprite, m_spriteNext);
    ZELVARO_BIND_MEMBER("ccb_sprite_page", engine::Sprite, m_spritePage);
    return true;
}

bool TutorialScreen::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}
