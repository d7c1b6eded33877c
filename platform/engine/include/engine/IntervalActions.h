#pragma once

#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Geometry.h"

namespace engine {

// The timed actions. Each `create` returns an action pending release; "To" actions take their
// start value from the node when they start, "By" actions add to it.

/// Moves the node's position to a point.
class MoveTo : public ActionInterval {
  public:
    [[nodiscard]] static MoveTo* create(float duration, const Point& position);
    [[nodiscard]] bool init(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Point m_end, m_start, m_delta;
};

/// Moves the node's position by a vector.
class MoveBy : public ActionInterval {
  public:
    [[nodiscard]] static MoveBy* create(float duration, const Point& delta);
    [[nodiscard]] bool init(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Point m_start, m_delta;
};

/// Scales the node to a uniform scale or to separate X and Y scales.
class ScaleTo : public ActionInterval {
  public:
    [[nodiscard]] static ScaleTo* create(float duration, float scale);
    [[nodiscard]] static ScaleTo* create(float duration, float scaleX, float scaleY);
    [[nodiscard]] bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float m_endX = 1.f, m_endY = 1.f, m_startX = 1.f, m_startY = 1.f;
};

/// Multiplies the node's scale.
class ScaleBy : public ScaleTo {
  public:
    [[nodiscard]] static ScaleBy* create(float duration, float scale);
    [[nodiscard]] static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

  private:
    float m_factorX = 1.f, m_factorY = 1.f;
};

/// Rotates the node to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
  public:
    [[nodiscard]] static RotateTo* create(float duration, float angle);
    [[nodiscard]] bool init(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float m_end = 0.f, m_start = 0.f, m_diff = 0.f;
};

/// Rotates the node by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
  public:
    [[nodiscard]] static RotateBy* create(float duration, float delta);
    [[nodiscard]] bool init(float duration, float delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float m_start = 0.f, m_delta = 0.f;
};

/// Changes the node's opacity from its current value to a value.
class FadeTo : public ActionInterval {
  public:
    [[nodiscard]] static FadeTo* create(float duration, std::uint8_t opacity);
    [[nodiscard]] bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    std::uint8_t m_to = 255, m_from = 255;
};

/// Opacity from 0 to 255.
class FadeIn : public ActionInterval {
  public:
    [[nodiscard]] static FadeIn* create(float duration);
    void update(float t) override;
};

/// Opacity from 255 to 0.
class FadeOut : public ActionInterval {
  public:
    [[nodiscard]] static FadeOut* create(float duration);
    void update(float t) override;
};

/// Changes the node's colour to a colour.
class TintTo : public ActionInterval {
  public:
    [[nodiscard]] static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    [[nodiscard]] bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Color3B m_to, m_from;
};

/// Adds to the node's colour (components clamped to 0..255).
class TintBy : public ActionInterval {
  public:
    [[nodiscard]] static TintBy* create(float duration, short deltaR, short deltaG, short deltaB);
    [[nodiscard]] bool init(float duration, short deltaR, short deltaG, short deltaB);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    short m_dr = 0, m_dg = 0, m_db = 0;
    short m_fromR = 0, m_fromG = 0, m_fromB = 0;
};

/// Does nothing for a while.
class DelayTime : public ActionInterval {
  public:
    [[nodiscard]] static DelayTime* create(float duration);
    void update(float) override {}
};

/// Runs actions one after another. Instant actions run when their turn comes, also at the very
/// start or end. When an action in the sequence stops the sequence (for example a call that stops
/// the node's actions), the rest does not run.
class Sequence : public ActionInterval {
  public:
    [[nodiscard]] static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    [[nodiscard]] static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    [[nodiscard]] static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    [[nodiscard]] bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    ~Sequence() override = default;

  private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<float> m_starts;
    std::size_t m_current = 0;
    bool m_currentStarted = false;
};

/// Runs actions side by side; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    [[nodiscard]] static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    [[nodiscard]] static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    [[nodiscard]] static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    [[nodiscard]] bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    ~Spawn() override = default;

  private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

/// Runs an action `times` times.
class Repeat : public ActionInterval {
  public:
    [[nodiscard]] static Repeat* create(FiniteTimeAction* action, unsigned times);
    [[nodiscard]] bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

  protected:
    ~Repeat() override = default;

  private:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    unsigned m_completed = 0;
};

/// Runs an action again and again until stopped; never done.
class RepeatForever : public ActionInterval {
  public:
    [[nodiscard]] static RepeatForever* create(ActionInterval* action);
    [[nodiscard]] bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return m_inner.get(); }

  protected:
    ~RepeatForever() override = default;

  private:
    RefPtr<ActionInterval> m_inner;
};

/// Drives the node's percentage (ProgressProtocol) from its current value to a value.
class ProgressTo : public ActionInterval {
  public:
    [[nodiscard]] static ProgressTo* create(float duration, float percent);
    [[nodiscard]] bool init(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float m_to = 0.f, m_from = 0.f;
};

/// Drives the node's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
  public:
    [[nodiscard]] static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    [[nodiscard]] bool init(float duration, float fromPercent, float toPercent);
    void update(float t) override;

  protected:
    float m_to = 0.f, m_from = 0.f;
};

/// Moves the node's camera along a sphere: radius, zenith angle and azimuth (degrees) each from a
/// start value by a delta. The node keeps the camera where the action left it.
class OrbitCamera : public ActionInterval {
  public:
    [[nodiscard]] static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                                             float deltaAngleZ, float angleX, float deltaAngleX);
    [[nodiscard]] bool init(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                            float angleX, float deltaAngleX);
    void update(float t) override;

  protected:
    float m_radius = 0.f, m_deltaRadius = 0.f;
    float m_angleZ = 0.f, m_deltaAngleZ = 0.f;
    float m_angleX = 0.f, m_deltaAngleX = 0.f;
};

/// Shows an animation's frames on a node that implements SpriteFrameDisplay, each for its
/// delay, for the animation's loops.
class Animate : public ActionInterval {
  public:
    [[nodiscard]] static Animate* create(Animation* animation);
    [[nodiscard]] bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return m_animation.get(); }

  protected:
    ~Animate() override = default;

  private:
    RefPtr<Animation> m_animation;
    std::vector<float> m_splitTimes;
    int m_nextFrame = 0;
    unsigned m_executedLoops = 0;
    RefPtr<Ref> m_originalFrame;
};

}  // namespace engine
