/*
 * Shows a text on a resizable background for a set time, then takes the box off its parent. The
 * label and background are built once, hidden and transparent. Later changes store a value and set
 * a bit in m_dirty, and a zero-delay timer leads through applyScheduled to scheduleUpdate, which
 * works through the set bits in a fixed order. Showing comes last there, so text, position, margin
 * and picture are in place before the fades start.
 */
#include "controls/QelCCMessageBox.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"

QelCCMessageBox* QelCCMessageBox::create(const std::string& text, const std::string& fontName, float fontSize,
                                         const engine::Size& margin) {
    auto* box = new QelCCMessageBox();
    if (!box->initWithText(text, fontName, fontSize, margin)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool QelCCMessageBox::initWithText(const std::string& text, const std::string& fontName, float fontSize,
                                   const engine::Size& margin) {
    if (!Layer::init()) return false;
    m_label = engine::LabelTTF::create(text, fontName, fontSize);
    if (!m_label) return false;
    m_label->setColor(engine::Color3B::white());
    // Label and background both start transparent, because startShowing makes the box visible at
    // once and leaves it to the fades to reveal them.
    m_label->setOpacity(0);
    // A missing picture still gives a box, without a background picture.
    m_background = engine::Scale9Sprite::create(kBackgroundFile);
    if (!m_background) m_background = engine::Scale9Sprite::create();
    if (!m_background) return false;
    m_margin = margin;
    // Reads the label, the background and the margin, so it must follow all three. A label of 100
    // by 20 with a margin of 40 by 10 gives a background of 140 by 30: the margin is the total per
    // axis, not per side.
    autoResize();
    m_background->setOpacity(0);
    addChild(m_background);
    addChild(m_label);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    setVisible(false);
    return true;
}

void QelCCMessageBox::mark(int flag) {
    m_dirty |= flag;
    // Scheduling the same timer again only keeps it: several setters give one apply step.
    scheduleOnce(schedule_selector(QelCCMessageBox::applyScheduled), 0.f);
}

void QelCCMessageBox::setContent(const std::string& text) {
    m_content = text;
    mark(Text);
}

// A null file is stored as an empty name, which applyBackground treats as no change, so the
// present picture stays.
void QelCCMessageBox::setBackgroundSprite(const char* file) {
    m_backgroundFile = file ? file : "";
    mark(Background);
}

void QelCCMessageBox::setPosition(const engine::Point& position) {
    m_pendingPosition = position;
    mark(Position);
}

void QelCCMessageBox::setMargin(const engine::Size& margin) {
    m_pendingMargin = margin;
    mark(Margin);
}

void QelCCMessageBox::show(float seconds) {
    // A duration that is no number or negative would keep the box forever or undo the fade.
    m_duration = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
    mark(Show);
}

void QelCCMessageBox::autoResize() {
    const engine::Size text = m_label->getContentSize();
    m_background->setContentSize(engine::Size(text.width + m_margin.width, text.height + m_margin.height));
}

// Adapts the timer's float parameter to scheduleUpdate, which takes none.
void QelCCMessageBox::applyScheduled(float) {
    scheduleUpdate();
}

void QelCCMessageBox::scheduleUpdate() {
    if (m_dirty & Text) {
        m_label->setString(m_content);
        autoResize();
        m_dirty &= ~Text;
    }
    if (m_dirty & Position) {
        // The base call is needed here: the box's own setPosition would only set the flag again
        // and never move the node.
        Layer::setPosition(m_pendingPosition);
        m_dirty &= ~Position;
    }
    if (m_dirty & Margin) {
        m_margin = m_pendingMargin;
        autoResize();
        m_dirty &= ~Margin;
    }
    if (m_dirty & Background) {
        applyBackground();
        autoResize();
        m_dirty &= ~Background;
    }
    if (m_dirty & Show) {
        startShowing();
        m_dirty &= ~Show;
    }
}

void QelCCMessageBox::applyBackground() {
    if (m_backgroundFile.empty()) return;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(m_backgroundFile);
    // A picture that cannot be loaded leaves the current one in place.
    if (!texture) return;
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(
        texture, engine::Rect(engine::Point(), texture->getContentSize()));
    (void)m_background->setSpriteFrame(frame);  // a frame without texture keeps the old picture
}

void QelCCMessageBox::startShowing() {
    setVisible(true);
    // The removal hangs on this sequence alone, so it runs once, after both fades. With a duration
    // of 2 the box goes after 0.25 + 2 + 0.25 = 2.5 s.
    m_background->runAction(engine::Sequence::create(
        {engine::FadeIn::create(kFadeSeconds), engine::DelayTime::create(m_duration),
         engine::FadeOut::create(kFadeSeconds),
         engine::CallFunc::create(this, callfunc_selector(QelCCMessageBox::removeSelf))}));
    // Uses the same three times as the background, so that text and picture fade together.
    m_label->runAction(
        engine::Sequence::create({engine::FadeIn::create(kFadeSeconds), engine::DelayTime::create(m_duration),
                                  engine::FadeOut::create(kFadeSeconds)}));
}

void QelCCMessageBox::removeSelf() {
    setVisible(false);
    removeFromParentAndCleanup(true);
}
