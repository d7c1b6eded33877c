#pragma once

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class LabelTTF;
class Sprite;
class TableViewCell;
}  // namespace engine

/// The header of a collapsible list row: a title and an arrow that shows whether the row is open.
/// It only holds the state and the arrow's picture; the list's tap handler opens and closes it and
/// inserts or removes the body row. Registers at -2, swallowing, and claims no touch. Main thread.
class CollapseableCellHeader : public ZelvaroTableCell,
                               public engine::MemberVariableAssigner,
                               public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -2;
    static constexpr const char* kCollapsedArrow = "radio_button_enabled.png";
    static constexpr const char* kOpenArrow = "radioButton_disabled.png";

    CollapseableCellHeader() = default;
    bool init() override;

    /// The row of its body while the list holds one; not owned.
    virtual engine::TableViewCell* getCollapseableCellBody() const { return m_body; }
    virtual void setCollapseableCellBody(engine::TableViewCell* row) { m_body = row; }
    virtual engine::LabelTTF* getLabel_title() const { return m_labelTitle; }
    virtual void setLabel_title(engine::LabelTTF* label) { m_labelTitle = label; }
    engine::Sprite* getSprite_arrow() const { return m_spriteArrow; }
    engine::Sprite* getSprite_bg() const { return m_spriteBg; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroTableCell::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;
    void onEnter() override;
    void onExit() override;

    bool getIsCollapsed() const { return m_collapsed; }
    /// Stores the flag and shows the matching arrow; without an arrow only the flag changes.
    void setIsCollapsed(bool collapsed);
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node);
    void handleButtonTapped(engine::Ref* sender, unsigned event);

  protected:
    ~CollapseableCellHeader() override = default;

  private:
    static constexpr unsigned kTitleOffered = 1, kArrowOffered = 2, kBackgroundOffered = 4;
    void noteOffered(const char* name);

    unsigned m_offered = 0;  // the members the file named
    bool m_collapsed = true;
    engine::TableViewCell* m_body = nullptr;
    engine::LabelTTF* m_labelTitle = nullptr;
    engine::Sprite* m_spriteArrow = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
};

class CollapseableCellHeaderLoader
    : public ZelvaroTableCellLoader<CollapseableCellHeaderLoader, CollapseableCellHeader> {};
