#pragma once

#include <string>

#include "engine/Geometry.h"

namespace engine {

/// What the platform tells about the on-screen keyboard: where it starts and ends (window
/// points) and how long its animation takes.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.f;
};

/// Something that takes typed text while attached to the input method, and hears every keyboard
/// notification while it exists. Constructing one registers it with the IME dispatcher and
/// destroying it removes it, so no registration can outlive its object.
class IMEDelegate {
  public:
    virtual ~IMEDelegate();

    /// Asks to become the one receiver of typed text. True when attached (or already attached).
    [[nodiscard]] virtual bool attachWithIME();
    /// Gives up typed text. True when it was attached and now is not.
    [[nodiscard]] virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* text, int length) {
        (void)text;
        (void)length;
    }
    virtual void deleteBackward() {}
    virtual std::string getContentText() { return {}; }

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) { (void)info; }

  protected:
    IMEDelegate();
};

}  // namespace engine
