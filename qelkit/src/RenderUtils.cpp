/*
 * Renders sprites into off-screen textures, either as a coloured outline or as a picture
 * multiplied onto a background. Both helpers borrow the given sprites: they move them into the
 * target's coordinates, draw them between begin and end, and then put their positions back. Null
 * input or a target that cannot be created gives null before the sprites are changed.
 */
#include "qelkit/RenderUtils.h"

#include <cmath>
#include <limits>

#include "engine/Texture2D.h"

namespace qelkit {

namespace {

constexpr double kRadiansPerDegree = 0.017453292;

/// A size in whole points for a render target, cut like a cast; 0 (no target) for sizes that are
/// not numbers or do not fit an int.
int wholePoints(float points) {
    constexpr float kLimit = static_cast<float>(std::numeric_limits<int>::max());
    // As a float the limit rounds up to 2147483648, hence the strict comparison; 106.7 gives 106.
    return points > 0.f && points < kLimit ? static_cast<int>(points) : 0;
}

/// What the stroke is measured on: the sprite's texture, or its own size without one.
engine::Size strokeBase(const engine::Sprite* sprite) {
    return sprite->getTexture() ? sprite->getTexture()->getContentSize() : sprite->getContentSize();
}

}  // namespace

// Draws the sprite repeatedly on a circle of radius size, tinted and added up, so that the copies
// stick out around the original shape.
engine::RenderTexture* RenderUtils::createStroke(engine::Sprite* sprite, float size,
                                                 const engine::Color3B& color) {
    if (!sprite) return nullptr;
    const engine::Size base = strokeBase(sprite);
    engine::RenderTexture* target = engine::RenderTexture::create(wholePoints(base.width + 2.f * size),
                                                                  wholePoints(base.height + 2.f * size));
    if (!target) return nullptr;

    const engine::Point oldPosition = sprite->getPosition();
    const engine::Color3B oldColor = sprite->getColor();
    const bool oldVisible = sprite->isVisible();
    const engine::BlendFunc oldBlend = sprite->getBlendFunc();
    sprite->setColor(color);
    sprite->setVisible(true);
    sprite->setBlendFunc(engine::BlendFunc{kGlSrcAlpha, kGlOne});

    const engine::Point anchor = sprite->getAnchorPoint();
    // Places the circle's centre so that the copies just reach the canvas edges. For an unscaled
    // sprite 100 wide with anchor 0.5 and size 3, the canvas is 106 wide, baseX is 53 and x runs
    // from 50 to 56.
    const double baseX = static_cast<double>(base.width * anchor.x + size);
    const double baseY = static_cast<double>(base.height * anchor.y + size);
    target->begin();
    for (int degrees = 0; degrees < 360; degrees += kStrokeStepDegrees) {
        const double radians = degrees * kRadiansPerDegree;
        sprite->setPosition(static_cast<float>(baseX + std::sin(radians) * size),
                            static_cast<float>(baseY + std::cos(radians) * size));
        sprite->visit();
    }
    target->end();

    sprite->setPosition(oldPosition);
    sprite->setColor(oldColor);
    sprite->setBlendFunc(oldBlend);
    sprite->setVisible(oldVisible);
    target->setPosition(0.f, 0.f);
    return target;
}

engine::Sprite* RenderUtils::renderOnBackgroundMask(engine::Sprite* sprite, const engine::Point& offset,
                                                    engine::Sprite* background) {
    if (!sprite || !background) return nullptr;
    const engine::Size size = background->getContentSize();
    engine::RenderTexture* target =
        engine::RenderTexture::create(wholePoints(size.width), wholePoints(size.height));
    if (!target) return nullptr;

    const engine::Point oldBackground = background->getPosition();
    const engine::Point oldSprite = sprite->getPosition();
    const engine::Size targetSize = target->getContentSize();
    const engine::Point centre(targetSize.width * 0.5f, targetSize.height * 0.5f);
    background->setPosition(centre);
    sprite->setPosition(centre + offset);
    background->setBlendFunc(engine::BlendFunc{kGlOne, kGlOne});
    // The sprite's colour is multiplied by what the target already holds, so the background has to
    // be drawn first; where that left black, the sprite adds nothing.
    sprite->setBlendFunc(engine::BlendFunc{kGlDstColor, kGlOneMinusSrcAlpha});

    target->begin();
    background->visit();
    sprite->visit();
    target->end();

    background->setPosition(oldBackground);
    sprite->setPosition(oldSprite);
    engine::Sprite* result = engine::Sprite::createWithTexture(target->getTexture());
    // OpenGL render targets hold their rows bottom up, so the sprite is flipped to appear upright.
    if (result) result->setFlipY(true);
    return result;
}

}  // namespace qelkit
