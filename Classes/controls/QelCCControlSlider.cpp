/*
 * Turns drags on a thumb into a bounded value and shows that value as thumb position and progress
 * width. A touch that begins near the thumb starts a drag; each move is turned by valueForLocation
 * into a value and handed to setValue, which clamps and stores it, has needsLayout place the
 * sprites and then tells the delegate. Changes from code take the same path through setValue.
 * Three sprite references are shared by layout, hit tests and the exchange methods, and layout
 * does nothing until all of them are set.
 */
#include "controls/QelCCControlSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Touch.h"

namespace {

constexpr const char* kBackgroundFile = "popover_slider_bg_leer.png";
constexpr const char* kProgressFile = "popover_slider_bg_voll.png";
constexpr const char* kThumbFile = "popover_slider.png";
constexpr engine::Color3B kGrabbedTint{255, 200, 200};
constexpr std::uint8_t kDisabledOpacity = 128;

engine::Rect unionOf(const engine::Rect& a, const engine::Rect& b) {
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    return {minX, minY, std::max(a.getMaxX(), b.getMaxX()) - minX, std::max(a.getMaxY(), b.getMaxY()) - minY};
}

// Common end of the factories: a failed slider is released at once and becomes null, a good one
// goes to the autorelease pool, so a caller that wants to keep it must retain it or add it to a
// parent.
QelCCControlSlider* pendingOrNull(QelCCControlSlider* slider, bool initialised) {
    if (!initialised) {
        slider->release();
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

}  // namespace

QelCCControlSlider* QelCCControlSlider::create() {
    auto* slider = new QelCCControlSlider();
    return pendingOrNull(slider, slider->init());
}

QelCCControlSlider* QelCCControlSlider::create(QelCCControlSliderDelegate* delegate,
                                               engine::Sprite* backgroundSprite,
                                               engine::Sprite* progressSprite, engine::Sprite* thumbSprite,
                                               unsigned tag) {
    auto* slider = new QelCCControlSlider();
    if (!slider->initSuper()) return pendingOrNull(slider, false);
    // Set before initWithSprites, whose closing setValue reports 0, so the delegate is called once
    // before this factory returns and must be ready for it.
    slider->m_delegate = delegate;
    if (thumbSprite) thumbSprite->setTag(static_cast<int>(tag));
    // Sprites taken from a scene file still hang in it; they move into the slider.
    engine::RefPtr<engine::Sprite> background(backgroundSprite), progress(progressSprite), thumb(thumbSprite);
    // The references above keep a sprite alive when its old parent lets go of it.
    for (engine::Sprite* sprite : {backgroundSprite, progressSprite, thumbSprite})
        if (sprite && sprite->getParent()) sprite->removeFromParentAndCleanup(true);
    return pendingOrNull(slider, slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite));
}

QelCCControlSlider* QelCCControlSlider::create(QelCCControlSliderDelegate* delegate,
                                               const std::string& backgroundFile,
                                               const std::string& progressFile, const std::string& thumbFile,
                                               unsigned tag) {
    return create(delegate, engine::Sprite::create(backgroundFile), engine::Sprite::create(progressFile),
                  engine::Sprite::create(thumbFile), tag);
}

// Must run before initWithSprites, which does not call Control::init itself.
bool QelCCControlSlider::initSuper() {
    if (!Control::init()) return false;
    // The control's registration (priority 1, swallowing) is replaced by the slider's own.
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(false);
    return true;
}

bool QelCCControlSlider::init() {
    if (!initSuper()) return false;
    engine::log("QelCCControlSlider::init()");
    return initWithSprites(engine::Sprite::create(kBackgroundFile), engine::Sprite::create(kProgressFile),
                           engine::Sprite::create(kThumbFile));
}

bool QelCCControlSlider::initWithSprites(engine::Sprite* background, engine::Sprite* progress,
                                         engine::Sprite* thumb) {
    if (!background || !progress || !thumb) return false;
    ignoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    setBackgroundSprite(background);
    setProgressSprite(progress);
    setThumbSprite(thumb);
    thumb->setTag(kThumbTag);

    setContentSize(unionOf(background->boundingBox(), thumb->boundingBox()).size);
    // Read back because setContentSize rounds up to whole units: a union of 120.3 by 44.5 becomes
    // 121 by 45, and the sprites are centred on the rounded size.
    const engine::Size size = getContentSize();
    engine::log("slider content size %f %f", size.width, size.height);

    background->setAnchorPoint(engine::Point(0.5f, 0.5f));
    background->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(background);
    engine::log("3 bg contentSize %f %f", background->getContentSize().width,
                background->getContentSize().height);
    // Anchored at its left edge, so that widening the texture rectangle in needsLayout extends the
    // picture to the right only.
    progress->setAnchorPoint(engine::Point(0.f, 0.5f));
    progress->setPosition(0.f, size.height * 0.5f);
    addChild(progress);
    thumb->setPosition(0.f, size.height * 0.5f);
    addChild(thumb);

    m_maximumValue = 1.f;
    m_minimumValue = 0.f;
    // Besides replacing the initial 0.5, this does the first layout, so it has to follow the
    // sprite setters and the range.
    setValue(0.f);
    return true;
}

void QelCCControlSlider::setValue(float value) {
    if (!std::isfinite(value)) return;
    if (value < m_minimumValue) value = m_minimumValue;
    if (value > m_maximumValue) value = m_maximumValue;
    m_value = value;
    // Layout comes first, so the delegate finds the thumb already at the new place. There is no
    // test for an unchanged value: setting the same one again reports again.
    needsLayout();
    if (m_delegate) m_delegate->handleSliderUpdate(static_cast<unsigned>(getTag()), m_value);
}

void QelCCControlSlider::setEndValue(float value) {
    engine::log("QelCCControlSlider::setEndValue %f", value);
    setValue(value);
}

void QelCCControlSlider::setMinimumValue(float value) {
    if (!std::isfinite(value)) return;
    m_minimumValue = value;
    m_minimumAllowedValue = value;
    // Keeps the range from collapsing: a minimum of 5 on a range of 0 to 1 raises the maximum to
    // 6, and setValue then lifts the value to 5 and reports it. setMaximumValue does the mirror
    // image, lowering the minimum.
    if (m_minimumValue >= m_maximumValue) m_maximumValue = m_minimumValue + 1.f;
    setValue(m_value);
}

void QelCCControlSlider::setMaximumValue(float value) {
    if (!std::isfinite(value)) return;
    m_maximumValue = value;
    m_maximumAllowedValue = value;
    if (m_maximumValue <= m_minimumValue) m_minimumValue = m_maximumValue - 1.f;
    setValue(m_value);
}

void QelCCControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // Only the thumb is dimmed, to about half opacity; the track and progress keep their look.
    if (m_thumbSprite) m_thumbSprite->setOpacity(enabled ? 255 : kDisabledOpacity);
}

