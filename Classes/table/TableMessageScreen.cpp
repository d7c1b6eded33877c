/*
 * Slides a banner sprite down from above the window, holds it for a while, slides it back up and
 * removes the whole node. One of the initWith calls picks the kind and fills the labels, so it has
 * to come after the scene has bound its members. A tourney notice drops at once, while an
 * invitation waits until the inviter's picture has loaded or failed. A reward is only reported and
 * never starts the slide. Taps are then answered according to the stored kind.
 */
#include "table/TableMessageScreen.h"

#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPRewardMessage.h"
#include "engine/Director.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/BuildSettings.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"
#include "screens/TableSteps.h"
#include "table/TextArgument.h"

namespace {

std::string loc(const char* key) {
    return qelkit::Loca::getLocalizedString(key);
}

// A label missing from the scene is skipped, so the remaining texts are still set.
void setText(engine::LabelTTF* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}

void show(engine::Node* node, bool visible) {
    if (node != nullptr) node->setVisible(visible);
}

}  // namespace

bool TableMessageScreen::init() {
    if (!ZelvaroScreen::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    return true;
}

TableMessageScreen::~TableMessageScreen() {
    // The parent node can hold the picture longer than this screen lives, so the back pointer is
    // cleared to keep a late answer from reaching a destroyed banner.
    if (m_picture) m_picture->setRestImageDelegate(nullptr);
}

bool TableMessageScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                   engine::Node* node) {
    // Names meant for another target count as handled and bind nothing here.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("spriteBackground", engine::Sprite, m_spriteBackground);
    ZELVARO_BIND_MEMBER("spriteProxyAchievement", engine::Sprite, m_spriteProxyAchievement);
    ZELVARO_BIND_MEMBER("spriteRewardsBox", engine::Sprite, m_spriteRewardsBox);
    ZELVARO_BIND_MEMBER("spriteToTourney", engine::Sprite, m_spriteToTourney);
    ZELVARO_BIND_MEMBER("labelHeader", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("labelAchievementTitle", engine::LabelTTF, m_labelAchievementTitle);
    ZELVARO_BIND_MEMBER("labelHeadline", engine::LabelTTF, m_labelHeadline);
    ZELVARO_BIND_MEMBER("labelChipsAdded", engine::LabelTTF, m_labelChipsAdded);
    ZELVARO_BIND_MEMBER("labelXPAdded", engine::LabelTTF, m_labelXPAdded);
    return true;
}

engine::SEL_MenuHandler TableMessageScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableMessageScreen::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

void TableMessageScreen::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    // Keeps the banner out of sight until one of the initWith calls starts the slide.
    placeAboveTop();
    setTouchEnabled(true);
}

float TableMessageScreen::backgroundHeight() const {
    return m_spriteBackground != nullptr ? m_spriteBackground->getContentSize().height : 0.f;
}

void TableMessageScreen::placeAboveTop() {
    if (m_spriteBackground == nullptr) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // With a window 640 high and a background 100 high, y starts at 740. The slide in moves it
    // down by 100, which leaves the anchor point on the top edge at 640.
    m_spriteBackground->setPosition(engine::Point(window.width * 0.5f, window.height + backgroundHeight()));
}

void TableMessageScreen::onEnter() {
    // The layer's own entry: a banner never becomes the current screen.
    engine::Layer::onEnter();
    // The high z-order draws the banner over siblings with a lower one.
    if (engine::Node* parent = getParent()) parent->reorderChild(this, 200);
}

void TableMessageScreen::onExit() {
    setTouchEnabled(false);
    // A picture answering after the banner left the stage must not start a slide. Entering again
    // does not restore the delegate.
    if (m_picture) m_picture->setRestImageDelegate(nullptr);
    engine::Layer::onExit();
}

// --- kinds --------------------------------------------------------------------------------------

void TableMessageScreen::initWithJoinMeMessage(XMPPJoinMesMessage* message) {
    // Without a message the banner stays parked above the window.
    if (message == nullptr) return;
    const auto& body = message->body;
    m_kind = TableMessageKind::JoinMe;
    setText(m_labelHeader, loc("_invitation_"));
    setText(m_labelAchievementTitle, body.buddyname);
    setText(m_labelHeadline, loc("_invitation received_"));
    m_gameId = body.table;
    m_inviterId = body.buddyId;
    m_inviterName = body.buddyname;
    show(m_spriteRewardsBox, false);
    show(m_spriteToTourney, false);
    // With no placeholder there is no picture to wait for, so the slide starts now.
    if (m_spriteProxyAchievement == nullptr) {
        animateIn();
        return;
    }
    m_spriteProxyAchievement->setVisible(false);
    engine::Node* parent = m_spriteProxyAchievement->getParent();
    m_picture = RestImage::createWithImageProxyAndCallbackTarget(m_spriteProxyAchievement, this);
    // No load will be started on this path, so no answer would ever trigger the slide; it has to
    // start here.
    if (!m_picture || parent == nullptr) {
        animateIn();
        return;
    }
    parent->addChild(m_picture.get());
    // The picture already stands under the same parent, so the placeholder can go. The pointer is
    // cleared because the removal may free the sprite.
    m_spriteProxyAchievement->removeFromParentAndCleanup(true);
    m_spriteProxyAchievement = nullptr;
    // An inviter with id 42 gives the file name "42.png". From here the slide depends on one of
    // the two image handlers below.
    m_picture->loadImageAtURL(BuildSettings::sharedBuildSettings().getAvatarThumbnailBase(),
                              std::to_string(m_inviterId) + ".png", false);
}

