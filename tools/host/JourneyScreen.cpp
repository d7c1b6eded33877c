/*
 * Looks up what the current screen shows, for the journey's checks and transcript. The searches
 * walk the node tree depth first through findBelow or HostTouches, and an absent node gives null
 * or an empty text, so callers can simply poll again. Text read from labels and message boxes is
 * escaped on the way out.
 */
#include "JourneyScreen.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "HostTexts.h"
#include "HostTouches.h"
#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/TTFLabelAuto.h"

namespace {

// The caller's condition is part of the search: a node of the right class that fails it is passed
// over, but its children are still searched.
template <class T, class F>
T* findBelow(engine::Node* root, const F& wanted) {
    if (root == nullptr) return nullptr;
    if (auto* node = dynamic_cast<T*>(root); node != nullptr && wanted(*node)) return node;
    for (engine::Node* child : root->getChildren())
        if (T* found = findBelow<T>(child, wanted)) return found;
    return nullptr;
}

}  // namespace

std::string JourneyScreen::currentClass() {
    ZelvaroScreenInterface* screen =
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    if (screen == nullptr) return "no screen";
    // Dereferencing the pointer makes typeid give the class of the actual object and not that of
    // the interface.
    const char* mangled = typeid(*screen).name();
    int status = 0;
    // The demangled name is allocated with malloc, so the pointer has to release it with free. If
    // demangling fails, the mangled name is returned.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

MessageBoxPopup* JourneyScreen::messageBox(engine::Node* root) {
    return findBelow<MessageBoxPopup>(root, [](const MessageBoxPopup& box) { return box.isRunning(); });
}

std::string JourneyScreen::messageBoxText(const MessageBoxPopup& box) {
    return "\"" + hostText::escaped(box.getTitle()) + "\": \"" + hostText::escaped(box.getText()) + "\"";
}

engine::EditBox* JourneyScreen::editBoxWithPlaceholder(engine::Node* root, const std::string& placeholder) {
    // Boxes that are off stage are passed over even when their placeholder matches.
    return findBelow<engine::EditBox>(root, [&](const engine::EditBox& box) {
        return box.isRunning() && box.getPlaceHolder() == placeholder;
    });
}

std::string JourneyScreen::labelText(engine::Node* root, const std::string& name) {
    engine::Node* node = HostTouches::findMember(root, name);
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node))
        return hostText::escaped(label->getString());
    if (const auto* label = dynamic_cast<const qelkit::TTFLabelAuto*>(node))
        return hostText::escaped(label->getString());
    // A missing member, a member of another class and an empty label all give the same result.
    return {};
}
