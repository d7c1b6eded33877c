#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Sprite;
}
class BasePlayer;
class FlipCard;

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

  protected:
    ~PlayerVisualWrapperInterface() = default;
};
