#pragma once

class MessageBoxPopup;

/// The listener of a message box.
class MessageBoxPopupDelegate {
  public:
    virtual ~MessageBoxPopupDelegate() = default;
    virtual void onButtonPressed(MessageBoxPopup* box) = 0;
    virtual void onCloseMessageBox(MessageBoxPopup* box) = 0;
};
