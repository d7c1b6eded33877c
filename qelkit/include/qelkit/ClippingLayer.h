#pragma once

#include "engine/Layer.h"

namespace qelkit {

/// A layer whose children are drawn only inside its own rectangle on screen: its visit pushes the
/// model-view matrix and clips by scissor to (origin on screen, content size).
///
/// The origin on screen is taken when the layer's position or size is set, so moving a parent
/// afterwards does not move the clip rectangle until then. Main thread only.
class ClippingLayer : public engine::Layer {
  public:
    ClippingLayer() = default;
    /// A new layer, pending release; null when it cannot be initialised.
    [[nodiscard]] static ClippingLayer* node();

    /// The world point of the layer's own (0, 0).
    const engine::Point& getOriginOnScreen() const { return m_originOnScreen; }
    void updateOriginOnScreen();

    void setPosition(const engine::Point& position) override;
    using engine::Layer::setPosition;
    void setContentSize(const engine::Size& size) override;
    /// The size in pixels: the content size is `size` divided by the content scale factor.
    void setContentSizeInPixels(const engine::Size& size);

    void visit() override;
    /// The rectangle its visit clips to: (origin on screen, content size).
    bool getClipRectInWorld(engine::Rect& out) const override;

  protected:
    ~ClippingLayer() override = default;

  private:
    engine::Point m_originOnScreen;
};

}  // namespace qelkit
