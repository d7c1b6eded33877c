#pragma once

#include <string>

namespace engine {

class EditBox;

/// Hears what happens in an EditBox while it is being edited.
class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    /// The return key was pressed; editing ends right after.
    virtual void editBoxReturn(EditBox* editBox) { (void)editBox; }
};

}  // namespace engine
