/*
 * Draws a compact strip for the logged-in player from SessionValues and sends no requests for user
 * data itself. Once the scene's nodes are bound, onNodeLoaded replaces the placeholders with a
 * progress bar, a picture and two self-sizing labels, and then fills them. After that
 * updateBySessionValues and updateAvatarImage can be called again whenever the session changes;
 * both skip parts that could not be created.
 */
#include "social/PlayerProfileShort.h"

#include <string>

#include "controls/QelCCControlProgressBar.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "qelkit/TTFLabelAuto.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"
#include "social/LevelProgress.h"
#include "utils/GameUtils.h"

namespace {

constexpr int kOverlayZ = 100;
constexpr int kAvatarZ = 99;

}  // namespace

bool PlayerProfileShort::init() {
    if (!ZelvaroScreen::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

PlayerProfileShort::~PlayerProfileShort() {
    if (m_avatar) {
        // The member's own reference keeps the picture alive while it is taken out of the tree and
        // loses its delegate; only then is it released.
        m_avatar->removeFromParentAndCleanup(true);
        m_avatar->setRestImageDelegate(nullptr);
        m_avatar.reset();
    }
}

bool PlayerProfileShort::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                   engine::Node* node) {
    // Variables addressed to another object are left alone.
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_player_name", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_label_player_rank", engine::LabelTTF, m_labelRank);
    ZELVARO_BIND_MEMBER("ccb_label_experience", engine::LabelTTF, m_labelExperience);
    ZELVARO_BIND_MEMBER("ccb_progress_bar_rank", engine::Node, m_barProxy);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_avatarProxy);
    ZELVARO_BIND_MEMBER("ccb_sprite_avatar_overlay", engine::Sprite, m_avatarOverlay);
    return false;
}

bool PlayerProfileShort::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler PlayerProfileShort::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerProfileShort::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

void PlayerProfileShort::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    placeExperienceBar();
    setTouchEnabled(true);
    placeAvatar();
    m_nameAuto = replaceWithAutoLabel(m_labelName);
    // Cleared whether or not the replacement worked, since a replaced label may already be freed.
    // The text is written through m_nameAuto from here on.
    m_labelName = nullptr;
    m_experienceAuto = replaceWithAutoLabel(m_labelExperience);
    m_labelExperience = nullptr;
    // Comes last because it writes to the bar and the labels created above.
    updateBySessionValues();
}

void PlayerProfileShort::placeExperienceBar() {
    if (m_spriteBg == nullptr || m_barProxy == nullptr) return;
    m_bar = QelCCControlProgressBar::caplessStatusBar(engine::Sprite::create("popover_slider_bg_leer.png"),
                                                      engine::Sprite::create("popover_slider_bg_voll.png"));
    // Without a bar the proxy is left in the scene, and updateBySessionValues skips the progress.
    if (m_bar == nullptr) return;
    m_spriteBg->addChild(m_bar);
    m_bar->setAnchorPoint(engine::Point(0.f, 0.f));
    const engine::Rect box = m_barProxy->boundingBox();
    const engine::Size content = m_bar->getContentSize();
    // The scale maps the bar's own size to the proxy's box: a box 90 wide and a bar 60 wide give
    // 1.5. An empty size is skipped, as it would divide by zero.
    if (content.width > 0.f) m_bar->setScaleX(box.size.width / content.width);
    if (content.height > 0.f) m_bar->setScaleY(box.size.height / content.height);
    m_bar->setPosition(m_barProxy->getPosition());
    m_barProxy->removeFromParentAndCleanup(true);
    m_barProxy = nullptr;
}

void PlayerProfileShort::placeAvatar() {
    if (m_avatarOverlay) m_avatarOverlay->setZOrder(kOverlayZ);
    if (m_avatarProxy == nullptr || m_avatarProxy->getParent() == nullptr) return;
    m_avatarProxy->setZOrder(kAvatarZ);
    // The picture holds a reference on its delegate until it is cleaned up: it is given the
    // delegate on entry, so a file that is read and dropped (the start-up's check) is freed.
    m_avatar = RestImage::createWithImageProxyAndCallbackTarget(m_avatarProxy, nullptr);
    if (!m_avatar) return;
    m_avatarProxy->getParent()->addChild(m_avatar.get());
    m_avatarProxy->removeFromParentAndCleanup(true);
    // Cleared because removal can free the proxy; the parent had to be fetched through it
    // beforehand.
    m_avatarProxy = nullptr;
    updateAvatarImage();
}

// Puts a self-sizing label next to the given one and then removes the original. Returns null when
// the label is missing or has no parent, or when creation fails; in the last two cases the
// original stays untouched.
qelkit::TTFLabelAuto* PlayerProfileShort::replaceWithAutoLabel(engine::LabelTTF* label) {
    if (label == nullptr || label->getParent() == nullptr) return nullptr;
    qelkit::TTFLabelAuto* automatic =
        qelkit::TTFLabelAuto::create(label, kFont, kDefaultFontSize, kMinFontSize);
    if (automatic == nullptr) return nullptr;
    label->getParent()->addChild(automatic);
    label->removeFromParentAndCleanup(true);
    return automatic;
}

void PlayerProfileShort::updateAvatarImage() {
    if (!m_avatar) return;
    // The file name is the user id with an ending, so user 7 loads "7.png".
    const std::string file = std::to_string(SessionValues::sharedSessionValues()->userId) + ".png";
    m_avatar->loadImageAtURL(BuildSettings::sharedBuildSettings().getAvatarThumbnailBase(), file, false);
}

void PlayerProfileShort::updateBySessionValues() {
    const SessionValues* session = SessionValues::sharedSessionValues();
    if (m_nameAuto) m_nameAuto->setString(session->userName);
    if (m_labelRank) m_labelRank->setString(session->levelName);
    if (m_experienceAuto) {
        m_experienceAuto->setString(
            Zelvaro::GameUtils::sharedGameUtils()->chipCountShortForm(session->userXp));
        m_experienceAuto->setVisible(true);
    }
    // The texts are already written at this point, so a missing bar costs only the progress.
    if (m_bar == nullptr) return;
    const std::optional<float> value =
        LevelProgress::percentage(session->userXp, session->prevLevelXp, session->nextLevelXp);
    // The comparison is exact, which suits its purpose: the same session numbers give the same
    // percentage, so repeated calls neither touch the bar nor raise the counter. With no
    // percentage available the bar keeps its last value.
    if (!value || *value == m_bar->getProgressValue()) return;
    m_bar->setProgressValue(*value);
    ++m_barUpdates;
}

bool PlayerProfileShort::handleRestImageLoaded(RestImage* image) {
    if (image) image->setOpacity(255);
    return false;
}

void PlayerProfileShort::onEnter() {
    ZelvaroScreen::onEnter();
    if (m_avatar) m_avatar->setRestImageDelegate(this);
}

bool PlayerProfileShort::ccTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    return false;
}
