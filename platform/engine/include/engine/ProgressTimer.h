#pragma once

#include "engine/Node.h"
#include "engine/ProgressProtocol.h"
#include "engine/Sprite.h"

namespace engine {

/// Shows part of a sprite by a percentage: a radial sweep or a bar. The progress actions drive its
/// percentage. Its colour and opacity are its sprite's.
class ProgressTimer : public Node, public ProgressProtocol {
  public:
    enum class Type { Radial, Bar };

    ProgressTimer() = default;
    /// Pending release; null without a sprite.
    [[nodiscard]] static ProgressTimer* create(Sprite* sprite);
    [[nodiscard]] bool initWithSprite(Sprite* sprite);

    /// Clamped to [0, 100].
    void setPercentage(float percentage) override;
    float getPercentage() const override { return m_percentage; }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    /// Where a bar starts or a sweep is centred, as a fraction of the size (each in [0, 1]).
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return m_midpoint; }
    /// How much a bar grows in x and y (1, 0) grows horizontally only.
    void setBarChangeRate(const Point& rate) { m_barChangeRate = rate; }
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    void setReverseProgress(bool reverse) { m_reverse = reverse; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }

    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override;

    /// The visible part of the sprite's rectangle for a bar, in the timer's space.
    Rect getVisibleBarRect() const;

  protected:
    ~ProgressTimer() override = default;

  private:
    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Radial;
    float m_percentage = 0.f;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1.f, 1.f};
    bool m_reverse = false;
};

}  // namespace engine
