#pragma once

#include <vector>

#include "engine/Ref.h"

namespace engine {

/// What Animate shows frames on. Sprites implement it; `frame` is the sprite frame object the
/// display understands (the animation only holds references on it).
class SpriteFrameDisplay {
  public:
    virtual void showAnimationFrame(Ref* frame) = 0;
    /// The frame shown now (null when none), restored after an animation that asks for it.
    virtual Ref* currentAnimationFrame() const = 0;

  protected:
    ~SpriteFrameDisplay() = default;
};

/// One frame of an animation: a sprite frame shown for `delayUnits` times the animation's delay.
class AnimationFrame : public Ref {
  public:
    AnimationFrame() = default;
    [[nodiscard]] static AnimationFrame* create(Ref* spriteFrame, float delayUnits);

    Ref* getSpriteFrame() const { return m_spriteFrame.get(); }
    float getDelayUnits() const { return m_delayUnits; }

  protected:
    ~AnimationFrame() override = default;

  private:
    friend class Animation;
    RefPtr<Ref> m_spriteFrame;
    float m_delayUnits = 1.f;
};

/// A sequence of frames with a delay per unit, played `loops` times by Animate.
class Animation : public Ref {
  public:
    Animation() = default;
    [[nodiscard]] static Animation* create();
    /// One unit per frame.
    [[nodiscard]] static Animation* createWithSpriteFrames(const std::vector<Ref*>& spriteFrames,
                                                           float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(Ref* spriteFrame, float delayUnits = 1.f);
    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    /// Whether Animate shows the frame it found again when it stops.
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    float getTotalDelayUnits() const;
    /// The length of one loop in seconds.
    float getDuration() const { return getTotalDelayUnits() * m_delayPerUnit; }

  protected:
    ~Animation() override = default;

  private:
    std::vector<RefPtr<AnimationFrame>> m_frames;
    float m_delayPerUnit = 0.f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace engine
