#pragma once

#include "engine/Geometry.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

namespace qelkit {

/// Drawing into off-screen textures. The sprites passed in are drawn in place and get back their
/// position, colour, visibility and blend function afterwards, except where said. Main thread only.
class RenderUtils {
  public:
    static constexpr unsigned kGlOne = 1;
    static constexpr unsigned kGlSrcAlpha = 0x0302;
    static constexpr unsigned kGlOneMinusSrcAlpha = 0x0303;
    static constexpr unsigned kGlDstColor = 0x0306;
    /// The stroke's positions around the sprite: every 15 degrees.
    static constexpr int kStrokeStepDegrees = 15;

    /// A render texture (pending release, at (0, 0)) holding `sprite` drawn 24 times in `color`,
    /// `size` points around its own place: a stroke of that width around its picture. Null without
    /// a sprite or for an empty target.
    [[nodiscard]] static engine::RenderTexture* createStroke(engine::Sprite* sprite, float size,
                                                             const engine::Color3B& color);
    /// A new sprite (pending release) as large as `background`, showing the background with
    /// `sprite` drawn on it, its centre `offset` away from the background's centre. The two
    /// sprites get back their positions; their blend functions stay as set for the drawing.
    /// Null without either sprite or for an empty background.
    [[nodiscard]] static engine::Sprite* renderOnBackgroundMask(engine::Sprite* sprite,
                                                                const engine::Point& offset,
                                                                engine::Sprite* background);
};

}  // namespace qelkit
