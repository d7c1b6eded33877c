/*
 * Shows a window onto a larger container node and scrolls by moving that container, so the scroll
 * offset is simply the container's position. Touches, animation steps and direct calls end in a
 * position change followed by notifyScrolled(), which runs the onScrolled() hook for subclasses
 * and then tells the delegate. A drag follows a single touch from began to ended or cancelled, and
 * relocateContainer() then brings the container back into range. Starting a touch or setting an
 * offset stops a running animation first, so two sources do not move the container at once.
 */
#include "engine/ScrollView.h"

#include <algorithm>

#include "engine/GLState.h"
#include "engine/TouchDispatcher.h"

namespace engine {

namespace {
const char* const kAnimationKey = "ScrollView.animate";
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    ScrollView* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    return initWithViewSize(Size(200.f, 200.f), nullptr);
}

// The container's anchor is its bottom-left corner and its position starts at the origin, which
// lets getContentOffset() return the position unchanged. Without a container from the caller, a
// plain Layer is made.
bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    Node* c = container ? container : Layer::create();
    if (!c) return false;
    c->ignoreAnchorPointForPosition(false);
    c->setAnchorPoint(Point());
    c->setPosition(Point());
    m_container = c;
    // The qualified call makes the container a child of the view itself; this class's own
    // addChild() forwards other nodes into the container.
    Layer::addChild(c, 0, kInvalidTag);
    setViewSize(viewSize);
    setTouchPriority(kDefaultTouchPriority);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    Layer::setContentSize(size);
}

// Once a container exists this sets the container's size and leaves the view's size to
// setViewSize(). A drag or animation in progress is left undisturbed; otherwise the offset is
// corrected at once, since the new size changes the allowed range.
void ScrollView::setContentSize(const Size& size) {
    if (m_container) {
        m_container->setContentSize(size);
        if (!m_dragging && !m_animating) relocateContainer(false);
    } else {
        Layer::setContentSize(size);
    }
}

const Size& ScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : Node::getContentSize();
}

void ScrollView::setContainer(Node* container) {
    // Passing the current container again must stop here, or the code below would remove it with
    // clean-up and then add it back.
    if (!container || container == m_container) return;
    stopAnimation();
    if (m_container) Layer::removeChild(m_container, true);
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Point());
    m_container = container;
    Layer::addChild(container, 0, kInvalidTag);
    setViewSize(m_viewSize);
}

Point ScrollView::getContentOffset() const {
    return m_container ? m_container->getPosition() : Point();
}

// The offset that brings the content's far edge to the view's far edge, using the scaled size. A
// 200-point view over 500-point content gives 200 - 500 = -300; at scale 2 it gives -800. Content
// smaller than the view gives a positive value, so the minimum then lies above the maximum of 0.
Point ScrollView::getMinContainerOffset() const {
    if (!m_container) return {};
    const Size c = m_container->getContentSize();
    return {m_viewSize.width - c.width * m_container->getScaleX(),
            m_viewSize.height - c.height * m_container->getScaleY()};
}

Point ScrollView::getMaxContainerOffset() const {
    return {0.f, 0.f};
}

Point ScrollView::clampToRange(const Point& offset) const {
    // Content smaller than the view sits at the minimum offset: its top (or left) edge shows.
    const Point lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    // The lower bound is applied last, so it wins when the range is inverted. With view 200 and
    // content 150, lo is 50 and hi is 0: an offset of 20 becomes 0, then 50.
    return {std::max(std::min(offset.x, hi.x), lo.x), std::max(std::min(offset.y, hi.y), lo.y)};
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    stopAnimation();
    Point o = offset;
    // A bounceable view may be placed past its range here; the correction waits until
    // relocateContainer() runs.
    if (!m_bounceable) o = clampToRange(o);
    if (m_container) m_container->setPosition(o);
    notifyScrolled();
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    stopAnimation();
    // A duration of zero or less becomes an immediate move, which also keeps stepAnimation() from
    // dividing by zero.
    if (duration <= 0.f || !m_container) {
        setContentOffset(offset, false);
        return;
    }
    m_animFrom = m_container->getPosition();
    m_animTo = offset;
    m_animDuration = duration;
    m_animElapsed = 0.f;
    m_animating = true;
    schedule([this](float dt) { stepAnimation(dt); }, kAnimationKey, 0.f);
}

void ScrollView::stepAnimation(float dt) {
    m_animElapsed += dt;
    // Linear progress capped at 1, so a late frame cannot overshoot. With a duration of 0.2 and
    // 0.25 elapsed, t is 1 and the container lands exactly on the target.
    const float t = std::min(1.f, m_animElapsed / m_animDuration);
    if (m_container) m_container->setPosition(m_animFrom + (m_animTo - m_animFrom) * t);
    // Stopping comes before the notification: a delegate that starts a new animation from its
    // callback would otherwise have it cancelled here.
    if (t >= 1.f) stopAnimation();
    notifyScrolled();
}

