#pragma once

#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "rest/RestImage.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
class MessageBoxPopupDialogDelegate;
class XMPPJoinMesMessage;
class XMPPRewardMessage;

/// The kinds of the table message banner.
namespace TableMessageKind {
using type = int;
constexpr type Reward = 0;
constexpr type JoinMe = 1;
constexpr type TourneyStart = 2;
}  // namespace TableMessageKind

/// "TableMessageScreen.ccbi": a banner that drops in from the top edge, stays five seconds and
/// slides out: an invitation to another player's table (after the inviter's picture answered), a
/// tourney's start notice, or a reward (reported to the platform, never shown). A node of the
/// screen it is added to, not a popup: it never becomes current and is not in the popup list.
/// Main thread.
class TableMessageScreen : public ZelvaroScreen,
                           public engine::MemberVariableAssigner,
                           public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -20002;
    static constexpr float kShownSeconds = 5.f;
    static constexpr float kSlideSeconds = 1.f;

    TableMessageScreen() { setScreenName("TableMessageScreen"); }
    bool init() override;

    virtual MessageBoxPopupDialogDelegate* getMessageBoxPopupDialogDelegate() const {
        return m_dialogDelegate;
    }
    virtual void setMessageBoxPopupDialogDelegate(MessageBoxPopupDialogDelegate* delegate) {
        m_dialogDelegate = delegate;
    }

    void initWithJoinMeMessage(XMPPJoinMesMessage* message);
    void initWithTourneyStart(int tourneyId, const char* title, const char* headline);
    void initWithAchievement(XMPPRewardMessage* message);
    void animateIn();
    void animateOut();
    void animOut(engine::Node* node);
    void removeSelf();

    bool handleRestImageLoaded(RestImage* image) override;
    void handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) override;

    TableMessageKind::type getKind() const { return m_kind; }
    bool isShown() const { return m_shown; }
    int getGameId() const { return m_gameId; }
    RestImage* getPicture() const { return m_picture.get(); }

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch*, engine::Event*) override {}
    void ccTouchEnded(engine::Touch*, engine::Event*) override {}

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ~TableMessageScreen() override;

  private:
    /// The background just above the top edge.
    void placeAboveTop();
    float backgroundHeight() const;

    MessageBoxPopupDialogDelegate* m_dialogDelegate = nullptr;
    TableMessageKind::type m_kind = TableMessageKind::Reward;
    int m_gameId = -1;
    int m_inviterId = 0;
    int m_tourneyId = 0;
    std::string m_inviterName;
    engine::RefPtr<RestImage> m_picture;
    bool m_shown = false;

    engine::Sprite* m_spriteBackground = nullptr;
    engine::Sprite* m_spriteProxyAchievement = nullptr;
    engine::Sprite* m_spriteRewardsBox = nullptr;
    engine::Sprite* m_spriteToTourney = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::LabelTTF* m_labelAchievementTitle = nullptr;
    engine::LabelTTF* m_labelHeadline = nullptr;
    engine::LabelTTF* m_labelChipsAdded = nullptr;
    engine::LabelTTF* m_labelXPAdded = nullptr;
};

class TableMessageScreenLoader : public ZelvaroScreenLoader<TableMessageScreenLoader, TableMessageScreen> {};
