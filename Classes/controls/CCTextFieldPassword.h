#pragma once

#include <string>

#include "engine/TextFieldTTF.h"

/// A text field that never shows what was typed: one "*" per byte of the typed text, whether
/// secure entry is on or off, or the placeholder while empty. Main thread.
class CCTextFieldPassword : public engine::TextFieldTTF {
  public:
    /// Null when the field cannot be initialised.
    [[nodiscard]] static CCTextFieldPassword* textFieldWithPlaceHolder(const std::string& placeholder,
                                                                       const engine::Size& dimensions,
                                                                       engine::TextAlignment alignment,
                                                                       const std::string& fontName,
                                                                       float fontSize);

    void setString(const std::string& text) override;
    static std::string starsStringWithLength(std::size_t count);
    /// UTF-8 characters: every byte but the continuation bytes (10xxxxxx) counts one.
    static int _calcCharCount(const std::string& text);

  protected:
    CCTextFieldPassword() = default;
    ~CCTextFieldPassword() override = default;
    void refreshDisplay() override;
};
