#pragma once

#include <string>
#include <vector>

#include "engine/IMEDelegate.h"

namespace engine {

/// Routes typed text to the one attached IMEDelegate and keyboard notifications to every
/// delegate, in the order they were made. The platform (or a test) calls the dispatch and
/// keyboard operations; delegates created or destroyed during a notification are handled safely.
/// Main thread only.
class IMEDispatcher {
  public:
    static IMEDispatcher* getInstance();

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    /// Attaches `delegate`: the current one must agree to detach and the new one to attach.
    [[nodiscard]] bool attachDelegateWithIME(IMEDelegate* delegate);
    [[nodiscard]] bool detachDelegateWithIME(IMEDelegate* delegate);
    IMEDelegate* getAttachedDelegate() const { return m_attached; }
    /// Whether some delegate asked for the keyboard and has not given it up.
    bool isKeyboardRequested() const { return m_attached != nullptr; }

    /// Typed text for the attached delegate (nothing when none is attached).
    void dispatchInsertText(const std::string& text);
    void dispatchDeleteBackward();
    std::string getContentText() const;

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    /// Test and host input: types `text` (a "\n" is the return key), or shows or hides the keyboard
    /// with both notifications around it.
    void injectText(const std::string& text) { dispatchInsertText(text); }
    void injectBackspace() { dispatchDeleteBackward(); }
    void injectKeyboardShown(const Rect& keyboard, float duration = 0.25f);
    void injectKeyboardHidden(const Rect& keyboard, float duration = 0.25f);

  private:
    IMEDispatcher() = default;
    template <class F>
    void notifyAll(F&& f);

    std::vector<IMEDelegate*> m_delegates;
    IMEDelegate* m_attached = nullptr;
    int m_notifying = 0;
};

}  // namespace engine
