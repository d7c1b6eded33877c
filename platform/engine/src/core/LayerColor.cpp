/*
 * Gives a layer a colour, an opacity and a size of its own. init and the shorter initWithColor
 * lead to the overload that takes width and height, which applies the values after the base
 * set-up.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    return createWithInit<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    // Alpha is 0, so the layer starts fully transparent.
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window size and would overwrite this one.
    setContentSize({width, height});
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize({width, getContentSize().height});
}

void LayerColor::changeHeight(float height) {
    setContentSize({getContentSize().width, height});
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize({width, height});
}

Color4B LayerColor::getColor4B() const {
    // Alpha is stored apart as opacity, so a fade on the layer shows up in the fourth channel
    // here.
    const Color3B& c = getColor();
    return {c.r, c.g, c.b, getOpacity()};
}

}  // namespace engine
