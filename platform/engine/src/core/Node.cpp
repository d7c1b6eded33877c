/*
 * Keeps a tree of retained children sorted by z-order and drives it: geometry, opacity and colour
 * passed down from parents, enter and exit callbacks, and drawing. Transforms are computed on
 * demand by walking the parent pointers, while displayed opacity and colour are stored and pushed
 * down whenever a source value changes. Timers and actions are forwarded to the Director's
 * scheduler and action manager with the node as target. Callbacks may add or remove children, so
 * the life-cycle walks run over retained snapshots and check the parent again at each step.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {
namespace {

// One counter for the whole program. Each insertion takes the next number, which orders siblings
// that share a z-order.
unsigned long g_arrival = 0;

/// The children, each retained, for walks that may change the child list.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

// Multiplies two bytes as fractions of 255, rounding to the nearest: 128 by 128 is (16384 + 127) /
// 255 = 64. Scaling by 255 returns the value unchanged, which is why 255 and white stand for "no
// parent influence" below.
std::uint8_t scaleByte(std::uint8_t value, std::uint8_t by) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(value) * by + 127u) / 255u);
}

}  // namespace

// A child may outlive this node if something else holds it, so its parent pointer is cleared
// before the reference is given back. No exit callbacks or cleanup run from here.
Node::~Node() {
    for (Node* child : m_children) {
        child->setParent(nullptr);
        child->release();
    }
}

// Children

void Node::addChild(Node* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void Node::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->getTag());
}

// The other overloads end here. The null, self and existing-parent checks are repeated after the
// asserts because asserts vanish under NDEBUG; such a call then does nothing.
void Node::addChild(Node* child, int zOrder, int tag) {
    assert(child && "addChild of null");
    assert(child != this && "a node cannot be its own child");
    if (!child || child == this) return;
    assert(!child->m_parent && "the child already has a parent");
    if (child->m_parent) return;
    child->retain();
    child->m_tag = tag;
    insertChild(child, zOrder);
    child->setParent(this);
    // The child's displayed values still reflect its time without this parent, so they are
    // recomputed before it can enter or be drawn.
    child->updateDisplayedOpacity(m_cascadeOpacityEnabled ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColorEnabled ? m_displayedColor : Color3B::white());
    // Under a parent that is off stage the child waits: it gets onEnter later, from the parent's
    // own onEnter.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Places the child in the list only; references and the parent pointer are the caller's business.
// With z-orders 0, 0, 1 in the list, a new child of z 0 lands at index 2. The list must stay
// sorted, since visit relies on it.
void Node::insertChild(Node* child, int zOrder) {
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = ++g_arrival;
    // By z, then by arrival: a new child goes behind its z-order's others.
    auto pos =
        std::upper_bound(m_children.begin(), m_children.end(), child, [](const Node* a, const Node* b) {
            return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder
                                              : a->m_orderOfArrival < b->m_orderOfArrival;
        });
    m_children.insert(pos, child);
}

// Looks at direct children only and returns the first match in drawing order when several share a
// tag.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    return m_children;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// Exit callbacks and cleanup run while the child is still linked, so they can still reach its
// parent. Unlinking follows, and the parent's reference goes last.
void Node::detachChild(Node* child, bool doCleanup) {
    // Kept alive through its exit even if that drops the last other reference.
    RefPtr<Node> keep(child);
    if (m_running && child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // onExit may already have removed it.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    child->setParent(nullptr);
    // Without a parent the child shows its own opacity and colour again.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::white());
    // Gives back the reference taken in addChild. The child can still not die before the local
    // reference goes at the end of the function.
    child->release();
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    for (auto& child : snapshot(m_children)) {
        // An exit callback of one child may have removed or moved a later one, which must then be
        // left alone.
        if (child->m_parent == this) detachChild(child.get(), cleanup);
    }
}

// If the parent held the last reference, this node is destroyed before the call returns, so the
// caller must not touch it afterwards.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// Moves the child without exit or enter callbacks, and the parent's reference carries over. The
// child gets a new arrival number, so even an unchanged z-order moves it after its equals.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    m_children.erase(it);
    insertChild(child, zOrder);
}

// Geometry

void Node::setPosition(const Point& position) {
    m_position = position;
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = m_position.x;
    if (y) *y = m_position.y;
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
}

// The anchor is a fraction of the content size: (0.5, 0.5) on a 100 by 40 node gives (50, 20).
Point Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}

void Node::setScale(float scale) {
    m_scaleX = scale;
    m_scaleY = scale;
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

void Node::setVisible(bool visible) {
    m_visible = visible;
}

// With a parent the change must go through reorderChild to keep its list sorted. Without one the
// value is just stored, and addChild(child) uses it later.
void Node::setZOrder(int zOrder) {
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    } else {
        m_zOrder = zOrder;
    }
}

// Made on first use. The reference from new is taken over by the pointer rather than added to.
Camera* Node::getCamera() {
    if (!m_camera) m_camera = RefPtr<Camera>::adopt(new Camera());
    return m_camera.get();
}

// Transforms

AffineTransform Node::nodeToParentTransform() const {
    // Scale and rotate about the anchor, then put the anchor at the position.
    const float radians = -m_rotation * std::numbers::pi_v<float> / 180.f;
    // The angle was negated above, so positive degrees turn clockwise where y points up.
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const Point anchor = getAnchorPointInPoints();
    Point origin = m_position;
    // Here the position names the content's origin corner instead of the anchor. Adding the anchor
    // cancels the subtraction below for an unscaled, unrotated node, while turning and scaling
    // still happen about the anchor.
    if (m_ignoreAnchorPointForPosition) origin += anchor;
    AffineTransform t;
    t.a = c * m_scaleX;
    t.b = s * m_scaleX;
    t.c = -s * m_scaleY;
    t.d = c * m_scaleY;
    // Chooses the translation that makes the anchor land on origin. With position (100, 50),
    // anchor (50, 20), scale 2 and no rotation, tx is 100 - 100 = 0 and ty is 50 - 40 = 10.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

bool Node::parentToNodeTransform(AffineTransform& out) const {
    return nodeToParentTransform().invert(out);
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Goes up to the root, putting each ancestor's transform outside those below it. Nothing is
    // cached, so the cost grows with depth on each call.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

bool Node::worldToNodeTransform(AffineTransform& out) const {
    return nodeToWorldTransform().invert(out);
}

// The content rectangle in the parent's coordinates. Children that reach outside the content size
// are not counted.
Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

// Returns kFarAway when the world transform has no inverse, as with a scale of 0, or when the
// result is not finite. Callers must compare against it before doing arithmetic on the point.
Point Node::convertToNodeSpace(const Point& worldPoint) const {
    AffineTransform inverse;
    if (!worldToNodeTransform(inverse)) return kFarAway;
    Point p = inverse.apply(worldPoint);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return kFarAway;
    return p;
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    Point p = convertToNodeSpace(worldPoint);
    // The marker is passed on untouched; subtracting the anchor would make it unrecognisable.
    if (p == kFarAway) return p;
    return p - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : kFarAway;
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : kFarAway;
}

// Opacity and colour

void Node::setOpacity(std::uint8_t opacity) {
    // The requested value is kept apart from the displayed one, so a later change in the parent
    // can be applied afresh without rounding losses piling up.
    m_realOpacity = opacity;
    updateDisplayedOpacity(m_parent && m_parent->m_cascadeOpacityEnabled ? m_parent->m_displayedOpacity
                                                                         : 255);
}

// Recomputes this node and pushes the result down. The walk stops at a node whose cascade is off,
// because its children were computed against 255 and do not depend on it.
void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    m_displayedOpacity = scaleByte(m_realOpacity, parentOpacity);
    if (m_cascadeOpacityEnabled) {
        for (Node* child : m_children) child->updateDisplayedOpacity(m_displayedOpacity);
    }
}

// Children are recomputed at once in both directions: switching off returns them to their own
// opacity. This node's own displayed value does not change.
void Node::setCascadeOpacityEnabled(bool enabled) {
    m_cascadeOpacityEnabled = enabled;
    for (Node* child : m_children) child->updateDisplayedOpacity(enabled ? m_displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    m_realColor = color;
    updateDisplayedColor(m_parent && m_parent->m_cascadeColorEnabled ? m_parent->m_displayedColor
                                                                     : Color3B::white());
}

// Works like the opacity cascade, channel by channel, with white as the neutral parent colour.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    m_displayedColor = {scaleByte(m_realColor.r, parentColor.r), scaleByte(m_realColor.g, parentColor.g),
                        scaleByte(m_realColor.b, parentColor.b)};
    if (m_cascadeColorEnabled) {
        for (Node* child : m_children) child->updateDisplayedColor(m_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    m_cascadeColorEnabled = enabled;
    for (Node* child : m_children) child->updateDisplayedColor(enabled ? m_displayedColor : Color3B::white());
}

// Life cycle

void Node::onEnter() {
    // Set before the walk, so a child added by a callback is entered by addChild itself. The
    // m_running test below then keeps that child from being entered twice.
    m_running = true;
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

// Timers and actions are paused, not removed, so a node that enters again carries on where it
// stopped. Removal is the work of cleanup.
void Node::onExit() {
    pauseSchedulerAndActions();
    m_running = false;
    for (auto& child : snapshot(m_children)) {
        if (child->m_parent == this && child->m_running) child->onExit();
    }
}

// Removes the timers and actions of the whole subtree. The scheduler retains its targets, so a
// node dropped without this stays alive as long as one of its timers does.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (auto& child : snapshot(m_children)) child->cleanup();
}

void Node::setUserObject(Ref* object) {
    m_userObject = object;
}

// Drawing

void Node::visit() {
    if (!m_visible) return;
    // Index walk: a draw hook may not change the child list, but must not crash if it does.
    std::size_t i = 0;
    // The list is sorted by z-order, so one index splits it: with z-orders -2, -1, 0, 3 the first
    // two are drawn, then this node, then the rest on top.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) m_children[i]->visit();
    draw();
    for (; i < m_children.size(); ++i) m_children[i]->visit();
}

// Timers

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

// The callback holds a plain pointer to this node, which stays valid because the scheduler retains
// the target while the entry exists. If an update is already registered the call has no effect,
// and the old priority stays.
void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdateForTarget(this, priority, false, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdateForTarget(this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    // Not paused even off stage: a node may run timers before it is added.
    getScheduler()->scheduleSelector(selector, this, interval, repeat, delay, false);
}

// A repeat of 0 means no firing after the first. With no delay either, the interval of 0 makes it
// fire on the next tick that finds the node unpaused.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    schedule(selector, 0.f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    getScheduler()->unscheduleSelector(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return getScheduler()->isScheduled(selector, this);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval) {
    schedule(std::move(callback), key, interval, kRepeatForever, 0.f);
}

// The key identifies the timer within this node. If the key is already in use, only the interval
// changes: the new callback, repeat and delay are dropped.
void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    getScheduler()->schedule(std::move(callback), this, key, interval, repeat, delay, false);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    schedule(std::move(callback), key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllSelectors() {
    getScheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

// Actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Unlike timers, an action started off stage is handed over paused, and onEnter resumes it.
    getActionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

unsigned Node::numberOfRunningActions() const {
    return getActionManager()->numberOfRunningActionsInTarget(this);
}

}  // namespace engine
