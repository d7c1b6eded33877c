#pragma once

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/Ref.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
namespace qelkit {
class TTFLabelAuto;
}
class QelCCControlProgressBar;
#include "rest/RestImage.h"

/// The lobby's strip of the logged-in player: avatar, name, level name, experience and the bar
/// towards the next level, all from the session values. It only displays: its touch handler never
/// claims a touch, so taps reach the lobby, which tests them against the background sprite.
class PlayerProfileShort : public ZelvaroScreen,
                           public engine::MemberVariableAssigner,
                           public engine::SelectorResolver {
  public:
    static constexpr const char* kSceneFile = "PlayerProfileShort.ccbi";
    static constexpr int kTouchPriority = -8;
    static constexpr const char* kFont = "Open Sans Bold.ttf";
    static constexpr float kDefaultFontSize = 12.f;
    static constexpr float kMinFontSize = 4.f;

    bool init() override;

    /// Name, level name, experience and bar from the session values; the bar is set only when its
    /// value changes and only to a finite percentage.
    void updateBySessionValues();
    /// Asks for the own avatar thumbnail again.
    void updateAvatarImage();

    engine::Sprite* getSpriteBG() const { return m_spriteBg; }
    void setSpriteBG(engine::Sprite* sprite) { m_spriteBg = sprite; }
    qelkit::TTFLabelAuto* getNameLabel() const { return m_nameAuto; }
    qelkit::TTFLabelAuto* getExperienceLabel() const { return m_experienceAuto; }
    engine::LabelTTF* getRankLabel() const { return m_labelRank; }
    QelCCControlProgressBar* getExperienceBar() const { return m_bar; }
    RestImage* getAvatarImage() const { return m_avatar.get(); }
    /// How often the bar was given a new value.
    int getBarUpdates() const { return m_barUpdates; }

    bool handleRestImageLoaded(RestImage* image) override;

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
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~PlayerProfileShort() override;

  private:
    void placeExperienceBar();
    void placeAvatar();
    qelkit::TTFLabelAuto* replaceWithAutoLabel(engine::LabelTTF* label);

    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelName = nullptr;
    engine::LabelTTF* m_labelRank = nullptr;
    engine::LabelTTF* m_labelExperience = nullptr;
    engine::Node* m_barProxy = nullptr;
    engine::Sprite* m_avatarProxy = nullptr;
    engine::Sprite* m_avatarOverlay = nullptr;
    qelkit::TTFLabelAuto* m_nameAuto = nullptr;
    qelkit::TTFLabelAuto* m_experienceAuto = nullptr;
    engine::RefPtr<RestImage> m_avatar;
    QelCCControlProgressBar* m_bar = nullptr;
    int m_barUpdates = 0;
};

class PlayerProfileShortLoader : public ZelvaroTableCellLoader<PlayerProfileShortLoader, PlayerProfileShort> {
};
