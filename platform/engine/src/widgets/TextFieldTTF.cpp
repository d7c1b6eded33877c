/*
 * Edits a line of text through the input method and shows it in a label. The typed text lives in
 * m_inputText, apart from what the label displays: the text itself, a row of bullets or the
 * placeholder. Changes to the text, the placeholder or the secure flag go through
 * refreshDisplay(), which keeps the label and m_charCount in step. The delegate is asked before an
 * edit, an attach, a detach or a draw, and returning true takes the default action away.
 */
#include "engine/TextFieldTTF.h"
#include "engine/Utf8.h"

#include "engine/IMEDispatcher.h"
#include "engine/TextLayout.h"

namespace engine {

namespace {
// Counts decoded characters, not bytes: "é" takes two bytes in UTF-8 but counts as one.
int utf8Length(const std::string& s) {
    return static_cast<int>(Utf8::decode(s).size());
}
}  // namespace

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextAlignment alignment, const std::string& fontName,
                                                     float fontSize) {
    TextFieldTTF* field = new TextFieldTTF();
    if (!field->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    return field;
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize) {
    return textFieldWithPlaceHolder(placeholder, Size(), TextAlignment::Left, fontName, fontSize);
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextAlignment alignment, const std::string& fontName, float fontSize) {
    m_placeholder = placeholder;
    if (!initWithString(placeholder, fontName, fontSize, dimensions, alignment)) return false;
    // Replaces the text set by the base initialiser with whatever the field's state calls for, and
    // sets the character count.
    refreshDisplay();
    return true;
}

void TextFieldTTF::refreshDisplay() {
    m_charCount = utf8Length(m_inputText);
    if (m_inputText.empty()) {
        // The qualified call reaches the label directly; this class's own setString() would store
        // the placeholder as typed text and call back into this method.
        LabelTTF::setString(m_placeholder);
    } else if (m_secure) {
        std::string bullets;
        // One bullet per character and not per byte, so the row's length matches m_charCount.
        for (int i = 0; i < m_charCount; ++i) bullets += "\xe2\x80\xa2";
        LabelTTF::setString(bullets);
    } else {
        LabelTTF::setString(m_inputText);
    }
}

void TextFieldTTF::setString(const std::string& text) {
    m_inputText = text;
    refreshDisplay();
}

void TextFieldTTF::setPlaceHolder(const std::string& placeholder) {
    m_placeholder = placeholder;
    refreshDisplay();
}

void TextFieldTTF::setSecureTextEntry(bool secure) {
    // Changes the display alone; m_inputText keeps the real text, so switching back shows it
    // again.
    m_secure = secure;
    refreshDisplay();
}

bool TextFieldTTF::attachWithIME() {
    return IMEDelegate::attachWithIME();
}

bool TextFieldTTF::detachWithIME() {
    return IMEDelegate::detachWithIME();
}

bool TextFieldTTF::isAttachedWithIME() const {
    // The dispatcher deals in IMEDelegate pointers, so this object is compared through that base.
    return IMEDispatcher::getInstance()->getAttachedDelegate() == static_cast<const IMEDelegate*>(this);
}

bool TextFieldTTF::canAttachWithIME() {
    // The delegate's true means "refuse", hence the negation; without a delegate, attaching is
    // allowed.
    return !(m_delegate && m_delegate->onTextFieldAttachWithIME(this));
}

bool TextFieldTTF::canDetachWithIME() {
    return !(m_delegate && m_delegate->onTextFieldDetachWithIME(this));
}

// Takes length bytes, which may hold text, a newline or both. For "ab\ncd", "ab" is offered to the
// delegate and appended, then the newline is handled as the return key; "cd" is not inserted. If
// the delegate refuses the text, the newline is not handled either.
void TextFieldTTF::insertText(const char* text, int length) {
    if (!text || length <= 0) return;
    RefPtr<TextFieldTTF> keep(this);  // a delegate may remove the field
    std::string input(text, static_cast<std::size_t>(length));
    const std::size_t newline = input.find('\n');
    const std::string typed = input.substr(0, newline);
    if (!typed.empty()) {
        if (m_delegate &&
            m_delegate->onTextFieldInsertText(this, typed.c_str(), static_cast<int>(typed.size())))
            return;
        m_inputText += typed;
        refreshDisplay();
    }
    if (newline == std::string::npos) return;
    // The return key: the delegate may keep the field attached by refusing it.
    if (m_delegate && m_delegate->onTextFieldInsertText(this, "\n", 1)) return;
    (void)detachWithIME();  // refused, the field stays attached: its delegate chose so
}

// Removes the last whole UTF-8 character. Continuation bytes have the top bits 10, so the loop
// steps back over them to the lead byte: for "aé", bytes 61 C3 A9, start goes from 2 to 1 and two
// bytes are erased. The delegate sees the character before it goes and can keep it by returning
// true.
void TextFieldTTF::deleteBackward() {
    if (m_inputText.empty()) return;
    std::size_t start = m_inputText.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(m_inputText[start]) & 0xC0) == 0x80) --start;
    const std::string last = m_inputText.substr(start);
    if (m_delegate &&
        m_delegate->onTextFieldDeleteBackward(this, last.c_str(), static_cast<int>(last.size())))
        return;
    m_inputText.erase(start);
    refreshDisplay();
}

void TextFieldTTF::draw() {
    // A delegate that returns true has done the drawing itself, so the label's own drawing is
    // skipped.
    if (m_delegate && m_delegate->onDraw(this)) return;
    LabelTTF::draw();
}

}  // namespace engine
