#pragma once

#include <string>

#include "engine/Node.h"
#include "frame/GameConfiguration.h"

namespace engine {
class EditBox;
}  // namespace engine
class MessageBoxPopup;

/// What the journey reads off the app's screens, as a player sees them: the current screen and its
/// class, the message box it shows, an edit box by its placeholder, a label's text. Main thread.
class JourneyScreen {
  public:
    /// The current screen as a `T`, when it is one and on stage; otherwise null.
    template <class T>
    static T* current() {
        auto* screen =
            dynamic_cast<T*>(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
        const auto* node = dynamic_cast<const engine::Node*>(screen);
        return node != nullptr && node->isRunning() ? screen : nullptr;
    }
    /// The first node below (and including) `root`, depth first, that is a `T` on stage, or null.
    template <class T>
    static T* below(engine::Node* root) {
        if (root == nullptr) return nullptr;
        if (auto* node = dynamic_cast<T*>(root); node != nullptr && root->isRunning()) return node;
        for (engine::Node* child : root->getChildren())
            if (T* found = below<T>(child)) return found;
        return nullptr;
    }
    /// The class of the current screen ("LobbyScreen"); "no screen" when there is none.
    static std::string currentClass();
    /// The first message box on stage below `root` that is not closing, or null.
    static MessageBoxPopup* messageBox(engine::Node* root);
    /// "header: text" of a message box, escaped for a transcript line.
    static std::string messageBoxText(const MessageBoxPopup& box);
    /// The edit box below `root` whose placeholder is `placeholder`, or null.
    static engine::EditBox* editBoxWithPlaceholder(engine::Node* root, const std::string& placeholder);
    /// The text of the label (a `LabelTTF` or an automatic label) that is the member `name` below
    /// `root`, escaped for a transcript line; empty when there is none.
    static std::string labelText(engine::Node* root, const std::string& name);
};
