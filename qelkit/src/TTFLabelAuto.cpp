/*
 * Shows a text in a box by stepping the font size down from a default to a minimum until the text
 * fits. Setting the string measures the text at each size with a throwaway label and applies the
 * first size that fits. If none does, the text is cut from the end and closed with three dots. The
 * visible label is a child node, and colour, opacity and text queries go to it. Initialisation has
 * to store the sizes and the box before it sets the first string, since the search reads them.
 */
#include "qelkit/TTFLabelAuto.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/Utf8.h"

namespace qelkit {

namespace {

// Counted in characters and tied to kEllipsis; change both together.
constexpr std::size_t kEllipsisLength = 3;
const std::string kEllipsis = "...";
// The colour getters return references, so the fallback has to be an object that outlives the
// call.
constexpr engine::Color3B kNoLabelColor = engine::Color3B::black();

/// Byte offsets where the characters of `text` begin. A character is a whole UTF-8 sequence; a
/// byte that begins none counts as a character of its own, so no sequence is ever split.
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
        starts.push_back(at);
        char32_t ignored = 0;
        const std::size_t length = engine::Utf8::decodeOne(text.substr(at), ignored);
        // A length of 0 means nothing was decoded; stepping one byte keeps the loop moving.
        at += length == 0 ? 1 : length;
    }
    return starts;
}

/// One truncation round: drops the last character, then puts "..." in place of the last three.
/// Needs at least four characters.
void shortenByOne(std::string& text) {
    // Turns abcdef into ab... and that into a..., one character shorter each round. With fewer
    // than four characters the index below would wrap around.
    std::vector<std::size_t> starts = characterStarts(text);
    text.erase(starts.back());
    starts.pop_back();
    text.replace(starts[starts.size() - kEllipsisLength], std::string::npos, kEllipsis);
}

}  // namespace

TTFLabelAuto* TTFLabelAuto::create(const std::string& text, const std::string& fontName,
                                   float defaultFontSize, float minFontSize) {
    return create(text, fontName, defaultFontSize, minFontSize, engine::Size(), engine::TextAlignment::Center,
                  engine::VerticalTextAlignment::Top);
}

TTFLabelAuto* TTFLabelAuto::create(const std::string& text, const std::string& fontName,
                                   float defaultFontSize, float minFontSize, const engine::Size& dimension,
                                   engine::TextAlignment horizontalAlignment) {
    return create(text, fontName, defaultFontSize, minFontSize, dimension, horizontalAlignment,
                  engine::VerticalTextAlignment::Top);
}

