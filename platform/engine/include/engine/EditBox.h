#pragma once

#include <string>

#include "engine/ControlButton.h"
#include "engine/EditBoxDelegate.h"
#include "engine/IMEDelegate.h"
#include "engine/LabelTTF.h"
#include "engine/Scale9Sprite.h"

namespace engine {

/// The keyboard layouts an edit box asks the platform for.
namespace editBoxInputMode {
enum type : int {
    Any = 0,
    EmailAddress = 1,
    Numeric = 2,
    PhoneNumber = 3,
    Url = 4,
    Decimal = 5,
    SingleLine = 6
};
}
/// How typed text is treated. Values are passed to the platform unchanged, known or not.
namespace editBoxInputFlag {
enum type : int {
    None = -1,  ///< plain text
    Password = 0,
    Sensitive = 1,
    InitialCapsWord = 2,
    InitialCapsSentence = 3,
    InitialCapsAllCharacters = 4,
};
}
namespace keyboardReturnType {
enum type : int { Default = 0, Done = 1, Send = 2, Search = 3, Go = 4 };
}

/// A text entry box on a nine-slice background. A tap (touch-up-inside) opens it: it attaches to
/// the input method, tells its delegate that editing began, and takes typed text (at most the
/// maximum length in characters, when one is set) until the return key or detachWithIME ends
/// the editing. Shows the text in the font and colour, or the placeholder in its own while empty;
/// a password box shows bullets.
class EditBox : public ControlButton, public IMEDelegate {
  public:
    EditBox() = default;
    /// Pending release; null without a background.
    [[nodiscard]] static EditBox* create(const Size& size, Scale9Sprite* normalBackground,
                                         Scale9Sprite* pressedBackground = nullptr,
                                         Scale9Sprite* disabledBackground = nullptr);
    [[nodiscard]] bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);

    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setFont(const std::string& fontName, float fontSize);
    void setFontName(const std::string& fontName);
    void setFontSize(float fontSize);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return m_fontColor; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setPlaceholderFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return m_placeholderColor; }
    void setInputMode(int mode) { m_inputMode = mode; }
    int getInputMode() const { return m_inputMode; }
    void setInputFlag(int flag);
    int getInputFlag() const { return m_inputFlag; }
    void setReturnType(int type) { m_returnType = type; }
    int getReturnType() const { return m_returnType; }
    /// 0 (the default) means no limit.
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }

    /// Opens the box for typing, as a tap does. False when it is disabled or cannot attach.
    [[nodiscard]] bool openKeyboard();
    bool isEditing() const { return m_editing; }
    /// Ends the editing (the delegate hears editBoxEditingDidEnd).
    [[nodiscard]] bool detachWithIME() override;
    [[nodiscard]] bool attachWithIME() override { return openKeyboard(); }

    LabelTTF* getTextLabel() const { return m_label; }
    LabelTTF* getPlaceholderLabel() const { return m_placeholderLabel; }

    void setContentSize(const Size& size) override;
    void onExit() override;

  protected:
    ~EditBox() override = default;

    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didDetachWithIME() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    std::string getContentText() override { return m_text; }

  private:
    void tapped(Ref* sender, unsigned event);
    void refreshLabels();

    std::string m_text;
    std::string m_placeholder;
    Color3B m_fontColor = Color3B::white();
    Color3B m_placeholderColor{128, 128, 128};
    int m_inputMode = editBoxInputMode::SingleLine;
    int m_inputFlag = editBoxInputFlag::None;
    int m_returnType = keyboardReturnType::Default;
    int m_maxLength = 0;
    bool m_editing = false;
    EditBoxDelegate* m_delegate = nullptr;
    LabelTTF* m_label = nullptr;  // children
    LabelTTF* m_placeholderLabel = nullptr;
};

}  // namespace engine