void QelCCControlSlider::setContentSize(const engine::Size& size) {
    engine::log("--> setContentSize %f %f", size.width, size.height);
    Control::setContentSize(engine::Size(std::ceil(size.width), std::ceil(size.height)));
    engine::log("-->--> setContentSize %f %f", getContentSize().width, getContentSize().height);
}

void QelCCControlSlider::needsLayout() {
    if (!m_thumbSprite || !m_progressSprite || !m_backgroundSprite) return;
    const float range = m_maximumValue - m_minimumValue;
    // A range of zero (or one that is no number) leaves the knob at the left end.
    const float fraction = range > 0.f ? (m_value - m_minimumValue) / range : 0.f;
    const float backgroundWidth = m_backgroundSprite->getContentSize().width;
    const float thumbWidth = m_thumbSprite->getContentSize().width;
    float thumbX = fraction * backgroundWidth;
    // Without overlap the thumb stays within the track, so its centre travels the track width less
    // one thumb. For a track of 200, a thumb of 40 and a fraction of 0.25, that is 20 + 0.25 * 160
    // = 60; with overlap it would be 50.
    if (!m_allowThumbOverlap) thumbX = thumbWidth * 0.5f + fraction * (backgroundWidth - thumbWidth);
    m_thumbSprite->setPosition(thumbX, m_thumbSprite->getPositionY());

    const engine::Rect shown = m_progressSprite->getTextureRect();
    // Origin and height are kept and only the width follows the thumb. The lower bound matters for
    // a track narrower than half the thumb: widths of 10 and 40 at full value give 20 - 30 = -10.
    const engine::Rect filled(shown.origin, engine::Size(std::max(thumbX, 0.f), shown.size.height));
    m_progressSprite->setTextureRect(filled, m_progressSprite->isTextureRectRotated(), filled.size);
}

