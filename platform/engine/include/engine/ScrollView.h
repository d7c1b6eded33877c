#pragma once

#include "engine/Layer.h"
#include "engine/ScrollViewDelegate.h"

namespace engine {

/// A window of `viewSize` onto a larger container node that the finger drags.
///
/// The content offset is the container's position: (0, 0) shows the container's lower-left
/// corner at the view's lower-left; the allowed range runs from getMinContainerOffset (the far
/// end) to getMaxContainerOffset (0, 0). Without bounce a drag stops at the range; with bounce it
/// may pass it and the content moves back when the finger lifts. Children added to the scroll
/// view go into the container. A touch is claimed when it begins inside the visible view; the
/// view does not swallow it, so handlers after it still see it. getContentSize through a
/// ScrollView is the container's size; through a Node it is the view's, like its bounding box.
class ScrollView : public Layer {
  public:
    enum class Direction { None = -1, Horizontal = 0, Vertical = 1, Both = 2 };
    static constexpr int kDefaultTouchPriority = 0;
    /// How long an animated offset change takes.
    static constexpr float kAnimationDuration = 0.15f;

    ScrollView() = default;
    ENGINE_CREATE_FUNC(ScrollView)
    /// A view of `viewSize` over `container` (a new layer when null). Pending release.
    [[nodiscard]] static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    /// The container's size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    void setContainer(Node* container);
    Node* getContainer() const { return m_container; }

    /// Moves the content; out-of-range offsets are cut to the range unless the view bounces.
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float duration);
    Point getContentOffset() const;
    Point getMinContainerOffset() const;
    Point getMaxContainerOffset() const;
    /// The offset cut to the range (the minimum wins when the content is smaller than the view).
    Point clampToRange(const Point& offset) const;
    bool isAnimating() const { return m_animating; }

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    /// While on, putting the content back in range turns a positive vertical offset into 0, so
    /// content shorter than the view sits at its bottom instead of its top. Off by default.
    void setBottomAnchored(bool anchored) { m_bottomAnchored = anchored; }
    bool isBottomAnchored() const { return m_bottomAnchored; }
    void setZoomScale(float scale);
    float getZoomScale() const;
    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }

    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    /// Whether the node and its ancestors are visible.
    bool isNodeVisible(Node* node) const;
    /// The view rectangle in world space.
    Rect getViewRect() const;

    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    bool getClipRectInWorld(Rect& out) const override;
    void visit() override;

    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

  protected:
    ~ScrollView() override = default;
    /// Called after every offset change, before the delegate hears of it.
    virtual void onScrolled() {}
    /// Brings an out-of-range offset back into range.
    void relocateContainer(bool animated);

  private:
    void stopAnimation();
    void stepAnimation(float dt);
    void notifyScrolled();

    Node* m_container = nullptr;  // child
    Size m_viewSize;
    Direction m_direction = Direction::Both;
    bool m_bounceable = true;
    bool m_clippingToBounds = true;
    bool m_bottomAnchored = false;
    bool m_dragging = false;
    bool m_touchMoved = false;
    Touch* m_touch = nullptr;  // the one touch being followed
    Point m_touchPoint;
    ScrollViewDelegate* m_delegate = nullptr;
    bool m_animating = false;
    Point m_animFrom, m_animTo;
    float m_animDuration = 0.f, m_animElapsed = 0.f;
};

}  // namespace engine
