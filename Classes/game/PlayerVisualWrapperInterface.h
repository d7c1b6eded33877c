#pragma once

#include <cstdint>
#include <string>

namespace engine {
class LabelTTF;
class Node;
class ProgressTimer;
class Sprite;
struct Point;
}  // namespace engine
namespace qelkit {
class TTFLabelAuto;
}
class BasePlayer;
class ChatBubble;
class FlipCard;
class RestImage;

/// What the game logic asks of a seat's visual on the table screen. The table screen's seat visual
/// implements it; the game layer cannot include the table layer.
class PlayerVisualWrapperInterface {
  public:
    /// The seat record the visual shows; null while it is linked to none.
    virtual BasePlayer* getPlayer() const = 0;
    virtual void setMoney(std::uint64_t money) = 0;
    virtual void setBet(std::uint64_t bet) = 0;
    /// The dealer-button sprite of the seat itself (the moving button is the animation manager's).
    virtual void setDealerSpriteVisible(bool visible) = 0;
    virtual void cleanBoosters() = 0;
    /// Links the visual to a record; the flags redraw its picture and its texts.
    virtual void setBasePlayer(BasePlayer* player, bool updateImage, bool updateTexts) = 0;
    /// The serial the visual shows and asks the user record of; 0 empties it.
    virtual void setPlayerSerial(std::uint32_t serial) = 0;
    virtual void updateVisual() = 0;
    virtual void updateImage() = 0;
    virtual void removeFlipCards() = 0;
    /// Shows the record's hole cards face up.
    virtual void showCards() = 0;
    /// Stops every action on the avatar box and on its highlight.
    virtual void stopAvatarActions() = 0;
    /// The chips the visual shows, which it counts up or down to.
    virtual std::uint64_t getMoneyValue() const = 0;
    virtual void setMoneyValue(std::uint64_t money) = 0;
    /// The name to show (an action word in place of the player's name); a winner shows "_winner_".
    virtual void setName(const std::string& text) = 0;
    virtual bool getShowWinner() const = 0;
    virtual void setShowWinner(bool showWinner) = 0;
    /// The small face-down cards of a player in the hand; null when the seat has none.
    virtual engine::Sprite* getSpriteCardLeftMini() const = 0;
    virtual engine::Sprite* getSpriteCardRightMini() const = 0;
    /// The two cards shown face up at the seat; null when none.
    virtual FlipCard* getFlipCardLeft() const = 0;
    virtual FlipCard* getFlipCardRight() const = 0;

    // The seat's nodes and the state the animations read and write.
    virtual qelkit::TTFLabelAuto* getLabelName() const = 0;
    virtual engine::LabelTTF* getLabelChips() const = 0;
    virtual engine::LabelTTF* getLabelBet() const = 0;
    /// The bet label's parent, moved and faded as a whole.
    virtual engine::Node* getContainerBet() const = 0;
    virtual engine::Sprite* getSpriteGift() const = 0;
    virtual void setSpriteGift(engine::Sprite* sprite) = 0;
    /// Where the face-up cards lie.
    virtual engine::Sprite* getSpriteCardLeft() const = 0;
    virtual engine::Sprite* getSpriteCardRight() const = 0;
    /// The seat's frame: parent of the picture, the banners, the highlight frame and the tap area.
    virtual engine::Sprite* getSpriteAvatarBox() const = 0;
    virtual engine::Sprite* getSpriteDealerButton() const = 0;
    virtual engine::Sprite* getSpriteAvatarBoxHighlight() const = 0;
    virtual void setSpriteAvatarBoxHighlight(engine::Sprite* sprite) = 0;
    virtual RestImage* getRestImageAvatar() const = 0;
    virtual engine::Sprite* getInvitePlayerSprite() const = 0;
    virtual engine::Sprite* getSitHereSprite() const = 0;
    /// The highlight frame (one reference held).
    virtual engine::Sprite* getHighlight() const = 0;
    virtual void setHighlight(engine::Sprite* sprite) = 0;
    /// The turn countdown ring while one runs.
    virtual engine::ProgressTimer* getHighlightTimer() const = 0;
    virtual void setHighlightTimer(engine::ProgressTimer* timer) = 0;
    /// Only the user's seat (key 0) has boosters; null elsewhere.
    virtual engine::Sprite* getboosterXP() const = 0;
    virtual void setboosterXP(engine::Sprite* sprite) = 0;
    virtual engine::Sprite* getboosterChips() const = 0;
    virtual void setboosterChips(engine::Sprite* sprite) = 0;
    /// The seat key, or the seated user's id once the user's record arrived.
    virtual std::uint32_t getId() const = 0;
    virtual void setFlipCardLeft(FlipCard* card) = 0;
    virtual void setFlipCardRight(FlipCard* card) = 0;
    /// The dealt cards the animations keep.
    virtual engine::Sprite* getCardLeftMini() const = 0;
    virtual void setCardLeftMini(engine::Sprite* sprite) = 0;
    virtual engine::Sprite* getCardRightMini() const = 0;
    virtual void setCardRightMini(engine::Sprite* sprite) = 0;
    virtual ChatBubble* getChatBubble() const = 0;
    virtual void setChatBubble(ChatBubble* bubble) = 0;
    /// The per-frame refresh of what changed.
    virtual void scheduledUpdate() = 0;
    virtual BasePlayer* getBasePlayer() const = 0;
    virtual void updateBoosters() = 0;

    // Plain operations
    /// Redraws from the linked record; loads the picture when asked.
    virtual void updateData(bool loadPicture) = 0;
    /// What the avatar box shows: 0 empty, 1 picture, 2 invite, 3 sit here, 4 none.
    virtual void setDisplayOption(int value) = 0;
    virtual void showChatMessage(const std::string& text) = 0;
    /// The two card places and the two mini cards.
    virtual void setCardsVisible(bool visible) = 0;
    virtual void removeHighlight() = 0;
    /// Where the chat bubble goes, in world coordinates.
    virtual engine::Point getChatBubblePosition(ChatBubble* bubble) const = 0;

  protected:
    ~PlayerVisualWrapperInterface() = default;
};
