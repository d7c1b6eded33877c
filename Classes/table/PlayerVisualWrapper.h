#pragma once

#include <cstdint>
#include <string>

#include "controls/CCBProxySpriteDelegate.h"
#include "engine/Node.h"
#include "game/PlayerVisualWrapperInterface.h"

namespace engine {
class LabelTTF;
class ProgressTimer;
class Sprite;
}  // namespace engine
namespace qelkit {
class TTFLabelAuto;
}
class BasePlayer;
class CCBProxySprite;
class ChatBubble;
class FlipCard;
class PlayerVisualWrapperDelegate;
class RestImage;
class RestImageDelegate;
class RestUser;
class RestUserStats;

/// What one seat of the table looks like: it points at the seat's nodes of the table scene (avatar
/// box, picture, name, chips and bet labels, card places, mini cards, gift and dealer sprites),
/// adds what the scene has not (sit-here and invite banners, highlight frame, tap areas, chat
/// bubble), shows one seat record of the table model, fetches the seated user's name, picture and
/// statistics, and rewrites its labels once per frame when something changed. An engine node that
/// is never added to the scene; the table screen owns it. Main thread.
class PlayerVisualWrapper : public engine::Node,
                            public CCBProxySpriteDelegate,
                            public PlayerVisualWrapperInterface {
  public:
    enum SeatDisplay {
        SeatDisplayEmpty = 0,
        SeatDisplayAvatar = 1,
        SeatDisplayInvite = 2,
        SeatDisplaySitHere = 3,
        SeatDisplayNone = 4,
    };
    enum Dirty : std::uint8_t {
        DirtyChips = 1,
        DirtyBet = 2,
        DirtyName = 4,
        DirtyChat = 8,
        DirtyMiniCards = 16
    };
    static constexpr int kAvatarTapPriority = -1022;
    static constexpr int kGiftTapPriority = -1023;
    /// Names longer than this many bytes are cut.
    static constexpr std::size_t kNameLimit = 10;

    /// A new visual (pending release) over the seat's scene nodes; the picture's placeholder is
    /// replaced by `picture`. The proxy delegate is not kept: the visual takes its tap areas' taps.
    [[nodiscard]] static PlayerVisualWrapper* playerWith(
        engine::Sprite* avatarBox, engine::Sprite* boxHighlight, RestImage* picture,
        engine::LabelTTF* nameLabel, engine::LabelTTF* chipsLabel, engine::LabelTTF* betLabel,
        engine::Sprite* giftSprite, engine::Sprite* cardLeft, engine::Sprite* cardRight,
        engine::Sprite* cardLeftMini, engine::Sprite* cardRightMini, engine::Sprite* dealerSprite,
        std::uint8_t key, PlayerVisualWrapperDelegate* delegate, CCBProxySpriteDelegate* proxyDelegate,
        engine::Sprite* boosterXP, engine::Sprite* boosterChips);

    qelkit::TTFLabelAuto* getLabelName() const override { return m_labelName; }
    engine::LabelTTF* getLabelChips() const override { return m_labelChips; }
    engine::LabelTTF* getLabelBet() const override { return m_labelBet; }
    engine::Node* getContainerBet() const override { return m_containerBet; }
    engine::Sprite* getSpriteGift() const override { return m_spriteGift; }
    void setSpriteGift(engine::Sprite* sprite) override { m_spriteGift = sprite; }
    engine::Sprite* getSpriteCardLeft() const override { return m_cardLeft; }
    engine::Sprite* getSpriteCardRight() const override { return m_cardRight; }
    engine::Sprite* getSpriteCardLeftMini() const override { return m_cardLeftMini; }
    engine::Sprite* getSpriteCardRightMini() const override { return m_cardRightMini; }
    engine::Sprite* getSpriteAvatarBox() const override { return m_avatarBox; }
    engine::Sprite* getSpriteDealerButton() const override { return m_dealerSprite; }
    engine::Sprite* getSpriteAvatarBoxHighlight() const override { return m_boxHighlight; }
    void setSpriteAvatarBoxHighlight(engine::Sprite* sprite) override { m_boxHighlight = sprite; }
    RestImage* getRestImageAvatar() const override { return m_picture; }
    engine::Sprite* getInvitePlayerSprite() const override { return m_inviteBanner; }
    engine::Sprite* getSitHereSprite() const override { return m_sitHereBanner; }
    engine::Sprite* getHighlight() const override { return m_highlight; }
    void setHighlight(engine::Sprite* sprite) override;
    engine::ProgressTimer* getHighlightTimer() const override { return m_highlightTimer; }
    void setHighlightTimer(engine::ProgressTimer* timer) override { m_highlightTimer = timer; }
    engine::Sprite* getboosterXP() const override { return m_boosterXP; }
    void setboosterXP(engine::Sprite* sprite) override { m_boosterXP = sprite; }
    engine::Sprite* getboosterChips() const override { return m_boosterChips; }
    void setboosterChips(engine::Sprite* sprite) override { m_boosterChips = sprite; }
    std::uint32_t getId() const override { return m_id; }
    FlipCard* getFlipCardLeft() const override { return m_flipCardLeft; }
    void setFlipCardLeft(FlipCard* card) override { m_flipCardLeft = card; }
    FlipCard* getFlipCardRight() const override { return m_flipCardRight; }
    void setFlipCardRight(FlipCard* card) override { m_flipCardRight = card; }
    engine::Sprite* getCardLeftMini() const override { return m_dealtLeft; }
    void setCardLeftMini(engine::Sprite* sprite) override { m_dealtLeft = sprite; }
    engine::Sprite* getCardRightMini() const override { return m_dealtRight; }
    void setCardRightMini(engine::Sprite* sprite) override { m_dealtRight = sprite; }
    ChatBubble* getChatBubble() const override { return m_chatBubble; }
    void setChatBubble(ChatBubble* bubble) override { m_chatBubble = bubble; }
    bool getShowWinner() const override { return m_showWinner; }
    void setShowWinner(bool winner) override { m_showWinner = winner; }
    /// The per-frame refresh of what changed.
    void scheduledUpdate() override;
    BasePlayer* getBasePlayer() const override { return m_player; }

    // The seam of the game logic
    BasePlayer* getPlayer() const override { return m_player; }
    /// Links the record; with `refresh` the visual redraws from it, loading the picture with
    /// `loadPicture`.
    void setBasePlayer(BasePlayer* player, bool refresh, bool loadPicture) override;
    void setPlayerSerial(std::uint32_t serial) override;
    void updateVisual() override;
    void updateImage() override { updateData(false); }
    void removeFlipCards() override;
    void showCards() override { m_dirty |= DirtyMiniCards; }
    void setMoney(std::uint64_t money) override;
    void setBet(std::uint64_t bet) override;
    void setDealerSpriteVisible(bool visible) override;
    void cleanBoosters() override;
    void stopAvatarActions() override;
    std::uint64_t getMoneyValue() const override { return m_moneyValue; }
    void setMoneyValue(std::uint64_t money) override { m_moneyValue = money; }

    void updateBoosters() override;
    void handleTapOnCCCBProxySprite(CCBProxySprite* proxy, engine::Touch* touch) override;

    void updateData(bool loadPicture) override;
    void setDisplayOption(int value) override;
    void setName(const std::string& text) override;
    void showChatMessage(const std::string& text) override;
    void setCardsVisible(bool visible) override;
    void removeHighlight() override;
    void buttonPushedForDetails();
    void buttonPushedForGift();
    /// Where the chat bubble goes, in world coordinates: the avatar box's corner away from the
    /// screen's centre, moved so that the bubble stays inside the chat layer.
    engine::Point getChatBubblePosition(ChatBubble* bubble) const override;
    void handleFetchUser(RestUser* reply);
    void handleFetchStats(RestUserStats* reply);

    /// The table's chat layer, where the bubbles go.
    void setChatLayer(engine::Node* layer) { m_chatLayer = layer; }
    std::uint8_t getKey() const { return m_key; }
    const std::string& getShownName() const { return m_name; }
    std::uint8_t getDirtyFlags() const { return m_dirty; }
    CCBProxySprite* getAvatarTapArea() const { return m_avatarTap; }
    CCBProxySprite* getGiftTapArea() const { return m_giftTap; }
    /// The web-API reply observations and the per-frame refresh end; the screen calls it before
    /// it lets the visual go.
    void stopUpdates();

    PlayerVisualWrapper() = default;

  protected:
    ~PlayerVisualWrapper() override;

  private:
    void buildNameLabel(engine::LabelTTF* nameLabel);
    void buildPicture();
    engine::Sprite* buildBanner(const char* file, const char* key, int zOrder);
    void buildTapAreas();
    void showOccupied(bool occupied);
    void requestUserRecords(std::uint32_t serial);
    void refreshChat();
    void refreshMiniCards();

    // Scene nodes, not owned
    engine::Sprite* m_avatarBox = nullptr;
    engine::Sprite* m_boxHighlight = nullptr;
    qelkit::TTFLabelAuto* m_labelName = nullptr;
    engine::LabelTTF* m_labelChips = nullptr;
    engine::LabelTTF* m_labelBet = nullptr;
    engine::Node* m_containerBet = nullptr;
    engine::Sprite* m_spriteGift = nullptr;
    engine::Sprite* m_cardLeft = nullptr;
    engine::Sprite* m_cardRight = nullptr;
    engine::Sprite* m_cardLeftMini = nullptr;
    engine::Sprite* m_cardRightMini = nullptr;
    engine::Sprite* m_dealerSprite = nullptr;
    engine::Sprite* m_boosterXP = nullptr;
    engine::Sprite* m_boosterChips = nullptr;
    engine::Node* m_chatLayer = nullptr;
    // Added nodes
    RestImage* m_picture = nullptr;         // one reference
    engine::Sprite* m_highlight = nullptr;  // one reference
    engine::Sprite* m_sitHereBanner = nullptr;
    engine::Sprite* m_inviteBanner = nullptr;
    CCBProxySprite* m_avatarTap = nullptr;
    CCBProxySprite* m_giftTap = nullptr;
    engine::ProgressTimer* m_highlightTimer = nullptr;
    FlipCard* m_flipCardLeft = nullptr;
    FlipCard* m_flipCardRight = nullptr;
    engine::Sprite* m_dealtLeft = nullptr;
    engine::Sprite* m_dealtRight = nullptr;
    ChatBubble* m_chatBubble = nullptr;

    std::uint8_t m_key = 0;
    std::uint32_t m_id = 0;
    PlayerVisualWrapperDelegate* m_delegate = nullptr;
    BasePlayer* m_player = nullptr;
    bool m_showWinner = false;
    std::uint8_t m_dirty = 0;
    std::uint32_t m_money = 0;
    std::uint32_t m_bet = 0;
    std::uint64_t m_moneyValue = 0;
    std::string m_name;
    std::string m_chatLine;
};
