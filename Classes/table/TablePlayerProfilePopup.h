#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "records/RestStructDefinition.h"
#include "rest/RestImage.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"
#include "table/TableBuyInPopup.h"
#include "table/TableBuyInPopupDelegate.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
namespace qelkit {
class TTFLabelAuto;
}
class RestStatusObject;
class RestUser;
class RestUserStats;
class TablePlayerProfilePopupDelegate;

/// "TablePlayerProfilePopup.ccbi": the profile of a player seated at the table. The table screen
/// fills it at once from the seat's records; the popup then asks the web API for both records
/// afresh and tells its delegate once the statistics are shown. On another player it offers
/// friendship, chips (through the stake popup's send-chips kind) and an abuse report. Main thread.
class TablePlayerProfilePopup : public ZelvaroPopup,
                                public TableBuyInPopupDelegate,
                                public engine::MemberVariableAssigner,
                                public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -13004;
    static constexpr float kRetrySeconds = 1.f;
    /// How the abuse popup read from "ReportAbusePopup.ccbi" is told whom it reports; the abuse
    /// popup's layer installs it. Without one the popup is only added.
    using AbuseReportSetup = std::function<void(engine::Node* popup, const RestStructDefinition::User& user)>;
    static void setAbuseReportSetup(AbuseReportSetup setup);

    TablePlayerProfilePopup() : ZelvaroPopup(popupType::PlayerProfile) {
        setScreenName("TablePlayerProfilePopup");
    }
    static TablePlayerProfilePopup* create();
    bool init() override;

    virtual int getPlayerSerial() const { return m_playerSerial; }
    /// The first request for the player's record goes out once the serial is set.
    virtual void setPlayerSerial(int serial);
    virtual TablePlayerProfilePopupDelegate* getTablePlayerProfilePopupDelegate() const { return m_delegate; }
    virtual void setTablePlayerProfilePopupDelegate(TablePlayerProfilePopupDelegate* delegate) {
        m_delegate = delegate;
    }
    void handleMainButtonTappedWithSliderValue(float amount) override;

    void setUser(RestStructDefinition::User user);
    const RestStructDefinition::User& getUser() const { return m_user; }
    void setUserStats(RestStructDefinition::UserStats stats);
    /// Empties the statistics and asks for the player's record.
    void load();
    void handleFetchUser(RestUser* reply);
    void handleFetchStats(RestUserStats* reply);
    void receivedRequestFriend(RestStatusObject* reply);
    void handleSendChipsResponse(RestStatusObject* reply);
    void setupAvatarImage(int userId);
    void setupBestHand(const RestStructDefinition::BestHand& hand);
    void setBestHandCard(engine::Sprite* sprite, const std::string& code);
    void setupButtons();

    /// The stake popup opened last for sending chips, while it is still this popup's child.
    TableBuyInPopup* getStakePopup() const;
    RestImage* getPicture() const { return m_picture.get(); }

    bool handleRestImageLoaded(RestImage* image) override;
    bool handleTouchBeganForNode(engine::Touch*, engine::Node*) override { return false; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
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
    ~TablePlayerProfilePopup() override;

  private:
    bool isOwnSeat() const;
    void requestUser();
    void requestStats();
    void showReplyMessage(const std::string& message);
    void replaceXpLabel();

    int m_playerSerial = 0;
    TablePlayerProfilePopupDelegate* m_delegate = nullptr;
    qelkit::TTFLabelAuto* m_xpLabel = nullptr;
    engine::RefPtr<RestImage> m_picture;
    engine::RefPtr<TableBuyInPopup> m_stakePopup;
    RestStructDefinition::User m_user;
    std::uint64_t m_userRequest = 0;
    std::uint64_t m_statsRequest = 0;
    bool m_built = false;
    bool m_firstRequestSent = false;

    engine::Sprite* m_closeSprite = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_proxyAvatar = nullptr;
    engine::Sprite* m_cards[5] = {};
    engine::LabelTTF* m_labelName = nullptr;
    engine::LabelTTF* m_labelStatus = nullptr;
    engine::LabelTTF* m_labelStats = nullptr;
    engine::LabelTTF* m_labelXpValue = nullptr;
    engine::LabelTTF* m_labelRankValue = nullptr;
    engine::LabelTTF* m_labelChipsValue = nullptr;
    engine::LabelTTF* m_labelGoldValue = nullptr;
    engine::LabelTTF* m_labelFriendsValue = nullptr;
    engine::LabelTTF* m_labelAchievementsValue = nullptr;
    engine::LabelTTF* m_labelPlayedValue = nullptr;
    engine::LabelTTF* m_labelWonValue = nullptr;
    engine::LabelTTF* m_labelBiggestPotValue = nullptr;
    engine::LabelTTF* m_labelMaxChipsValue = nullptr;
    engine::LabelTTF* m_captions[11] = {};
    engine::Sprite* m_spriteAddFriends = nullptr;
    engine::Sprite* m_spriteGiftChips = nullptr;
    engine::Sprite* m_spriteReportAbuse = nullptr;
    engine::LabelTTF* m_labelAddFriend = nullptr;
};

class TablePlayerProfilePopupLoader
    : public ZelvaroPopupLoader<TablePlayerProfilePopupLoader, TablePlayerProfilePopup> {};
