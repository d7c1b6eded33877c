/*
 * Declares a table row that also acts as its own scene-file binder, so control names and named
 * nodes resolve to the row itself. The node pointers begin as null and are filled while the file
 * is read; onNodeLoaded then uses the avatar placeholder to create the picture. Leaving the scene
 * runs cleanup, which cuts the picture's link to its delegate.
 */
#pragma once

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine

/// A placeholder row of the gifts tab: the player's own avatar and two buttons that both say that
/// gifts are coming soon. Main thread.
class PlayerCellGift : public ZelvaroTableCell,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner,
                       public engine::TextFieldDelegate {
  public:
    static constexpr int kTouchPriority = -2;
    static constexpr const char* kComingSoon = "coming soon...";

    PlayerCellGift() = default;

    // Null before onNodeLoaded has run, and still null afterwards if no picture could be created,
    // so callers need to check it.
    RestImage* getPicture() const { return m_picture; }
    engine::ControlButton* getAcceptButton() const { return m_buttonAccept; }
    engine::ControlButton* getRemoveButton() const { return m_buttonRemove; }

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void cleanup() override;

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

  protected:
    // Protected because the row is reference counted: outside code releases it and cannot delete
    // it directly.
    ~PlayerCellGift() override = default;

  private:
    RestImage* m_picture = nullptr;  // a child of the row's tree
    // Holds a node only between the binding and onNodeLoaded, which resets it to null after the
    // replacement.
    engine::Sprite* m_spriteAvatarProxy = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::ControlButton* m_buttonAccept = nullptr;
    engine::ControlButton* m_buttonRemove = nullptr;
};

// Supplies the row type to the shared cell loader, which needs nothing further from this class.
class PlayerCellGiftLoader : public ZelvaroTableCellLoader<PlayerCellGiftLoader, PlayerCellGift> {};