TTFLabelAuto* TTFLabelAuto::create(const std::string& text, const std::string& fontName,
                                   float defaultFontSize, float minFontSize, const engine::Size& dimension,
                                   engine::TextAlignment horizontalAlignment,
                                   engine::VerticalTextAlignment verticalAlignment) {
    auto* label = new TTFLabelAuto();
    if (!label->initWithLabel(text, fontName, defaultFontSize, minFontSize, dimension, horizontalAlignment,
                              verticalAlignment)) {
        // Gives back the reference from new when init fails. On success autorelease takes it over,
        // so the caller has to retain the label or add it to a parent.
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

// Builds a fitted label from an existing one, taking over its text, box, alignments, anchor,
// position and colour. A null label gives an empty text.
TTFLabelAuto* TTFLabelAuto::create(engine::LabelTTF* label, const std::string& fontName,
                                   float defaultFontSize, float minFontSize) {
    if (!label) return create("", fontName, defaultFontSize, minFontSize);
    TTFLabelAuto* fitted =
        create(label->getString(), fontName, defaultFontSize, minFontSize, label->getDimensions(),
               label->getHorizontalAlignment(), label->getVerticalAlignment());
    if (!fitted) return nullptr;
    fitted->m_label->setAnchorPoint(label->getAnchorPoint());
    fitted->setPosition(label->getPosition());
    fitted->setColor(label->getColor());
    return fitted;
}

bool TTFLabelAuto::initWithLabel(const std::string& text, const std::string& fontName, float defaultFontSize,
                                 float minFontSize, const engine::Size& dimension,
                                 engine::TextAlignment horizontalAlignment,
                                 engine::VerticalTextAlignment verticalAlignment) {
    if (!Layer::init()) return false;
    engine::LabelTTF* label = engine::LabelTTF::create("", fontName, defaultFontSize);
    if (!label) return false;
    label->setHorizontalAlignment(horizontalAlignment);
    label->setVerticalAlignment(verticalAlignment);
    m_label = label;
    m_defaultFontSize = defaultFontSize;
    m_minFontSize = minFontSize;
    m_defaultDimension = dimension;
    m_autoscale = true;
    setString(text);
    addChild(label);
    return true;
}

bool TTFLabelAuto::fits(const engine::Size& textSize) const {
    // Whole numbers by truncation, kept as floats so that huge or NaN sizes stay defined (and never fit).
    const engine::Size& box = m_defaultDimension;
    // The width must be strictly smaller. For a single line in a box 100 by 45, a width of 99.9
    // passes and 100 does not, while the height limit is 40, nine tenths cut to a whole number.
    if (!(std::trunc(textSize.width) < std::trunc(box.width))) return false;
    if (m_isMultiline) return textSize.height <= box.height;
    return std::trunc(textSize.height) <= std::trunc(0.9f * box.height);
}

void TTFLabelAuto::setString(const std::string& text) {
    if (!m_label) return;
    const engine::Size& box = m_defaultDimension;
    float size = m_defaultFontSize;
    // With autoscale off and a box without zero sides, the font size is left alone and the text is
    // set directly.
    const bool fitting = m_autoscale || box.width == 0.f || box.height == 0.f;
    while (fitting) {
        // Written so that a NaN minimum also ends the search.
        if (!(size >= m_minFontSize)) {
            // With sizes 20 and 12 the search tries 20, 19 and so on to 12, then passes 11 on
            // here.
            setPlaceholder(text, size);
            return;
        }
        if (fits(calcStringSize(text, size, m_label->getFontName()))) {
            m_label->setFontSize(size);
            break;
        }
        size -= 1.f;
    }
    m_label->setDimensions(box);
    m_label->setString(text);
}

std::string TTFLabelAuto::getString() const {
    return m_label ? m_label->getString() : std::string();
}

engine::Size TTFLabelAuto::calcStringSize(const std::string& text, float fontSize,
                                          const std::string& fontName) {
    // A label made only for measuring; release drops its one reference. If it cannot be
    // initialised, a default Size is returned.
    auto* measure = new engine::LabelTTF();
    engine::Size size;
    if (measure->initWithString(text, fontName, fontSize)) size = measure->getContentSize();
    measure->release();
    return size;
}

void TTFLabelAuto::setPlaceholder(const std::string& text, float fontSize) {
    if (!m_label) return;
    const engine::Size& box = m_defaultDimension;
    std::string copy = text;
    // A box with a zero side gives no width to cut to, so the text stays whole.
    if (box.width > 0.f && box.height > 0.f) {
        // A text of three characters or fewer cannot end in "..." and is shown as it is.
        while (characterStarts(copy).size() > kEllipsisLength) {
            // Only the width counts here, and a width equal to the box is enough, unlike in fits.
            if (calcStringSize(copy, fontSize, m_label->getFontName()).width <= box.width) break;
            shortenByOne(copy);
        }
    }
    m_label->setFontSize(fontSize);
    m_label->setDimensions(box);
    m_label->setString(copy);
}

void TTFLabelAuto::setColor(const engine::Color3B& color) {
    // Goes to the child label only; the layer's own colour is not set.
    if (m_label) m_label->setColor(color);
}

const engine::Color3B& TTFLabelAuto::getColor() const {
    return m_label ? m_label->getColor() : kNoLabelColor;
}

const engine::Color3B& TTFLabelAuto::getDisplayedColor() const {
    return m_label ? m_label->getDisplayedColor() : kNoLabelColor;
}

std::uint8_t TTFLabelAuto::getDisplayedOpacity() const {
    return m_label ? m_label->getDisplayedOpacity() : 0;
}

std::uint8_t TTFLabelAuto::getOpacity() const {
    return m_label ? m_label->getOpacity() : 0;
}

void TTFLabelAuto::setOpacity(std::uint8_t opacity) {
    if (m_label) m_label->setOpacity(opacity);
}

}  // namespace qelkit