void ScrollView::stopAnimation() {
    if (!m_animating) return;
    m_animating = false;
    unschedule(kAnimationKey);
}

void ScrollView::notifyScrolled() {
    onScrolled();
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

// Moves the container back into range along the axes this view scrolls; the other axis keeps its
// present value. An offset already in range returns early, without a move or a notification.
void ScrollView::relocateContainer(bool animated) {
    if (!m_container) return;
    const Point o = m_container->getPosition();
    Point fixed = clampToRange(o);
    if (m_direction == Direction::Horizontal) fixed.y = o.y;
    if (m_direction == Direction::Vertical) fixed.x = o.x;
    // Short content has a positive minimum offset, which would push it to the top of the view.
    // Anchoring to the bottom brings it down to 0 instead.
    if (m_bottomAnchored && fixed.y > 0.f) fixed.y = 0.f;
    if (fixed == o) return;
    setContentOffset(fixed, animated);
}

void ScrollView::setZoomScale(float scale) {
    if (!m_container || scale <= 0.f) return;
    m_container->setScale(scale);
    // Subclasses get the same hook as for scrolling, because a new scale changes which content is
    // in view, but the delegate hears of a zoom and not of a scroll. The offset is not corrected
    // here.
    onScrolled();
    if (m_delegate) m_delegate->scrollViewDidZoom(this);
}

float ScrollView::getZoomScale() const {
    return m_container ? m_container->getScale() : 1.f;
}

// A node counts as visible when it and its whole chain of parents are; one hidden ancestor is
// enough to fail.
bool ScrollView::isNodeVisible(Node* node) const {
    for (Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Rect ScrollView::getViewRect() const {
    AffineTransform t = nodeToWorldTransform();
    return t.apply(Rect(Point(), m_viewSize));
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    // The comparison with m_container keeps the container from being added to itself.
    if (!m_container || child == m_container)
        Layer::addChild(child, zOrder, tag);
    else
        m_container->addChild(child, zOrder, tag);
}

bool ScrollView::getClipRectInWorld(Rect& out) const {
    if (!m_clippingToBounds) return false;
    out = getViewRect();
    return true;
}

void ScrollView::visit() {
    if (!isVisible()) return;
    if (!m_clippingToBounds) {
        Layer::visit();
        return;
    }
    GLState& gl = GLState::getInstance();
    const Rect r = getViewRect();
    gl.setScissorEnabled(true);
    gl.setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    Layer::visit();
    gl.setScissorEnabled(false);
}

void ScrollView::onExit() {
    // The dispatcher forgets us on exit; so do we the touch we followed.
    m_touch = nullptr;
    m_dragging = false;
    m_touchMoved = false;
    stopAnimation();
    Layer::onExit();
}

void ScrollView::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance()->addTargetedDelegate(this, getTouchPriority(), isSwallowsTouches());
}

bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one is being followed, so m_touch and m_touchPoint belong
    // to a single drag.
    if (!isNodeVisible(this) || m_touch) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    stopAnimation();
    m_touch = touch;
    // Points are taken in the view's space, not the container's: the container moves during the
    // drag, which would shift the reference under the finger.
    m_touchPoint = convertTouchToNodeSpace(touch);
    m_touchMoved = false;
    m_dragging = true;
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
    if (touch != m_touch || !m_dragging) return;
    const Point now = convertTouchToNodeSpace(touch);
    Point delta = now - m_touchPoint;
    m_touchPoint = now;
    if (delta == Point()) return;
    // Set before the direction filter, so a sideways move in a vertical view, or a move with
    // Direction::None, still counts as movement and not as a tap.
    m_touchMoved = true;
    switch (m_direction) {
        case Direction::Horizontal:
            delta.y = 0.f;
            break;
        case Direction::Vertical:
            delta.x = 0.f;
            break;
        case Direction::None:
            delta = Point();
            break;
        case Direction::Both:
            break;
    }
    setContentOffset(getContentOffset() + delta, false);
}

void ScrollView::ccTouchEnded(Touch* touch, Event*) {
    if (touch != m_touch) return;
    m_touch = nullptr;
    m_dragging = false;
    // Headless: no deceleration; content that was pulled past its range springs back.
    relocateContainer(true);
    m_touchMoved = false;
}

void ScrollView::ccTouchCancelled(Touch* touch, Event*) {
    if (touch != m_touch) return;
    m_touch = nullptr;
    m_dragging = false;
    // A cancelled touch snaps back without animation. The moved flag is cleared afterwards, so
    // callbacks run by this correction still see the touch as moved.
    relocateContainer(false);
    m_touchMoved = false;
}

}  // namespace engine
