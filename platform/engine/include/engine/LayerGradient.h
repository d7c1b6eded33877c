#pragma once

#include "engine/LayerColor.h"

namespace engine {

/// A layer filled with a linear gradient from a start colour and opacity to an end colour and
/// opacity along a direction vector (default straight down, (0, -1)).
class LayerGradient : public LayerColor {
  public:
    LayerGradient() = default;
    [[nodiscard]] static LayerGradient* create();
    [[nodiscard]] static LayerGradient* create(const Color4B& start, const Color4B& end);
    [[nodiscard]] static LayerGradient* create(const Color4B& start, const Color4B& end, const Point& vector);
    [[nodiscard]] bool init() override;
    using LayerColor::initWithColor;
    [[nodiscard]] virtual bool initWithColor(const Color4B& start, const Color4B& end);
    [[nodiscard]] virtual bool initWithColor(const Color4B& start, const Color4B& end, const Point& vector);

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return getColor(); }
    void setEndColor(const Color3B& color) { m_endColor = color; }
    const Color3B& getEndColor() const { return m_endColor; }
    void setStartOpacity(std::uint8_t opacity) { m_startOpacity = opacity; }
    std::uint8_t getStartOpacity() const { return m_startOpacity; }
    void setEndOpacity(std::uint8_t opacity) { m_endOpacity = opacity; }
    std::uint8_t getEndOpacity() const { return m_endOpacity; }
    void setVector(const Point& vector) { m_vector = vector; }
    const Point& getVector() const { return m_vector; }
    /// Whether non-cardinal vectors keep full colour at the corners.
    void setCompressedInterpolation(bool compressed) { m_compressedInterpolation = compressed; }
    bool isCompressedInterpolation() const { return m_compressedInterpolation; }

  protected:
    ~LayerGradient() override = default;

  private:
    Color3B m_endColor;
    std::uint8_t m_startOpacity = 255, m_endOpacity = 255;
    Point m_vector{0.f, -1.f};
    bool m_compressedInterpolation = true;
};

}  // namespace engine
