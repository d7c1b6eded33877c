#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Selectors.h"
#include "engine/Sprite.h"
#include "engine/TargetedTouchDelegate.h"

namespace qelkit {

/// A minimal horizontal slider: a track centred on the node's origin and a knob moved along it,
/// with a value between a minimum and a maximum and a callback on every change.
///
/// Initialisation leaves the slider disabled: its owner switches it on with `setEnabled(true)`
/// before values can be set or touches accepted. While running it takes touches at priority 1 and
/// swallows those it accepts. Main thread only.
class CCSlider : public engine::Node, public engine::TargetedTouchDelegate {
  public:
    static constexpr int kTouchPriority = 1;
    static constexpr float kInitialMaximum = 100.f;

    CCSlider() = default;
    /// New sliders, pending release; null when a picture or sprite is missing. `selector` is
    /// called on `target` (not retained) with the slider at every change of value.
    [[nodiscard]] static CCSlider* SliderWithFiles(const std::string& trackFile, const std::string& knobFile,
                                                   engine::Ref* target, engine::SEL_MenuHandler selector);
    [[nodiscard]] static CCSlider* SliderWithSprites(engine::Sprite* track, engine::Sprite* knob,
                                                     engine::Ref* target, engine::SEL_MenuHandler selector);
    [[nodiscard]] bool InitWithFiles(const std::string& trackFile, const std::string& knobFile,
                                     engine::Ref* target, engine::SEL_MenuHandler selector);
    [[nodiscard]] bool InitWithSprites(engine::Sprite* track, engine::Sprite* knob, engine::Ref* target,
                                       engine::SEL_MenuHandler selector);

    /// Only while enabled: clamps to [minimum, maximum], moves the knob and calls back. A value that
    /// is not finite is ignored. With no range (maximum not above minimum) the knob goes to the left end.
    void SetValue(float value);
    /// Moves the knob to x (slider space, clamped to the track) and sets the value from it, enabled
    /// or not, and calls back. An x that is not finite is ignored.
    void setValueByX(float x);
    float getValue() const { return m_value; }

    float getMinValue() const { return m_minValue; }
    void setMinValue(float value) { m_minValue = value; }
    float getMaxValue() const { return m_maxValue; }
    void setMaxValue(float value) { m_maxValue = value; }
    /// Whether a drag goes on when the touch leaves the track.
    bool isTrackOutside() const { return m_trackOutside; }
    void setTrackOutside(bool track) { m_trackOutside = track; }
    /// Whether a touch anywhere on the track moves the knob there and starts a drag.
    bool isJumpOnTap() const { return m_jumpOnTap; }
    void setJumpOnTap(bool jump) { m_jumpOnTap = jump; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isDragging() const { return m_dragging; }

    engine::Sprite* getTrack() const { return m_track; }
    engine::Sprite* getKnob() const { return m_knob; }
    float getTrackWidth() const { return m_trackWidth; }
    float getTrackHeight() const { return m_trackHeight; }

    /// The touch's view location converted to world points by the director.
    engine::Point getTouchPoint(engine::Touch* touch) const;
    /// Whether the world point lies on the track.
    bool containsPoint(const engine::Point& point) const;
    /// Whether the world point is on the track and less than half the knob's width from the knob in x.
    bool knobTouched(const engine::Point& point) const;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~CCSlider() override = default;

  private:
    void moveKnobTo(float x);
    void notify();

    float m_minValue = 0.f;
    float m_maxValue = 0.f;
    float m_value = 0.f;
    engine::Ref* m_target = nullptr;
    engine::SEL_MenuHandler m_selector = nullptr;
    bool m_dragging = false;
    bool m_trackOutside = false;
    bool m_jumpOnTap = false;
    bool m_enabled = true;
    float m_trackWidth = 0.f;
    float m_trackHeight = 0.f;
    engine::Sprite* m_track = nullptr;  // children
    engine::Sprite* m_knob = nullptr;
};

}  // namespace qelkit
