/*
 * Builds a text bubble that counts down frame by frame and then fades. After making the nodes,
 * create hands the first line to addMessage, which sets the countdown, wraps the text and fits the
 * background around it. A countdown below zero marks a bubble that has begun to fade, and both
 * addMessage and update test for that.
 */
#include "table/ChatBubble.h"

#include "engine/Director.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Scale9Sprite.h"
#include "utils/GameUtils.h"

namespace {
const char* const kBackgroundFile = "general_button_checkbox_normal.png";
const char* const kFont = "OpenSans";
constexpr float kFontSize = 12.f;
constexpr std::uint8_t kBackgroundOpacity = 192;
constexpr float kFadeTime = 0.45f;
constexpr float kMargin = 10.f;
// Share of the window width used for wrapping: a window 1000 wide breaks text at 250.
constexpr float kWidthShare = 0.25f;
}  // namespace

ChatBubble* ChatBubble::create(const std::string& text, float seconds) {
    auto* bubble = new ChatBubble();
    if (!bubble->initBubble()) {
        // The bubble still has its first reference here, so it is released by hand; autorelease is
        // reached only on success.
        bubble->release();
        return nullptr;
    }
    bubble->autorelease();
    (void)bubble->addMessage(text, seconds);
    return bubble;
}

bool ChatBubble::initBubble() {
    if (!init()) return false;
    setZOrder(kZOrder);
    m_background = engine::Scale9Sprite::create(kBackgroundFile);
    if (m_background == nullptr) m_background = engine::Scale9Sprite::create();
    if (m_background == nullptr) return false;
    m_background->setOpacity(kBackgroundOpacity);
    addChild(m_background);
    m_label = engine::LabelTTF::create("", kFont, kFontSize);
    if (m_label == nullptr) return false;
    m_background->addChild(m_label);
    return true;
}

ChatBubble* ChatBubble::addMessage(const std::string& text, float seconds) {
    // A fresh bubble starts at 0, not below it, so the first line passes this test; otherwise
    // create and addMessage would call each other without end.
    if (m_countdown < 0.f) return create(text, seconds);
    m_countdown = seconds;
    const float width = engine::Director::getInstance()->getWinSize().width * kWidthShare;
    const std::string joined = m_label->getString() + text;
    m_label->setString(
        Zelvaro::GameUtils::sharedGameUtils()->messageWithLineBreaks(joined, width, kFont, kFontSize));
    const engine::Size size = m_label->getContentSize();
    // The margin covers both sides together: text of 80 by 20 gives a box of 90 by 30.
    m_background->setPreferredSize(engine::Size(size.width + kMargin, size.height + kMargin));
    m_background->setContentSize(engine::Size(size.width + kMargin, size.height + kMargin));
    const engine::Size box = m_background->getContentSize();
    m_label->setPosition(engine::Point(box.width * 0.5f, box.height * 0.5f));
    return this;
}

void ChatBubble::onEnter() {
    engine::Node::onEnter();
    if (m_background != nullptr) {
        m_background->runAction(engine::FadeTo::create(kFadeTime, kBackgroundOpacity));
        m_label->runAction(engine::FadeTo::create(kFadeTime, 255));
    }
    scheduleUpdate();
}

void ChatBubble::update(float dt) {
    // Already fading; without this exit each frame would start another pair of fades.
    if (m_countdown < 0.f) return;
    m_countdown -= dt;
    // With 0.010 left, a frame of 0.016 gives -0.006 and the fade starts; exactly 0 waits for one
    // more frame.
    if (m_countdown >= 0.f) return;
    m_background->runAction(engine::FadeTo::create(kFadeTime, 0));
    m_label->runAction(engine::FadeTo::create(kFadeTime, 0));
}
