#pragma once

#include <string>

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class LabelTTF;
}

/// "TableViewCellChatMessage.ccbi": one line of the chat window's history. The row grows with its
/// wrapped text; it never claims a touch, so taps reach the list.
class ChatPopupCell : public ZelvaroTableCell,
                      public engine::MemberVariableAssigner,
                      public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -2;

    bool init() override;
    /// Wraps the text to the label's width and sizes the row to it.
    void setMessage(const std::string& text);
    engine::LabelTTF* getMessageLabel() const { return m_label; }

    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return false; }
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) override {
        return nullptr;
    }
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref*, const char*) override {
        return nullptr;
    }

  protected:
    ~ChatPopupCell() override = default;

  private:
    engine::LabelTTF* m_label = nullptr;
};

class ChatPopupCellLoader : public ZelvaroTableCellLoader<ChatPopupCellLoader, ChatPopupCell> {};