void QelCCControlSlider::exchangeBackgroundSprite(engine::Sprite* sprite) {
    const engine::Size newSize = sprite ? sprite->getContentSize() : engine::Size();
    engine::log("2 bg contentSize %f %f", newSize.width, newSize.height);
    if (!m_backgroundSprite || !sprite) return;
    ignoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    setContentSize(sprite->boundingBox().size);
    exchange(m_backgroundSprite, sprite, 10);
    engine::log("........... %f %f", getContentSize().width, getContentSize().height);
    // The value stays the same, but thumb and fill depend on the track's width and must be placed
    // again; layout does not call the delegate.
    needsLayout();
}

void QelCCControlSlider::exchangeProgressSprite(engine::Sprite* sprite) {
    if (!m_progressSprite || !sprite) return;
    exchange(m_progressSprite, sprite, 50);
    needsLayout();
}

void QelCCControlSlider::exchangeThumbSprite(engine::Sprite* sprite) {
    if (!m_thumbSprite || !sprite) return;
    exchange(m_thumbSprite, sprite, 100);
    needsLayout();
}

void QelCCControlSlider::exchange(engine::RefPtr<engine::Sprite>& slot, engine::Sprite* sprite, int zOrder) {
    sprite->setPosition(slot->getPosition());
    sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
    removeChild(slot.get(), true);
    addChild(sprite, zOrder);
    // Reassigned last, since the position and the removal above still need the old sprite.
    slot = sprite;
}

void QelCCControlSlider::exchangeBackgroundSpriteFrame(engine::SpriteFrame* frame) {
    if (frame) exchangeBackgroundSprite(engine::Sprite::createWithSpriteFrame(frame));
}

void QelCCControlSlider::exchangeProgressSpriteFrame(engine::SpriteFrame* frame) {
    if (frame) exchangeProgressSprite(engine::Sprite::createWithSpriteFrame(frame));
}

void QelCCControlSlider::exchangeThumbSpriteFrame(engine::SpriteFrame* frame) {
    if (frame) exchangeThumbSprite(engine::Sprite::createWithSpriteFrame(frame));
}

void QelCCControlSlider::addTargetWithActionForControlEvents(engine::Ref* target,
                                                             engine::SEL_CCControlHandler action,
                                                             unsigned events) {
    // Splits the mask into one registration per event: a mask of 5 is registered as 1 and as 4.
    // Bits from kCount upwards are dropped.
    for (unsigned bit = 0; bit < engine::controlEvent::kCount; ++bit)
        if (events & (1u << bit)) Control::addTargetWithActionForControlEvents(target, action, 1u << bit);
}

bool QelCCControlSlider::isNodeTapped(engine::Touch* touch, engine::Node* node) const {
    if (!node) return false;
    const engine::Size size = node->boundingBox().size;
    return engine::Rect(0.f, 0.f, size.width, size.height)
        .containsPoint(node->convertTouchToNodeSpace(touch));
}

bool QelCCControlSlider::isNodeTapped(engine::Touch* touch, engine::Node* node, float factor) const {
    if (!node) return false;
    const engine::Size box = node->boundingBox().size;
    const engine::Size enlarged(box.width * factor, box.height * factor);
    // With a factor of 4, a box 40 wide gives an area 160 wide that runs from -40 to 120 in the
    // node's space.
    const engine::Rect area(-enlarged.width * 0.25f, -enlarged.height * 0.25f, enlarged.width,
                            enlarged.height);
    return area.containsPoint(node->convertTouchToNodeSpace(touch));
}

engine::Point QelCCControlSlider::locationFromTouch(engine::Touch* touch) const {
    return convertTouchToNodeSpace(touch);
}

