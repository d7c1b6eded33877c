/*
 * Routes text input and keyboard notices to delegates, which register themselves for as long as
 * they live. Text goes to the one attached delegate, while keyboard notices go to all registered
 * ones. Attaching and detaching ask the delegates concerned for consent first, and tell them only
 * after the change is made.
 */
#include "engine/IMEDispatcher.h"

#include <algorithm>

namespace engine {

IMEDelegate::IMEDelegate() {
    IMEDispatcher::getInstance()->addDelegate(this);
}

IMEDelegate::~IMEDelegate() {
    IMEDispatcher::getInstance()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME() {
    return IMEDispatcher::getInstance()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::getInstance()->detachDelegateWithIME(this);
}

IMEDispatcher* IMEDispatcher::getInstance() {
    // Held by pointer and not deleted, so delegates destroyed during program exit can still
    // unregister.
    static IMEDispatcher* instance = new IMEDispatcher();
    return instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    // Null the slot rather than erase it, so a notification walking the list stays valid.
    auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    if (it != m_delegates.end()) {
        if (m_notifying > 0)
            *it = nullptr;
        else
            m_delegates.erase(it);
    }
    // A delegate that unregisters while attached gets no didDetachWithIME; its destructor is what
    // calls this.
    if (m_attached == delegate) m_attached = nullptr;
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    // The list is searched by address before the pointer is used, so only a registered delegate
    // can be attached.
    if (!delegate || std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        return false;
    if (delegate == m_attached) return true;
    // Both refusals come before any change, so a failed attach leaves the previous delegate in
    // place.
    if (m_attached && !m_attached->canDetachWithIME()) return false;
    if (!delegate->canAttachWithIME()) return false;
    IMEDelegate* previous = m_attached;
    // Switched before the callbacks, so both delegates already see the new state when they are
    // told.
    m_attached = delegate;
    if (previous) previous->didDetachWithIME();
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || delegate != m_attached) return false;
    if (!delegate->canDetachWithIME()) return false;
    m_attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const std::string& text) {
    // The length passed is in bytes, not characters.
    if (m_attached && !text.empty()) m_attached->insertText(text.c_str(), static_cast<int>(text.size()));
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (m_attached) m_attached->deleteBackward();
}

std::string IMEDispatcher::getContentText() const {
    return m_attached ? m_attached->getContentText() : "";
}

template <class F>
void IMEDispatcher::notifyAll(F&& f) {
    // Delegates made during the walk are not told; removed ones leave a null slot.
    ++m_notifying;
    // The count is fixed here because a callback may register more delegates, which can also move
    // the vector's storage; indexing copes with that.
    const std::size_t count = m_delegates.size();
    for (std::size_t i = 0; i < count && i < m_delegates.size(); ++i)
        if (IMEDelegate* d = m_delegates[i]) f(d);
    // Walks can nest when a callback triggers another notice. Only the outermost one removes the
    // null slots, as erasing earlier would shift entries under the walks outside it.
    if (--m_notifying == 0) std::erase(m_delegates, nullptr);
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    notifyAll([&](IMEDelegate* d) { d->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    notifyAll([&](IMEDelegate* d) { d->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    notifyAll([&](IMEDelegate* d) { d->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    notifyAll([&](IMEDelegate* d) { d->keyboardDidHide(info); });
}

void IMEDispatcher::injectKeyboardShown(const Rect& keyboard, float duration) {
    IMEKeyboardNotificationInfo info;
    // The keyboard starts one full height below its resting place: resting at y 0 with height 200,
    // it begins at y -200. Hiding uses the same two rectangles the other way round.
    info.begin = Rect(keyboard.origin.x, keyboard.origin.y - keyboard.size.height, keyboard.size.width,
                      keyboard.size.height);
    info.end = keyboard;
    info.duration = duration;
    dispatchKeyboardWillShow(info);
    dispatchKeyboardDidShow(info);
}

void IMEDispatcher::injectKeyboardHidden(const Rect& keyboard, float duration) {
    IMEKeyboardNotificationInfo info;
    info.begin = keyboard;
    info.end = Rect(keyboard.origin.x, keyboard.origin.y - keyboard.size.height, keyboard.size.width,
                    keyboard.size.height);
    info.duration = duration;
    dispatchKeyboardWillHide(info);
    dispatchKeyboardDidHide(info);
}

}  // namespace engine
