#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {
class LabelTTF;
class Scale9Sprite;
}  // namespace engine

/// A player's latest chat lines over the seat for a short time, then a fade. A line that arrives
/// while the bubble still counts down is appended and restarts the countdown; one that arrives
/// after the fade began gets a new bubble. Main thread.
class ChatBubble : public engine::Node {
  public:
    static constexpr int kZOrder = 100;

    /// A new bubble (pending release) showing the text for `seconds`; null when it cannot be made.
    [[nodiscard]] static ChatBubble* create(const std::string& text, float seconds);
    /// The bubble that now shows the text: a new one (pending release) when this one has begun to
    /// fade, else this one with the text appended.
    ChatBubble* addMessage(const std::string& text, float seconds);

    void onEnter() override;
    void update(float dt) override;

    engine::Scale9Sprite* getBackground() const { return m_background; }
    engine::LabelTTF* getLabel() const { return m_label; }
    float getCountdown() const { return m_countdown; }

  private:
    [[nodiscard]] bool initBubble();

    engine::Scale9Sprite* m_background = nullptr;  // child
    engine::LabelTTF* m_label = nullptr;           // child of the background
    float m_countdown = 0.f;
};