bool QelCCControlSlider::isTouchInside(engine::Touch* touch) const {
    // boundingBox is in the parent's space, so the touch is converted to that space too. Half a
    // thumb is then added at either end: a box from 0 to 200 with a thumb of 40 accepts -20 to
    // 220.
    const engine::Point location =
        getParent() ? getParent()->convertTouchToNodeSpace(touch) : touch->getLocation();
    engine::Rect box = boundingBox();
    const float thumbWidth = m_thumbSprite ? m_thumbSprite->getContentSize().width : 0.f;
    box.size.width += thumbWidth;
    box.origin.x -= thumbWidth * 0.5f;
    return box.containsPoint(location);
}

float QelCCControlSlider::valueForLocation(const engine::Point& location) const {
    engine::log("location.x %f", location.x);
    const float backgroundWidth = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0.f;
    const float thumbWidth = m_thumbSprite ? m_thumbSprite->getContentSize().width : 0.f;
    float x = location.x;
    float width = backgroundWidth;
    // Reverses the placement in needsLayout. With a track of 200, a thumb of 40, a range of 0 to 1
    // and no grab offset, x = 100 gives (100 - 20) / 160 = 0.5, the value that puts the thumb at
    // 100.
    if (!m_allowThumbOverlap) {
        x = location.x - thumbWidth * 0.5f;
        width = backgroundWidth - thumbWidth;
    }
    engine::log("m_backgroundSprite->getContentSize().width %f", backgroundWidth);
    // A track no wider than the thumb has no travel: it gives the lowest value allowed.
    float value = width > 0.f
                      ? m_minimumValue + m_grabOffset + (x / width) * (m_maximumValue - m_minimumValue)
                      : m_minimumAllowedValue;
    // Has to come before the bounds: comparisons with a NaN are false, so it would pass through
    // both.
    if (!std::isfinite(value)) value = m_minimumAllowedValue;
    // The allowed bounds limit drags, not setValue: with a maximum of 1 and an allowed maximum of
    // 0.6, a drag to the right end gives 0.6, while setValue(0.9) from code still gives 0.9.
    if (value > m_maximumAllowedValue) value = m_maximumAllowedValue;
    if (value < m_minimumAllowedValue) value = m_minimumAllowedValue;
    return value;
}

void QelCCControlSlider::onEnter() {
    Control::onEnter();
}

void QelCCControlSlider::onExit() {
    Control::onExit();
}

bool QelCCControlSlider::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // The thumb test fails for a missing thumb, which lets sliderBegan use the thumb unchecked. A
    // press on the track outside the thumb's enlarged area is refused and leaves the value alone.
    if (!isNodeTapped(touch, m_thumbSprite.get(), 4.f) || !isEnabled() || !isVisible()) return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void QelCCControlSlider::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    sliderMoved(locationFromTouch(touch));
}

void QelCCControlSlider::ccTouchEnded(engine::Touch*, engine::Event*) {
    // Letting go sets no value, so the delegate's last report is the one from the final move.
    sliderEnded();
}

void QelCCControlSlider::ccTouchCancelled(engine::Touch*, engine::Event*) {}

void QelCCControlSlider::sliderBegan(const engine::Point& location) {
    setSelected(true);
    m_thumbSprite->setColor(kGrabbedTint);
    const float backgroundWidth = m_backgroundSprite->getContentSize().width;
    // Distance from the finger to the thumb's centre as a share of the track: thumb at 100, finger
    // at 90 and a track of 200 give 0.05. A track without width gives 0 instead of a division by
    // zero.
    m_grabOffset =
        backgroundWidth > 0.f ? (m_thumbSprite->getPositionX() - location.x) / backgroundWidth : 0.f;
    m_dragging = true;
}

void QelCCControlSlider::sliderMoved(engine::Point location) {
    // Moves count only once sliderBegan has run.
    if (!m_dragging) return;
    location.x += m_grabOffset;
    setValue(valueForLocation(location));
}

void QelCCControlSlider::sliderEnded() {
    // White is the neutral tint, so the picture shows its own colours again.
    if (m_thumbSprite) m_thumbSprite->setColor(engine::Color3B::white());
    setSelected(false);
}
