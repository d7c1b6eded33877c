#pragma once

#include <functional>
#include <memory>
#include <string>

#include "chat/ChatDelegate.h"
#include "engine/EditBoxDelegate.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"
#include "table/ChatPopupAcessoryViewButtonScrollerDelegate.h"

namespace engine {
class ControlButton;
class EditBox;
class Layer;
class LayerColor;
class ScrollView;
class Sprite;
}  // namespace engine
class DynamicTableDataSourceChatPopup;
class DynamicTableDelegateChatPopup;
class QelTableView;

/// "ChatPopup.ccbi": the table's chat window. The history list (newest line at the bottom), a
/// one-line input with a cancel mark, one button that sends (text present) or closes (input
/// empty), and a strip of the six quick-chat phrases. The text is typed in the platform's own
/// input, which reports it back through the chat-text entry (`setText`). Main thread.
class ChatPopup : public ZelvaroPopup,
                  public engine::MemberVariableAssigner,
                  public engine::SelectorResolver,
                  public engine::EditBoxDelegate,
                  public ChatDelegate,
                  public ChatPopupAcessoryViewButtonScrollerDelegate {
  public:
    static constexpr int kTouchPriority = -20001;
    static constexpr int kTableTouchPriority = -20011;
    /// How a tap on the input opens the platform's text input with the current text; start-up
    /// installs the Android bridge's. Without one the tap does nothing.
    using TextInputOpener = std::function<void(const std::string& text)>;
    static void setTextInputOpener(TextInputOpener opener);

    ChatPopup();
    bool init() override;

    void onAddMessage(const SChatMessage& message) override;
    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void handleTapOnButtonOfType(int type) override;
    void sendCurrentMessage();
    void close();
    void setText(const std::string& text);
    void chatButtonTapped(unsigned index) override;
    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::EditBox* editBox) override;
    void checkCloseButtonLabel(const std::string& text);
    /// The list rebuilt from the history, scrolled to its newest line.
    void refreshList(float dt = 0.f);

    std::string getText() const;
    QelTableView* getTableView() const { return m_table; }
    engine::EditBox* getEditBox() const { return m_editBox; }
    engine::ControlButton* getCloseButton() const { return m_buttonClose; }

    void handleAddCellForCell(engine::TableViewCell* row) override;
    void handleAddCellAtIdxAndCCBIFilename(QelTableView* table, engine::TableViewCell* row, unsigned index,
                                           const std::string& file) override;
    bool handleTouchBeganForNode(engine::Touch*, engine::Node*) override { return false; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ~ChatPopup() override;

  private:
    enum class Target { None, Button, Table, Strip };

    void buildTable();
    void buildInput();
    void scrollToNewest(float seconds);
    /// The quick-chat button under the touch in the strip, or -1.
    int quickChatIndexAt(engine::Touch* touch) const;

    engine::LayerColor* m_tableProxy = nullptr;
    engine::Layer* m_inputProxy = nullptr;
    engine::Sprite* m_buttonCancel = nullptr;
    engine::ControlButton* m_buttonClose = nullptr;
    engine::ScrollView* m_strip = nullptr;
    engine::EditBox* m_editBox = nullptr;
    QelTableView* m_table = nullptr;
    DynamicTableDataSourceChatPopup* m_dataSource = nullptr;  // owned by the table view
    std::unique_ptr<DynamicTableDelegateChatPopup> m_delegate;
    Target m_target = Target::None;
};

class ChatPopupLoader : public ZelvaroPopupLoader<ChatPopupLoader, ChatPopup> {};
