#pragma once

namespace engine {
class ControlButton;
}
class MessageBoxPopupDialog;

/// The listener of a two-button dialog; the dialog never closes itself on a button.
class MessageBoxPopupDialogDelegate {
  public:
    virtual ~MessageBoxPopupDialogDelegate() = default;
    virtual void onButtonPressedOK(MessageBoxPopupDialog* dialog, engine::ControlButton* button) = 0;
    virtual void onButtonPressedDeny(MessageBoxPopupDialog* dialog, engine::ControlButton* button) = 0;
    virtual void onCloseMessageBox(MessageBoxPopupDialog* dialog) = 0;
};
