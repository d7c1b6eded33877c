/*
 * Shows a row of stars in place of the typed text, while the text itself stays readable through
 * getString and only the label receives the masked copy.
 */
#include "controls/CCTextFieldPassword.h"

CCTextFieldPassword* CCTextFieldPassword::textFieldWithPlaceHolder(const std::string& placeholder,
                                                                   const engine::Size& dimensions,
                                                                   engine::TextAlignment alignment,
                                                                   const std::string& fontName,
                                                                   float fontSize) {
    auto* field = new CCTextFieldPassword();
    if (!field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize)) {
        // The reference from new is still held by hand here, as autorelease comes only after a
        // successful init.
        field->release();
        return nullptr;
    }
    if (!placeholder.empty()) field->setPlaceHolder(placeholder);
    field->autorelease();
    return field;
}

void CCTextFieldPassword::setString(const std::string& text) {
    TextFieldTTF::setString(text);
}

std::string CCTextFieldPassword::starsStringWithLength(std::size_t count) {
    return std::string(count, '*');
}

int CCTextFieldPassword::_calcCharCount(const std::string& text) {
    int count = 0;
    for (const char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    return count;
}

void CCTextFieldPassword::refreshDisplay() {
    // The stars count the typed bytes themselves: secure entry changes nothing that is shown.
    const std::string& text = getString();
    // The qualified call writes to the label directly, past this class's setString, which goes to
    // TextFieldTTF. For "é1" in UTF-8, 3 bytes give three stars, while the character count set
    // below is 2.
    LabelTTF::setString(text.empty() ? getPlaceHolder() : starsStringWithLength(text.size()));
    setCharCount(_calcCharCount(text));
}
