#pragma once

#include "engine/Action.h"

namespace engine {

/// Runs an inner timed action with its progress bent by a curve. Same duration as the inner one.
class ActionEase : public ActionInterval {
  public:
    [[nodiscard]] bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    /// The curve: progress in, bent progress out.
    virtual float ease(float t) const = 0;

  protected:
    ~ActionEase() override = default;

    RefPtr<ActionInterval> m_inner;
};

/// Eases with a rate: t^rate, t^(1/rate), and the two joined at the middle.
class EaseRateAction : public ActionEase {
  public:
    [[nodiscard]] bool init(ActionInterval* inner, float rate);
    float getRate() const { return m_rate; }

  protected:
    float m_rate = 2.f;
};

class EaseIn : public EaseRateAction {
  public:
    [[nodiscard]] static EaseIn* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
};

class EaseOut : public EaseRateAction {
  public:
    [[nodiscard]] static EaseOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
  public:
    [[nodiscard]] static EaseInOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
};

/// Bounces at the start, at the end, or at both.
class EaseBounceIn : public ActionEase {
  public:
    [[nodiscard]] static EaseBounceIn* create(ActionInterval* inner);
    float ease(float t) const override;
};

class EaseBounceOut : public ActionEase {
  public:
    [[nodiscard]] static EaseBounceOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

class EaseBounceInOut : public ActionEase {
  public:
    [[nodiscard]] static EaseBounceInOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

/// Overshoots slightly: backwards first (in) or past the end (out).
class EaseBackIn : public ActionEase {
  public:
    [[nodiscard]] static EaseBackIn* create(ActionInterval* inner);
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
  public:
    [[nodiscard]] static EaseBackOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

/// A spring: oscillates with a period (fraction of the duration, default 0.3).
class EaseElastic : public ActionEase {
  public:
    [[nodiscard]] bool init(ActionInterval* inner, float period);
    float getPeriod() const { return m_period; }

  protected:
    float m_period = 0.3f;
};

class EaseElasticIn : public EaseElastic {
  public:
    [[nodiscard]] static EaseElasticIn* create(ActionInterval* inner, float period = 0.3f);
    float ease(float t) const override;
};

class EaseElasticOut : public EaseElastic {
  public:
    [[nodiscard]] static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);
    float ease(float t) const override;
};

/// The curves themselves, for tests and for code that eases by hand.
namespace easing {
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);
float backIn(float t);
float backOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
}  // namespace easing

}  // namespace engine
