#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Selectors.h"

namespace engine {

class Action;
class ActionManager;
class Scheduler;
class Touch;

/// The tag of a node or an action that was given none.
inline constexpr int kInvalidTag = -1;

/// Makes a T, runs its `init(args...)` and hands it to the frame's pool. Null, with nothing kept,
/// when init fails. The factory behind every `create()` of the scene graph.
template <class T, class... Args>
[[nodiscard]] T* createWithInit(Args&&... args) {
    T* obj = new T();
    if (!obj->init(std::forward<Args>(args)...)) {
        obj->release();
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

/// Declares `static T* create()` through createWithInit.
#define ENGINE_CREATE_FUNC(T)                 \
    [[nodiscard]] static T* create() {        \
        return ::engine::createWithInit<T>(); \
    }

/// An element of the scene graph: a transform, a size, a colour and opacity, children, and the
/// node-side view of the scheduler and the action manager.
///
/// Children are kept ordered by z-order, then by the order they were added (or last reordered).
/// A parent holds one reference on each child. A node is "running" between onEnter and onExit,
/// that is while it is part of the running scene. Main thread only.
///
/// Transform: the node's anchor point (a fraction of its content size) sits at its position in
/// the parent; scale and rotation (degrees, clockwise) act about the anchor. With
/// ignoreAnchorPointForPosition the node's lower-left corner sits at the position instead.
class Node : public Ref {
  public:
    Node() = default;
    ENGINE_CREATE_FUNC(Node)
    [[nodiscard]] virtual bool init() { return true; }

    // Children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    /// Adds `child` (which must have no parent) at `zOrder`. When this node is running the child
    /// enters at once (onEnter, then onEnterTransitionDidFinish).
    virtual void addChild(Node* child, int zOrder, int tag);
    /// The first child (in child order) with the tag, or null.
    Node* getChildByTag(int tag) const;
    /// The children in child order. Valid until the next change of the child list.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    /// Removes the child: it exits when running, is cleaned up (actions and timers stopped, also in
    /// its subtree) when `cleanup` is set, and loses the parent's reference.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    /// Gives the child a new z-order; it moves behind the other children of that z-order.
    virtual void reorderChild(Node* child, int zOrder);

    // Geometry
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    void getPosition(float* x, float* y) const;
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }
    /// A fraction of the content size; (0, 0) is the lower-left corner.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    Point getAnchorPointInPoints() const;
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    /// Uniform scale; getScale is meaningful only while X and Y agree.
    virtual void setScale(float scale);
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    /// Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    /// Sets the z-order; when the node has a parent it is reordered there.
    virtual void setZOrder(int zOrder);
    int getZOrder() const { return m_zOrder; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    /// The camera of this node, made when first asked for. OrbitCamera moves it.
    Camera* getCamera();
    /// Whether the node's camera was ever asked for.
    bool hasCamera() const { return static_cast<bool>(m_camera); }

    // Transforms and conversions
    /// The rectangle (0, 0, content size) in the parent's space: the axis-aligned bounds after
    /// scale and rotation.
    Rect boundingBox() const;
    AffineTransform nodeToParentTransform() const;
    /// False (out untouched) when the transform is singular, e.g. at scale 0.
    [[nodiscard]] bool parentToNodeTransform(AffineTransform& out) const;
    AffineTransform nodeToWorldTransform() const;
    [[nodiscard]] bool worldToNodeTransform(AffineTransform& out) const;
    /// A world point in this node's space. When the transform is singular (scale 0 somewhere on
    /// the path) the result is kFarAway: finite, and outside every rectangle a caller may test.
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    /// The same relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    /// The touch's world location in this node's space.
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;
    /// What convertToNodeSpace returns for a point it cannot map.
    static constexpr Point kFarAway{-3.0e38f, -3.0e38f};

    // Opacity and colour. The getters are virtual so that a node drawn by an inner node (a label
    // wrapping a label) can answer with that node's values.
    virtual void setOpacity(std::uint8_t opacity);
    virtual std::uint8_t getOpacity() const { return m_realOpacity; }
    /// The opacity after the cascade from parents that cascade opacity.
    virtual std::uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    /// Recomputes the displayed opacity from the parent's displayed opacity.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return m_cascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool enabled);
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return m_realColor; }
    virtual const Color3B& getDisplayedColor() const { return m_displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return m_cascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled);
    virtual void setOpacityModifyRGB(bool value) { m_opacityModifyRGB = value; }
    virtual bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }

    // Life cycle
    /// Called when the node becomes part of the running scene. Overrides call the base first: it
    /// marks the node running, enters the children in child order, and resumes timers and actions.
    virtual void onEnter();
    /// Called once the scene transition that brought the node in has finished (at once when there
    /// was none). The base passes it to the children.
    virtual void onEnterTransitionDidFinish();
    /// Called when a transition that takes the node off stage starts. The base passes it on.
    virtual void onExitTransitionDidStart();
    /// Called when the node leaves the running scene. The base pauses timers and actions, exits the
    /// children and clears the running flag; overrides call it last.
    virtual void onExit();
    /// Stops every action and timer of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    /// An object the node keeps a reference on for its owner.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject.get(); }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    /// The member name a scene file gave the node (empty for none), so tests and tools can find it.
    void setMemberName(const std::string& name) { m_memberName = name; }
    const std::string& getMemberName() const { return m_memberName; }

    // Drawing (headless)
    /// Walks the subtree when visible: children with z < 0, then draw(), then the others.
    virtual void visit();
    /// The node's own drawing. Draws nothing here; recorders override it to see what is drawn.
    virtual void draw() {}
    /// The scissor rectangle, in world points, that this node's visit clips itself and its subtree
    /// to; false when it does not clip. Renderers ask it, so clipping nodes of any layer override it.
    [[nodiscard]] virtual bool getClipRectInWorld(Rect& out) const {
        (void)out;
        return false;
    }

    // Timers
    /// Calls update(dt) every frame, after the timers, at priority 0 (lower runs first).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // The node is the target; its timers stop at cleanup. Timers of a node that was never on stage
    // run at once; a node that left the stage keeps them paused until it enters again.

    /// Every frame (interval 0), or every `interval` seconds, forever.
    void schedule(SEL_SCHEDULE selector, float interval = 0.f);
    /// `repeat` more times after the first call (kRepeatForever: no end), the first after `delay`.
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    /// Once, `delay` seconds from now; delay 0 means the next frame.
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    /// The same with a callable, known by `key` within this node.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0.f);
    void schedule(std::function<void(float)> callback, const std::string& key, float interval,
                  unsigned repeat, float delay);
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Removes every timer of the node, and its per-frame update.
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    virtual void update(float dt) { (void)dt; }

    // Actions
    /// Starts the action on this node and returns it. Paused while the node is off stage.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

  protected:
    ~Node() override;

    /// Restores child order after z changes; visit and getChildren call it.
    void sortChildrenIfNeeded() const;

  private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool doCleanup);
    void setParent(Node* parent) { m_parent = parent; }

    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    unsigned long m_orderOfArrival = 0;

    Point m_position;
    Point m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.f, m_scaleY = 1.f;
    float m_rotation = 0.f;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_visible = true;
    int m_zOrder = 0;
    int m_tag = kInvalidTag;

    std::uint8_t m_realOpacity = 255, m_displayedOpacity = 255;
    Color3B m_realColor, m_displayedColor;
    bool m_cascadeOpacityEnabled = false, m_cascadeColorEnabled = false, m_opacityModifyRGB = false;

    bool m_running = false;
    RefPtr<Ref> m_userObject;
    void* m_userData = nullptr;
    std::string m_memberName;
    RefPtr<Camera> m_camera;
};

}  // namespace engine
