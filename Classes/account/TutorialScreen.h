#pragma once

#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
class Texture2D;
}  // namespace engine

/// "TutorialScreen.ccbi": four tutorial pictures paged with a previous and a next arrow. Pushed as
/// a scene of its own; the back button and the back key pop it. Main thread.
class TutorialScreen : public ZelvaroScreen,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner,
                       public engine::TextFieldDelegate {
  public:
    static constexpr int kTouchPriority = -2;
    static constexpr unsigned kPageCount = 4;
    static constexpr unsigned char kDimmedOpacity = 50;
    static constexpr float kBumpDuration = 0.25f;
    static constexpr float kBumpFactor = 1.1f;

    TutorialScreen();

    /// "tut_0<page>.png", or "tut_0<page>_en.png" when the device language is "en".
    static std::string localizedNameForPage(unsigned page);
    /// One page on (+1) or back (-1), staying within the four pages.
    void moveByPages(int step);
    unsigned getCurrentPage() const { return m_currentPage; }
    engine::Texture2D* getCurrentTexture() const { return m_currentTexture; }

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    bool handleTouchBeganForNode(engine::Touch*, engine::Node*) override { return false; }

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    /// Bumps and turns a tapped arrow; never claims the touch, so the scene's controls keep working.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ~TutorialScreen() override = default;

  private:
    void showArrowOpacities();
    void showPicture();

    unsigned m_currentPage = 1;
    engine::Texture2D* m_currentTexture = nullptr;  // held by the texture cache and the page sprite
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::ControlButton* m_buttonBack = nullptr;
    engine::Sprite* m_spritePrevious = nullptr;
    engine::Sprite* m_spriteNext = nullptr;
    engine::Sprite* m_spritePage = nullptr;
};

class TutorialScreenLoader : public ZelvaroScreenLoader<TutorialScreenLoader, TutorialScreen> {};
