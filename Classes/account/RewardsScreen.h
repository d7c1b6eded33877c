#pragma once

#include <cstdint>
#include <memory>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
}  // namespace engine
class DynamicTableDataSourcePlayerReward;
class DynamicTableDelegatePlayerReward;
class RestStatusObject;

/// "RewardsScreen.ccbi": the player's rewards, one row each, under a headline counting the done
/// ones. Asks the web API for the rewards when it is read and rebuilds the list from the session's
/// reward list when its own request succeeds; a failed reply to it is asked again a second later
/// while the screen is on stage. Pushed as a scene of its own; back pops it. The screen itself
/// takes no touch: the list scrolls and the back button works. Main thread.
class RewardsScreen : public ZelvaroScreen,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::TextFieldDelegate {
  public:
    static constexpr const char* kRowFile = "TableViewCellPlayerReward.ccbi";
    static constexpr const char* kBackgroundFile = "user_interface_content_bg.png";
    static constexpr const char* kHeaderStripFile = "rewards_head_bg.png";
    static constexpr float kRetryDelay = 1.f;
    static constexpr int kHeaderStripZOrder = 2000;

    RewardsScreen();

    void receivedRESTRewards(RestStatusObject* result);
    /// Rows rebuilt from the session's list, the headline set, the list reloaded.
    void scheduledDataSourceReload(float dt = 0.f);

    QelTableView* getTableView() const { return m_tableView; }
    DynamicTableDataSourcePlayerReward* getDataSource() const { return m_dataSource; }
    engine::LabelTTF* getHeadline() const { return m_labelHeader; }

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return false; }
    bool handleTouchBeganForNode(engine::Touch*, engine::Node*) override { return false; }
    using ZelvaroScreen::handleTapOnCellOfTable;
    void handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) override {}

    void onEnter() override;
    void onExit() override;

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
    /// The list view leaves the scene graph before the delegate goes.
    ~RewardsScreen() override;

  private:
    void setupTable();
    void buildTableView();
    void addBackground();
    void addHeaderStrip();
    void setupLabels();
    void requestRewards();

    QelTableView* m_tableView = nullptr;                         // a child of the proxy
    DynamicTableDataSourcePlayerReward* m_dataSource = nullptr;  // owned by the list view
    std::unique_ptr<DynamicTableDelegatePlayerReward> m_delegate;
    std::uint64_t m_rewardsSerial = 0;

    engine::LabelTTF* m_labelAchievement = nullptr;
    engine::LabelTTF* m_labelReward = nullptr;
    engine::Sprite* m_spriteContentBg = nullptr;
    engine::LayerColor* m_proxyTableViewCell = nullptr;
    engine::ControlButton* m_buttonBack = nullptr;
    engine::LayerColor* m_proxyTableView = nullptr;
    engine::Sprite* m_spriteBgHead = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
};

class RewardsScreenLoader : public ZelvaroScreenLoader<RewardsScreenLoader, RewardsScreen> {};
