/*
 * Draws outlined text from one main label plus copies of it in the outline colour, each shifted by
 * up to a table entry times half the outline width. Both factories lead through makeLabel to an
 * initWithString, which creates the text label and passes it to initWithLabel; that stores width
 * and colour before updateOutline builds the copies from them. A text change rebuilds the copies,
 * a colour change touches only the main label, and an opacity change goes to the main label and
 * the copies alike.
 */
#include "qelkit/TTFOutlineLabel.h"

namespace qelkit {

namespace {

constexpr int kMainLabelZ = 1;
constexpr int kCopyZ = 0;

// The forwarded arguments pick the initWithString overload. A failed init gives up the reference
// from new and returns null; a good label is autoreleased, so a caller that wants to keep it must
// retain it or add it to a parent.
template <class... Args>
TTFOutlineLabel* makeLabel(Args&&... args) {
    auto* label = new TTFOutlineLabel();
    if (!label->initWithString(std::forward<Args>(args)...)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

}  // namespace

TTFOutlineLabel* TTFOutlineLabel::labelWithString(const std::string& text, const std::string& fontName,
                                                  float fontSize, float outlineWidth,
                                                  const engine::Color3B& outlineColor) {
    return makeLabel(text, fontName, fontSize, outlineWidth, outlineColor);
}

TTFOutlineLabel* TTFOutlineLabel::labelWithString(const std::string& text, const engine::Size& dimensions,
                                                  engine::TextAlignment horizontalAlignment,
                                                  const std::string& fontName, float fontSize,
                                                  float outlineWidth, const engine::Color3B& outlineColor) {
    return makeLabel(text, dimensions, horizontalAlignment, fontName, fontSize, outlineWidth, outlineColor);
}

bool TTFOutlineLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                     float outlineWidth, const engine::Color3B& outlineColor) {
    return initWithLabel(engine::LabelTTF::create(text, fontName, fontSize), outlineWidth, outlineColor);
}

bool TTFOutlineLabel::initWithString(const std::string& text, const engine::Size& dimensions,
                                     engine::TextAlignment horizontalAlignment, const std::string& fontName,
                                     float fontSize, float outlineWidth,
                                     const engine::Color3B& outlineColor) {
    // The box is widened by a quarter and heightened by half of the font size: 100 x 20 at size 20
    // becomes 105 x 30.
    const engine::Size box(dimensions.width + 0.25f * fontSize, dimensions.height + 0.5f * fontSize);
    return initWithLabel(engine::LabelTTF::create(text, fontName, fontSize, box, horizontalAlignment),
                         outlineWidth, outlineColor);
}

bool TTFOutlineLabel::initWithLabel(engine::LabelTTF* label, float outlineWidth,
                                    const engine::Color3B& outlineColor) {
    // A null label is refused before the layer is initialised, so a failed label creation surfaces
    // as a null result of the factory.
    if (!label || !Layer::init()) return false;
    m_outlineWidth = outlineWidth;
    m_outlineColor = outlineColor;
    m_copies.reserve(kCopyCount);
    m_label = label;
    addChild(label, kMainLabelZ);
    updateOutline();
    return true;
}

void TTFOutlineLabel::setText(const std::string& text) {
    if (!m_label) return;
    if (text.empty()) {
        // The copies show the old text: they go with the main label.
        m_label->removeFromParent();
        // m_label is used after its removal from the tree, so it must hold a reference of its own.
        m_label->setString("");
        removeCopies();
        return;
    }
    // Unchanged text returns early and spares the rebuild of the copies.
    if (text == m_label->getString()) return;
    m_label->setString(text);
    updateOutline();
    if (!m_label->getParent()) addChild(m_label.get(), kCopyZ);
    m_label->setColor(m_textColor);
}

std::string TTFOutlineLabel::getText() const {
    return m_label ? m_label->getString() : std::string();
}

const engine::Size& TTFOutlineLabel::getContentSize() {
    const engine::Size inner = m_label ? m_label->getContentSize() : engine::Size();
    // Half the outline width on each side adds one full width per axis: 50 x 20 with width 2 gives
    // 52 x 22. The result sits in a member because a reference is returned; the next call
    // overwrites it.
    m_outlineContentSize = engine::Size(inner.width + m_outlineWidth, inner.height + m_outlineWidth);
    return m_outlineContentSize;
}

void TTFOutlineLabel::updateOutline() {
    if (!m_label || m_label->getString().empty()) return;
    const std::uint8_t opacity = m_label->getOpacity();
    const float half = m_outlineWidth * 0.5f;
    for (int i = 0; i < kCopyCount; ++i) {
        engine::LabelTTF* copy =
            engine::LabelTTF::create(m_label->getString(), m_label->getFontName(), m_label->getFontSize(),
                                     m_label->getDimensions(), m_label->getHorizontalAlignment());
        if (!copy) continue;
        copy->setColor(m_outlineColor);
        copy->setOpacity(opacity);
        // With an outline width of 3, a table entry of 1 shifts the copy by 1.5 and an entry of -1
        // by -1.5.
        copy->setPosition(half * static_cast<float>(kOffsetX[i]), half * static_cast<float>(kOffsetY[i]));
        const auto index = static_cast<std::size_t>(i);
        // With a full set, the old copy leaves the tree before its slot is overwritten; otherwise
        // it would stay a child and go on showing the old text. After removeCopies the list is
        // empty and gets filled again.
        if (m_copies.size() == kCopyCount) {
            m_copies[index]->removeFromParent();
            m_copies[index] = copy;
        } else {
            m_copies.push_back(copy);
        }
        addChild(copy, kCopyZ);
    }
    setOpacity(opacity);
}

void TTFOutlineLabel::removeCopies() {
    for (const auto& copy : m_copies) copy->removeFromParent();
    m_copies.clear();
}

const engine::Color3B& TTFOutlineLabel::getColor() const {
    return m_label ? m_label->getColor() : m_textColor;
}

// The colour is also kept in m_textColor, which setText applies again after a text change and the
// getters return when there is no label.
void TTFOutlineLabel::setColor(const engine::Color3B& color) {
    m_textColor = color;
    if (m_label) m_label->setColor(color);
}

const engine::Color3B& TTFOutlineLabel::getDisplayedColor() const {
    return m_label ? m_label->getDisplayedColor() : m_textColor;
}

std::uint8_t TTFOutlineLabel::getDisplayedOpacity() const {
    return m_label ? m_label->getDisplayedOpacity() : 0;
}

std::uint8_t TTFOutlineLabel::getOpacity() const {
    return m_label ? m_label->getOpacity() : 0;
}

void TTFOutlineLabel::setOpacity(std::uint8_t opacity) {
    if (m_label) m_label->setOpacity(opacity);
    for (const auto& copy : m_copies) copy->setOpacity(opacity);
}

void TTFOutlineLabel::setOpacityModifyRGB(bool value) {
    if (m_label) m_label->setOpacityModifyRGB(value);
}

bool TTFOutlineLabel::isOpacityModifyRGB() const {
    return m_label && m_label->isOpacityModifyRGB();
}

}  // namespace qelkit
