/*
 * Provides a one-line text field made from a button with two labels at the same spot, one for the
 * entered text and one for the placeholder, shown in turn. A tap leads through openKeyboard to the
 * input system, which then feeds insertText and deleteBackward. These edit m_text by code point,
 * redraw through refreshLabels and inform the delegate. m_editing marks an open session:
 * openKeyboard sets it after a successful attach, didDetachWithIME clears it, and input outside a
 * session is ignored.
 */
#include "engine/EditBox.h"
#include "engine/Utf8.h"

#include "engine/IMEDispatcher.h"
#include "engine/TextLayout.h"

namespace engine {

namespace {
constexpr float kTextMargin = 5.f;
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressedBackground,
                         Scale9Sprite* disabledBackground) {
    // A failed init releases the half-built box. On success autorelease gives up the creation
    // reference, so a caller that keeps the box must retain it or add it to a parent.
    EditBox* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normalBackground)) {
        box->release();
        return nullptr;
    }
    if (pressedBackground) box->setBackgroundSpriteForState(pressedBackground, controlState::Highlighted);
    if (disabledBackground) box->setBackgroundSpriteForState(disabledBackground, controlState::Disabled);
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground) {
    // The normal background is the only required one; without it create returns null.
    if (!normalBackground) return false;
    if (!initWithLabelAndBackgroundSprite(LabelTTF::create("", "Open Sans Regular.ttf", 12.f),
                                          normalBackground))
        return false;
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    // The font size is two thirds of the box height, so a box 30 high gets 20 point text.
    m_label = LabelTTF::create("", "Open Sans Regular.ttf", size.height * 2.f / 3.f);
    m_label->setAnchorPoint(Point(0.f, 0.5f));
    addChild(m_label, 2);
    m_placeholderLabel = LabelTTF::create("", "Open Sans Regular.ttf", size.height * 2.f / 3.f);
    m_placeholderLabel->setAnchorPoint(Point(0.f, 0.5f));
    addChild(m_placeholderLabel, 2);
    addHandlerForControlEvents([this](Control* sender, unsigned event) { tapped(sender, event); },
                               controlEvent::TouchUpInside);
    // Must run after both labels exist, because this override is what places them: with a height
    // of 30 both sit at (5, 15).
    setContentSize(size);
    refreshLabels();
    return true;
}

void EditBox::setContentSize(const Size& size) {
    ControlButton::setContentSize(size);
    // The null check lets a size be set before the labels have been created.
    for (LabelTTF* label : {m_label, m_placeholderLabel})
        if (label) label->setPosition(Point(kTextMargin, size.height / 2.f));
}

void EditBox::refreshLabels() {
    // Both labels are created in the same init, so testing one covers the other.
    if (!m_label) return;
    std::string shown = m_text;
    if (m_inputFlag == editBoxInputFlag::Password) {
        shown.clear();
        // One bullet is added per code point, not per byte: a two-byte "é" shows as a single
        // bullet.
        for (std::size_t i = Utf8::decode(m_text).size(); i > 0; --i) shown += "\xe2\x80\xa2";
    }
    m_label->setString(shown);
    m_label->setColor(m_fontColor);
    m_label->setVisible(!m_text.empty());
    m_placeholderLabel->setString(m_placeholder);
    m_placeholderLabel->setColor(m_placeholderColor);
    m_placeholderLabel->setVisible(m_text.empty());
}

void EditBox::setText(const std::string& text) {
    // Unlike typed input, text set here is not cut to m_maxLength and is not reported to the
    // delegate.
    m_text = text;
    refreshLabels();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    // The font lives only in the label, so a call before init has no effect. Colours are kept in
    // members and applied by refreshLabels.
    if (!m_label) return;
    m_label->setFontName(fontName);
    m_label->setFontSize(fontSize);
}

void EditBox::setFontName(const std::string& fontName) {
    if (m_label) m_label->setFontName(fontName);
}

void EditBox::setFontSize(float fontSize) {
    if (m_label) m_label->setFontSize(fontSize);
}

void EditBox::setFontColor(const Color3B& color) {
    m_fontColor = color;
    refreshLabels();
}

void EditBox::setPlaceHolder(const std::string& placeholder) {
    m_placeholder = placeholder;
    refreshLabels();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize) {
    if (!m_placeholderLabel) return;
    m_placeholderLabel->setFontName(fontName);
    m_placeholderLabel->setFontSize(fontSize);
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    m_placeholderColor = color;
    refreshLabels();
}

void EditBox::setInputFlag(int flag) {
    m_inputFlag = flag;
    refreshLabels();
}

void EditBox::tapped(Ref*, unsigned) {
    (void)openKeyboard();  // a disabled box or a refused attach stays closed: nothing else to do
}

bool EditBox::openKeyboard() {
    if (!isEnabled()) return false;
    // A second call during a session succeeds without telling the delegate again.
    if (m_editing) return true;
    if (!IMEDelegate::attachWithIME()) return false;
    // Set before the delegate is called, so that a detach from inside the callback finds an open
    // session and sends the matching end.
    m_editing = true;
    // Holds the box until return in case the delegate drops the last other reference.
    RefPtr<EditBox> keep(this);
    // The delegate may detach at once (a locked screen does).
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
    return true;
}

bool EditBox::detachWithIME() {
    return IMEDelegate::detachWithIME();
}

void EditBox::didDetachWithIME() {
    // Pairs each reported end with a begin. Clearing the flag before the callback also stops a
    // nested detach from reporting the end twice.
    if (!m_editing) return;
    m_editing = false;
    if (m_delegate) m_delegate->editBoxEditingDidEnd(this);
}

void EditBox::insertText(const char* text, int length) {
    if (!text || length <= 0 || !m_editing) return;
    RefPtr<EditBox> keep(this);
    std::string input(text, static_cast<std::size_t>(length));
    const std::size_t newline = input.find('\n');
    // With no newline substr takes the whole input; otherwise only the part before it is typed and
    // the rest is dropped.
    std::u32string typed = Utf8::decode(input.substr(0, newline));
    if (!typed.empty()) {
        std::u32string current = Utf8::decode(m_text);
        if (m_maxLength > 0) {
            // Room is counted in code points: with a limit of 10 and 8 present, typing 5 keeps the
            // first 2. Text already at or over the limit gives 0, which avoids an unsigned
            // wrap-around.
            const std::size_t room =
                current.size() >= static_cast<std::size_t>(m_maxLength) ? 0 : m_maxLength - current.size();
            typed.resize(std::min(typed.size(), room));
        }
        if (!typed.empty()) {
            m_text = Utf8::encode(current + typed);
            refreshLabels();
            if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
        }
    }
    // m_editing is tested again because the text-changed callback may have closed the keyboard.
    if (newline == std::string::npos || !m_editing) return;
    if (m_delegate) m_delegate->editBoxReturn(this);
    (void)detachWithIME();  // false only when it was no longer attached
}

void EditBox::deleteBackward() {
    if (!m_editing || m_text.empty()) return;
    // Decoding first removes a whole code point; cutting a byte could leave a broken UTF-8
    // sequence.
    std::u32string current = Utf8::decode(m_text);
    current.pop_back();
    m_text = Utf8::encode(current);
    refreshLabels();
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

// Ends the session before the node leaves the scene, so that input does not stay attached to a box
// no longer shown.
void EditBox::onExit() {
    (void)detachWithIME();  // false only when it was not open
    ControlButton::onExit();
}

}  // namespace engine
