/*
 * Builds a layer that carries a start and an end colour, an opacity for each end and a direction
 * vector. The shorter create and init forms fill in defaults and end in the three-argument
 * initWithColor, which uses (0, -1) when no vector is given.
 */
#include "engine/LayerGradient.h"

namespace engine {

LayerGradient* LayerGradient::create() {
    return createWithInit<LayerGradient>();
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Point(0.f, -1.f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Point& vector) {
    LayerGradient* layer = new LayerGradient();
    if (!layer->initWithColor(start, end, vector)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerGradient::init() {
    return initWithColor(Color4B{0, 0, 0, 255}, Color4B{0, 0, 0, 255});
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Point(0.f, -1.f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Point& vector) {
    // The layer's own colour is the start colour; its own opacity stays full.
    if (!LayerColor::initWithColor(Color4B{start.r, start.g, start.b, 255})) return false;
    m_endColor = {end.r, end.g, end.b};
    m_startOpacity = start.a;
    m_endOpacity = end.a;
    m_vector = vector;
    return true;
}

// The start colour is the node's own colour, so it takes part in the colour cascade. The end
// colour is a separate field, and m_startOpacity is left as it was.
void LayerGradient::setStartColor(const Color3B& color) {
    setColor(color);
}

}  // namespace engine
