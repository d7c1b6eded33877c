#pragma once

namespace engine {

class TextFieldTTF;

/// Hooks of a TextFieldTTF. Each returns true to refuse what is about to happen.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    /// `text` (of `length` bytes) is about to be inserted; a lone "\n" is the return key.
    virtual bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, int length) {
        (void)sender;
        (void)text;
        (void)length;
        return false;
    }
    /// `text` (the last character, `length` bytes) is about to be deleted.
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* text, int length) {
        (void)sender;
        (void)text;
        (void)length;
        return false;
    }
    /// Called on every draw; true replaces the field's own drawing.
    virtual bool onDraw(TextFieldTTF* sender) {
        (void)sender;
        return false;
    }
};

}  // namespace engine
