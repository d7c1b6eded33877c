#pragma once

#include <string>

#include "engine/IMEDelegate.h"
#include "engine/LabelTTF.h"
#include "engine/TextFieldDelegate.h"

namespace engine {

/// A one-font text input: a TTF label that shows the typed text, or its placeholder (in the
/// placeholder colour) while empty. It takes typed text while attached to the input method; the
/// return key detaches it. Its delegate may refuse attaching, detaching, each insertion and
/// each deletion. With secure entry the label shows one bullet per character.
class TextFieldTTF : public LabelTTF, public IMEDelegate {
  public:
    TextFieldTTF() = default;
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);
    [[nodiscard]] bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                           TextAlignment alignment, const std::string& fontName,
                                           float fontSize);

    /// The typed text (not the placeholder).
    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_inputText; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setColorSpaceHolder(const Color3B& color) { m_placeholderColor = color; }
    const Color3B& getColorSpaceHolder() const { return m_placeholderColor; }
    /// Characters (not bytes) of the typed text.
    int getCharCount() const { return m_charCount; }
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return m_secure; }
    /// Whether the label shows the placeholder now.
    bool isShowingPlaceHolder() const { return m_inputText.empty(); }

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return m_delegate; }

    [[nodiscard]] bool attachWithIME() override;
    [[nodiscard]] bool detachWithIME() override;
    bool isAttachedWithIME() const;

    void draw() override;

  protected:
    ~TextFieldTTF() override = default;

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    std::string getContentText() override { return m_inputText; }
    /// Shows the typed text (bullets with secure entry) or the placeholder, and counts the
    /// characters. Runs after every change of text, placeholder or secure entry; a field that
    /// shows its text otherwise overrides it.
    virtual void refreshDisplay();
    void setCharCount(int count) { m_charCount = count; }

  private:
    std::string m_inputText;
    std::string m_placeholder;
    Color3B m_placeholderColor{127, 127, 127};
    int m_charCount = 0;
    bool m_secure = false;
    TextFieldDelegate* m_delegate = nullptr;
};

}  // namespace engine
