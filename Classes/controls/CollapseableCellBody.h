/*
 * Declares a list row with a single text label and the loader that creates it from a scene file.
 * The row is filled in steps: init sets the touch priority, the assigner callback binds the label,
 * and onNodeLoaded checks that the file named it.
 */
#pragma once

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
// A forward declaration is enough for the pointers here; the .cpp includes the full type for the
// binding.
class LabelTTF;
}

/// The body of a collapsible list row: a text that the list inserts below the header when the row
/// opens. It registers at -2, swallowing, and claims no touch, so taps reach the list. Main thread.
class CollapseableCellBody : public ZelvaroTableCell,
                             public engine::MemberVariableAssigner,
                             public engine::SelectorResolver {
  public:
    // Used both by init and at registration, so the stored and the registered priority agree.
    static constexpr int kTouchPriority = -2;

    CollapseableCellBody() = default;
    // False when the base class fails to initialise; the priority is then not set.
    bool init() override;

    // Null until the label has been bound, so check it before use.
    engine::LabelTTF* getLabel_text() const { return m_labelText; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroTableCell::onNodeLoaded;
    // Needs the member callbacks to have run first, because it reads the flag they set.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;
    void onEnter() override;
    void onExit() override;

    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node);
    void handleButtonTapped(engine::Ref* sender, unsigned event);

  protected:
    ~CollapseableCellBody() override = default;

  private:
    // Tells a missing member from one of the wrong kind, which a null label pointer alone could
    // not do.
    bool m_textOffered = false;  // the file named the member
    engine::LabelTTF* m_labelText = nullptr;
};

// The loader passes itself and its row class to the shared loader template.
class CollapseableCellBodyLoader
    : public ZelvaroTableCellLoader<CollapseableCellBodyLoader, CollapseableCellBody> {};
