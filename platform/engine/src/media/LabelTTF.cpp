/*
 * A sprite whose size comes from laying out its text. Every property that affects the layout goes
 * through updateLayout(), which measures the text again and sets the texture rect to the result,
 * so the two stay in step. Shadow and stroke settings are only stored.
 */
#include "engine/LabelTTF.h"

#include "engine/Director.h"
#include "engine/FontRegistry.h"

namespace engine {

LabelTTF* LabelTTF::create() {
    return createWithInit<LabelTTF>();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Center, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlignment) {
    return create(text, fontName, fontSize, dimensions, hAlignment, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlignment,
                           VerticalTextAlignment vAlignment) {
    LabelTTF* label = new LabelTTF();
    // A failed init gives back the reference from new; a successful label is autoreleased, so
    // callers must retain it to keep it.
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelTTF::init() {
    return initWithString("", "Open Sans Regular.ttf", 12.f);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlignment,
                              VerticalTextAlignment vAlignment) {
    if (!Sprite::init()) return false;
    m_string = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // The file has to be resolved before updateLayout(), which measures with m_fontFile and not
    // with the name.
    m_fontFile = FontRegistry::getInstance().resolveFontFile(m_fontName);
    updateLayout();
    return true;
}

// The content scale factor is read at this moment; a later change to it shows up only at the next
// layout.
void LabelTTF::updateLayout() {
    m_layout = TextLayout::layout(m_string, m_fontFile, m_fontSize, m_dimensions,
                                  Director::getInstance()->getContentScaleFactor());
    setTextureRect(Rect(Point(), m_layout.size));
}

void LabelTTF::setString(const std::string& text) {
    // Setting the same value again skips the layout work; the other setters do the same.
    if (text == m_string) return;
    m_string = text;
    updateLayout();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    // Only a new name needs the registry, so the other setters reuse the resolved file.
    m_fontFile = FontRegistry::getInstance().resolveFontFile(m_fontName);
    updateLayout();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    updateLayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    updateLayout();
}

// No new layout here: the offset and blur do not enlarge the label's measured size.
void LabelTTF::enableShadow(const Size& offset, float opacity, float blur) {
    m_shadowEnabled = true;
    m_shadowOffset = offset;
    m_shadowOpacity = opacity;
    m_shadowBlur = blur;
}

void LabelTTF::enableStroke(const Color3B& color, float size) {
    m_strokeEnabled = true;
    m_strokeColor = color;
    m_strokeSize = size;
}

}  // namespace engine
