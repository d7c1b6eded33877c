#pragma once

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

/// A list row that separates groups of rows: a title on a background. It claims no touch, so taps
/// reach the list, which reports them; the row itself does nothing with them. Main thread.
class CellSectionHeader : public ZelvaroTableCell,
                          public engine::MemberVariableAssigner,
                          public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = 5;

    CellSectionHeader() = default;

    virtual engine::LabelTTF* getLabelHeader() const { return m_labelHeader; }
    virtual void setLabelHeader(engine::LabelTTF* label) { m_labelHeader = label; }
    virtual engine::Sprite* getSpriteBG() const { return m_spriteBg; }
    virtual void setSpriteBG(engine::Sprite* sprite) { m_spriteBg = sprite; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    /// Names compared without case, for any target; a node of another kind stays unbound.
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroTableCell::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    virtual bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node);
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override;
    using ZelvaroTableCell::handleTapOnCellOfTable;

    void registerWithTouchDispatcher() override;

  protected:
    ~CellSectionHeader() override = default;

  private:
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
};

class CellSectionHeaderLoader : public ZelvaroTableCellLoader<CellSectionHeaderLoader, CellSectionHeader> {};
