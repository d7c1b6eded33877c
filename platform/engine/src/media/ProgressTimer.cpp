/*
 * Shows part of a sprite as a progress bar. The timer takes its content size from the sprite and
 * passes colour and opacity on to it. From percentage, midpoint and change rate it works out which
 * rectangle of that size is visible.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // Anything outside 0 to 100 is cut, so the fraction in getVisibleBarRect stays between 0 and
    // 1.
    m_percentage = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    m_midpoint = Point(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (m_sprite) m_sprite->setColor(color);
}

const Color3B& ProgressTimer::getColor() const {
    return m_sprite ? m_sprite->getColor() : Node::getColor();
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    if (m_sprite) m_sprite->setOpacity(opacity);
}

std::uint8_t ProgressTimer::getOpacity() const {
    return m_sprite ? m_sprite->getOpacity() : Node::getOpacity();
}

Rect ProgressTimer::getVisibleBarRect() const {
    const Size size = getContentSize();
    const float alpha = m_percentage / 100.f;
    // The bar grows from the midpoint by the change rate; a rate of 0 keeps that axis whole.
    const float w = size.width * (1.f - m_barChangeRate.x + alpha * m_barChangeRate.x);
    const float h = size.height * (1.f - m_barChangeRate.y + alpha * m_barChangeRate.y);
    // The midpoint shares out the unused space. A 200 x 50 bar at 25 percent with rate (1, 0) is
    // 50 x 50; midpoint x 0 puts it at 0, midpoint x 1 at 150.
    float x = (size.width - w) * m_midpoint.x;
    float y = (size.height - h) * m_midpoint.y;
    // Mirrors the rectangle within the content size: x 0 with width 50 of 200 becomes 150.
    if (m_reverse) {
        x = size.width - w - x;
        y = size.height - h - y;
    }
    return {x, y, w, h};
}

}  // namespace engine
