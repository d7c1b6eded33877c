/*
 * Clips a layer's drawing to its own rectangle with the GL scissor, using a world-space origin
 * that is cached when the layer is moved or resized and is shared by drawing and the clip
 * rectangle query.
 */
#include "qelkit/ClippingLayer.h"

#include "engine/Director.h"
#include "engine/GLState.h"

namespace qelkit {

ClippingLayer* ClippingLayer::node() {
    return engine::createWithInit<ClippingLayer>();
}

void ClippingLayer::updateOriginOnScreen() {
    m_originOnScreen = convertToWorldSpace(engine::Point(0.f, 0.f));
}

void ClippingLayer::setPosition(const engine::Point& position) {
    // The base stores the position first, since the conversion to world space reads it.
    Layer::setPosition(position);
    updateOriginOnScreen();
}

void ClippingLayer::setContentSize(const engine::Size& size) {
    Layer::setContentSize(size);
    updateOriginOnScreen();
}

void ClippingLayer::setContentSizeInPixels(const engine::Size& size) {
    float scale = engine::Director::getInstance()->getContentScaleFactor();
    // Written negated so that NaN also falls back to 1; 200 pixels at scale 2 give 100 points.
    if (!(scale > 0.f)) scale = 1.f;
    setContentSize(size / scale);
}

void ClippingLayer::visit() {
    if (!isVisible()) return;
    engine::GLState& gl = engine::GLState::getInstance();
    const engine::Size& size = getContentSize();
    gl.pushMatrix();
    gl.setScissorEnabled(true);
    gl.setScissorInPoints(m_originOnScreen.x, m_originOnScreen.y, size.width, size.height);
    Layer::visit();
    gl.setScissorEnabled(false);
    gl.popMatrix();
}

bool ClippingLayer::getClipRectInWorld(engine::Rect& out) const {
    out = engine::Rect(m_originOnScreen, getContentSize());
    return true;
}

}  // namespace qelkit
