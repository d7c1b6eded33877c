/*
 * Assembles a bar from sprites and animates its fill. Each accepted value makes setProgressValue
 * discard the old fill, build a new one around a fresh bar sprite and run a timed action on it.
 * While that action runs, update moves the right cap along with the fill edge frame by frame, and
 * the callback at the end of the action stops those steps. The factories run an init method first,
 * so the sprites are in place before a value is set.
 */
#include "controls/QelCCControlProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Log.h"

namespace {

// Smallest rectangle that holds both: x ranges of -50 to 50 and -60 to 40 give an origin of -60
// and a width of 110.
engine::Rect unionOf(const engine::Rect& a, const engine::Rect& b) {
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    return {minX, minY, std::max(a.getMaxX(), b.getMaxX()) - minX, std::max(a.getMaxY(), b.getMaxY()) - minY};
}

}  // namespace

QelCCControlProgressBar* QelCCControlProgressBar::create() {
    auto* bar = new QelCCControlProgressBar();
    if (!bar->init()) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

QelCCControlProgressBar* QelCCControlProgressBar::caplessStatusBar(engine::Sprite* background,
                                                                   engine::Sprite* bar) {
    QelCCControlProgressBar* progressBar = create();
    if (!progressBar || !progressBar->initWithBackgoundAndBar(background, bar)) return nullptr;
    return progressBar;
}

QelCCControlProgressBar* QelCCControlProgressBar::statusBarWithCaps(engine::Sprite* background,
                                                                    engine::Sprite* bar,
                                                                    engine::Sprite* leftCap,
                                                                    engine::Sprite* rightCap) {
    QelCCControlProgressBar* progressBar = create();
    if (!progressBar ||
        !progressBar->initWithSprites(background, bar, leftCap, rightCap, engine::LabelTTF::create()))
        return nullptr;
    // The value is still 0, but the call is needed: it takes out the full bar picture that
    // initWithSprites added as a child and puts an empty fill in its place.
    progressBar->setProgressValue(progressBar->getProgressValue());
    return progressBar;
}

bool QelCCControlProgressBar::init() {
    return initWithSprites(engine::Sprite::create(), engine::Sprite::create(), engine::Sprite::create(),
                           engine::Sprite::create(), engine::LabelTTF::create());
}

bool QelCCControlProgressBar::initWithBackgoundAndBar(engine::Sprite* background, engine::Sprite* bar) {
    if (!background || !bar || !Control::init()) return false;
    background->setPosition(0.f, 0.f);
    bar->setPosition(0.f, 0.f);
    addChild(background);
    addChild(bar);
    m_background = background;
    m_bar = bar;
    setContentSize(unionOf(background->boundingBox(), bar->boundingBox()).size);
    engine::log("progressBar content size %f %f", getContentSize().width, getContentSize().height);
    return true;
}

bool QelCCControlProgressBar::initWithSprites(engine::Sprite* background, engine::Sprite* bar,
                                              engine::Sprite* leftCap, engine::Sprite* rightCap,
                                              engine::LabelTTF* label) {
    if (!background || !bar || !leftCap || !rightCap || !label || !Control::init()) return false;
    m_background = background;
    m_bar = bar;
    m_leftCap = leftCap;
    m_rightCap = rightCap;
    m_label = label;
    for (engine::Sprite* part : {background, bar, leftCap, rightCap}) part->setPosition(0.f, 0.f);

    const engine::Rect both = unionOf(background->boundingBox(), bar->boundingBox());
    label->setPosition(both.size.width * 0.5f, both.origin.y + both.size.height);
    const engine::Rect barBox = bar->boundingBox();
    // Puts the caps' inner edges against the ends of the bar. With centred anchors, a 100 by 20
    // bar spans -50 to 50, so caps of 10 by 20 get their centres at x -55 and 55 and at y -10 + 10
    // = 0. The left cap's height sets the y of both.
    const float capY = barBox.origin.y + leftCap->getContentSize().height * 0.5f;
    leftCap->setPosition(barBox.origin.x - leftCap->getContentSize().width * 0.5f, capY);
    rightCap->setPosition(barBox.origin.x + barBox.size.width + rightCap->getContentSize().width * 0.5f,
                          capY);

    for (engine::Node* part : {static_cast<engine::Node*>(background), static_cast<engine::Node*>(bar),
                               static_cast<engine::Node*>(leftCap), static_cast<engine::Node*>(rightCap),
                               static_cast<engine::Node*>(label)})
        addChild(part);
    setContentSize(both.size);
    engine::log("progressBar content size %f %f", both.size.width, both.size.height);
    return true;
}

float QelCCControlProgressBar::percentageOf(float value) const {
    // The negated comparison also catches a maximum that is not a number. With a maximum of 120, a
    // value of 30 gives 25.
    if (!(m_maximumValue > 0.f) || !std::isfinite(m_maximumValue)) return 0.f;
    return value / m_maximumValue * 100.f;
}

void QelCCControlProgressBar::setProgressValue(float value) {
    stopAllActions();
    if (!std::isfinite(value) || value < 0.f || value > m_maximumValue) return;
    const float target = percentageOf(value);
    const float width = m_bar ? m_bar->boundingBox().size.width : 0.f;
    if (m_rightCap && m_previousValue == 0.f)
        m_rightCap->setPosition(-width * 0.5f, m_rightCap->getPositionY());

    engine::Texture2D* texture = m_bar ? m_bar->getTexture() : nullptr;
    engine::Sprite* nextBar = texture ? engine::Sprite::createWithTexture(texture) : engine::Sprite::create();
    // Only a sprite handed in at init is a direct child. Later ones go to the fill instead of
    // addChild, so the parent test passes over them.
    if (m_bar && m_bar->getParent() == this) removeChild(m_bar.get(), false);

    if (m_fill) {
        m_capPosition = m_fill->getPercentage() * width / 100.f;
        removeChild(m_fill.get(), true);
    }
    // Starts from the last accepted value, not from what the fill shows at this moment: if 20 to
    // 70 is still running and shows 40 when 90 arrives, the new fill runs from 70 to 90.
    engine::ProgressFromTo* fillAction =
        engine::ProgressFromTo::create(kFillSeconds, percentageOf(m_previousValue), target);

    m_bar = nextBar;
    m_fill = QelCCProgressTimer::create(nextBar);
    if (!m_fill) return;
    m_fill->setType(engine::ProgressTimer::Type::Bar);
    // A midpoint at the left edge and a change rate in x alone make the bar grow rightwards at
    // full height.
    m_fill->setMidpoint(engine::Point(0.f, 0.f));
    m_fill->setBarChangeRate(engine::Point(1.f, 0.f));
    m_fill->setPosition(0.f, 0.f);
    if (m_rightCap) m_rightCap->setPosition(m_capPosition, m_rightCap->getPositionY());

    unscheduleUpdate();
    scheduleUpdate();
    m_fill->runAction(engine::Sequence::create(
        {fillAction,
         engine::CallFunc::create(this, callfunc_selector(QelCCControlProgressBar::stopFillUpdate))}));
    addChild(m_fill.get());
    // Stored last, so the early return for a missing fill leaves both values as they were.
    m_value = value;
    m_previousValue = value;
}

void QelCCControlProgressBar::stopFillUpdate() {
    // The per-frame step runs before the actions of a frame, so it has not seen the fill's last
    // percentage yet: place the cap once more at the final edge.
    update(0.f);
    unscheduleUpdate();
}

void QelCCControlProgressBar::update(float) {
    if (!m_bar || !m_fill || !m_rightCap) return;
    const float width = m_bar->boundingBox().size.width;
    // The position is worked out from the fill's percentage, so frame time plays no part. With a
    // bar 200 wide, a cap 10 wide and 25 percent, the fill edge is at 50 - 100 = -50 and the cap's
    // centre at -45, its left side on the edge.
    m_rightCap->setPosition(
        m_fill->getPercentage() * width * 0.01f - width * 0.5f + m_rightCap->getContentSize().width * 0.5f,
        m_rightCap->getPositionY());
}
