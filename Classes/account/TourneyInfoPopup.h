#pragma once

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "net/PacketClass.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class LabelTTF;
}  // namespace engine

/// "TourneyInfoPopup.ccbi": the tourney the player is registered for at the table in play (name,
/// description, players quota from the table model's tourney settings) and a button that
/// unregisters from it; the back key does the same. A tourney information packet refreshes the
/// description. Modal: it claims every touch. It has no close action of its own.
class TourneyInfoPopup : public ZelvaroPopup,
                         public engine::MemberVariableAssigner,
                         public engine::SelectorResolver {
  public:
    static constexpr const char* kSceneFile = "TourneyInfoPopup.ccbi";
    static constexpr int kTouchPriority = -1024;
    static constexpr float kUnregisterDelay = 0.2f;

    TourneyInfoPopup() : ZelvaroPopup(popupType::TourneyInfo) {}
    bool init() override;

    void unregisterTourney(float dt = 0.f);
    /// Bump and unregister, as a tap on the unregister button.
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    /// The packet's description (when a packet came) into the table model, then onto the label.
    void receivedTourneyInfo(TCPBasePacket* packet);

    engine::LabelTTF* getNameLabel() const { return m_labelName; }
    engine::LabelTTF* getDescriptionLabel() const { return m_labelDescription; }
    engine::LabelTTF* getPlayersQuotaLabel() const { return m_labelPlayersQuota; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~TourneyInfoPopup() override = default;

  private:
    void tapUnregister();

    engine::LabelTTF* m_labelName = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::LabelTTF* m_labelPlayersQuota = nullptr;
    engine::ControlButton* m_buttonUnregister = nullptr;
};

class TourneyInfoPopupLoader : public ZelvaroPopupLoader<TourneyInfoPopupLoader, TourneyInfoPopup> {};
