#pragma once

#include "engine/Layer.h"

namespace engine {

/// A layer filled with one colour and opacity. Its size defaults to the window.
class LayerColor : public Layer {
  public:
    LayerColor() = default;
    [[nodiscard]] static LayerColor* create();
    [[nodiscard]] static LayerColor* create(const Color4B& color);
    [[nodiscard]] static LayerColor* create(const Color4B& color, float width, float height);
    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithColor(const Color4B& color);
    [[nodiscard]] virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    /// The colour with the layer's own opacity as alpha.
    Color4B getColor4B() const;
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

  protected:
    ~LayerColor() override = default;

  private:
    BlendFunc m_blendFunc;
};

}  // namespace engine