void TableMessageScreen::initWithTourneyStart(int tourneyId, const char* title, const char* headline) {
    m_kind = TableMessageKind::TourneyStart;
    setText(m_labelHeader, loc("_tourney_start_header_"));
    // A null pointer must not reach the std::string, so it becomes an empty text.
    setText(m_labelAchievementTitle, title != nullptr ? title : "");
    setText(m_labelHeadline, headline != nullptr ? headline : "");
    m_tourneyId = tourneyId;
    show(m_spriteRewardsBox, false);
    // Visibility also arms the tap: ccTouchBegan ignores this sprite while it is hidden.
    show(m_spriteToTourney, true);
    animateIn();
}

void TableMessageScreen::initWithAchievement(XMPPRewardMessage* message) {
    // Neither the kind nor the labels are touched here, and animateIn is not called.
    if (message == nullptr) return;
    // Without a platform callback only the report is dropped; the session data is fetched either
    // way.
    if (Zelvaro::GameCallback* callback =
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback())
        callback->reportAchievement(message->body.id);
    SessionValues::sharedSessionValues()->fetchData();
}

bool TableMessageScreen::handleRestImageLoaded(RestImage* image) {
    // Answers for any other image are ignored, so they cannot restart the slide.
    if (image != nullptr && image == m_picture.get()) {
        image->setOpacity(255);
        image->setScaleMode(RestImage::ScaleModeAspectFit, true);
        animateIn();
    }
    return true;
}

void TableMessageScreen::handleRestImageLoadingError(RestImage* image, engine::HttpResponse* /*response*/) {
    // A failed picture must not hold back the invitation, so the banner drops without it.
    if (image != nullptr && image == m_picture.get()) animateIn();
}

// --- sliding ------------------------------------------------------------------------------------

void TableMessageScreen::animateIn() {
    if (m_spriteBackground == nullptr) return;
    setTouchEnabled(true);
    // MoveBy is relative, so a restart needs the fixed starting point. Called again halfway down
    // at y 690 with a height of 100, the banner would otherwise end at 590 instead of 640.
    m_spriteBackground->stopAllActions();
    placeAboveTop();
    const float height = backgroundHeight();
    m_spriteBackground->runAction(
        engine::EaseBounceOut::create(engine::MoveBy::create(kSlideSeconds, engine::Point(0.f, -height))));
    m_shown = true;
    // Runs alongside the slide rather than after it: the five seconds include the one second of
    // dropping, which leaves about four at rest.
    m_spriteBackground->runAction(
        engine::Sequence::create({engine::DelayTime::create(kShownSeconds),
                                  engine::CallFuncN::create([this](engine::Node* node) { animOut(node); })}));
}

void TableMessageScreen::animOut(engine::Node* /*node*/) {
    animateOut();
}

void TableMessageScreen::animateOut() {
    stopAllActions();
    // Touches end first, so a second tap cannot start the slide out again.
    setTouchEnabled(false);
    if (m_spriteBackground == nullptr) return;
    // Also cancels the pending timed hide. After a tap at 4.5 seconds it would otherwise fire half
    // a second later and restart the slide out midway.
    m_spriteBackground->stopAllActions();
    // The node leaves its parent 1.25 seconds after this call: one second of sliding and a quarter
    // second of rest.
    m_spriteBackground->runAction(engine::Sequence::create(
        {engine::EaseBounceIn::create(
             engine::MoveBy::create(kSlideSeconds, engine::Point(0.f, backgroundHeight()))),
         engine::DelayTime::create(0.25f), engine::CallFunc::create([this] { removeSelf(); })}));
    m_shown = false;
}

void TableMessageScreen::removeSelf() {
    // The parent's reference may be the last one, so nothing may use the banner after this.
    removeFromParentAndCleanup(true);
}

// --- touches ------------------------------------------------------------------------------------

bool TableMessageScreen::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (m_spriteToTourney != nullptr && m_spriteToTourney->isVisible() &&
        isNodeTapped(touch, m_spriteToTourney)) {
        bumpNode(m_spriteToTourney, 0.25f, 1.3f);
        // The id has to be stored before the jump, because goToTourney takes no argument.
        SessionValues::sharedSessionValues()->currentTourneyId = static_cast<std::uint32_t>(m_tourneyId);
        if (TableSteps* table = TableSteps::installed()) table->goToTourney();
        return true;
    }
    if (!isNodeTapped(touch, m_spriteBackground)) return false;
    switch (m_kind) {
        case TableMessageKind::Reward:
            // Once the slide out has begun the tap is left to others.
            if (!m_shown) return false;
            animateOut();
            return true;
        case TableMessageKind::JoinMe: {
            // The delegate has to be a screen as well, since it both shows the dialog and receives
            // its answer. If it is null or of another class, the tap is not claimed.
            auto* screen = dynamic_cast<ZelvaroScreen*>(m_dialogDelegate);
            if (screen == nullptr) return false;
            (void)screen->showMessageBoxPopupDialog(loc("_change table_"),
                                                    TextArgument::fill(loc("_invited by_"), m_inviterName),
                                                    "_ok_", "_deny_", m_gameId, m_dialogDelegate);
            return true;
        }
        // A tourney notice reacts only to its own sprite, handled above; the rest of its
        // background lets the tap pass.
        default:
            return false;
    }
}
