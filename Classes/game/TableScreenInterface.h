#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class Layer;
class LabelTTF;
class Node;
class Sprite;
}  // namespace engine
class FlipCard;
class GameEventHandler;
class TableButton;
class PlayerVisualWrapperInterface;
class TableScreenAnimationManagerInterface;

/// What the game logic asks of the table screen. The table screen implements it next to the screen
/// base; `Table::getTableScreen` finds it on the current screen.
class TableScreenInterface {
  public:
    /// The seat visuals by key (0..8).
    virtual const std::map<int, PlayerVisualWrapperInterface*>& getPlayerVisuals() const = 0;
    /// The sum of the bets of all nine seats, as the screen shows it.
    virtual void setBetsTotal(std::uint64_t total) = 0;
    /// The screen as an engine node: one-shot calls are scheduled on it, so its shutdown ends them.
    virtual engine::Node* getScreenNode() = 0;
    virtual void setChatEnabled(bool enabled) = 0;
    virtual void setKeepPlayingButtonVisible(bool visible) = 0;
    virtual void showTableAddChipsPopup() = 0;
    virtual void showBuyChipsAndGoldPopup() = 0;
    virtual void showWaitForNextHandPopup() = 0;
    virtual void hideWaitForNextHandPopup() = 0;
    virtual void updateHandID(std::uint32_t handId) = 0;
    virtual void setPotVisibility(bool visible) = 0;
    /// The rebuy button's sprite; may be null.
    virtual engine::Node* getSprite_rebuy() = 0;
    /// A new action-buttons listener whose one reference passes to the caller; may be null.
    virtual GameEventHandler* createTableButtonsStateEventHandler() = 0;
    /// A new animation manager for this screen whose one reference passes to the caller; may be null.
    virtual TableScreenAnimationManagerInterface* createAnimationManager() = 0;

    /// The info line under the table (the user's current hand); written on the next frame.
    virtual void setDynamicText(const std::string& text) = 0;
    /// The pot label shows the table model's pot.
    virtual void updatePot() = 0;
    /// No side pots counted and none shown.
    virtual void resetSidePots() = 0;
    /// Folds the raise panel in when it is out.
    virtual void cancelRaiseSlider() = 0;
    /// Dims the face-up cards of every occupied seat and the board cards at once.
    virtual void fadeOutCards() = 0;

    /// The seat visual with that key; null outside 0..8.
    virtual PlayerVisualWrapperInterface* getPlayerAtSeat(std::uint8_t key) const = 0;
    /// The amount of the next pot won; the first two show as side pots once a second exists.
    virtual void setNextSidePotValue(std::uint64_t amount) = 0;

    // The action buttons: kinds `playerButtonType` 0..4, looks `playerButtonVisualState`.
    /// Null for another kind.
    virtual TableButton* getTableButton(int kind) const = 0;
    /// The look, applied on the next frame.
    virtual void setTableButtonVisualState(int kind, int state) = 0;
    /// Whether the auto-action of kind 0..3 is offered and pre-selected.
    virtual bool getTableAutoButtonChecked(int kind) const = 0;
    /// All five inactive on the next frame.
    virtual void requestDisableTableButtons() = 0;

    // The scene's nodes
    virtual engine::Sprite* getSpriteDealerButton() const = 0;
    virtual engine::LabelTTF* getLabel_pot() const = 0;
    virtual void setLabel_pot(engine::LabelTTF* label) = 0;
    virtual engine::LabelTTF* getLabel_side_pot_one() const = 0;
    virtual void setLabel_side_pot_one(engine::LabelTTF* label) = 0;
    virtual engine::LabelTTF* getLabel_side_pot_two() const = 0;
    virtual void setLabel_side_pot_two(engine::LabelTTF* label) = 0;
    virtual engine::Sprite* getSprite_side_pot_one() const = 0;
    virtual void setSprite_side_pot_one(engine::Sprite* sprite) = 0;
    virtual engine::Sprite* getSprite_side_pot_two() const = 0;
    virtual void setSprite_side_pot_two(engine::Sprite* sprite) = 0;
    /// The places of the five board cards.
    virtual engine::Sprite* getSprite_commuity_card_1() const = 0;
    virtual engine::Sprite* getSprite_commuity_card_2() const = 0;
    virtual engine::Sprite* getSprite_commuity_card_3() const = 0;
    virtual engine::Sprite* getSprite_commuity_card_4() const = 0;
    virtual engine::Sprite* getSprite_commuity_card_5() const = 0;
    /// The board cards shown; null until dealt.
    virtual FlipCard* getFlipCardCommunity1() const = 0;
    virtual void setFlipCardCommunity1(FlipCard* card) = 0;
    virtual FlipCard* getFlipCardCommunity2() const = 0;
    virtual void setFlipCardCommunity2(FlipCard* card) = 0;
    virtual FlipCard* getFlipCardCommunity3() const = 0;
    virtual void setFlipCardCommunity3(FlipCard* card) = 0;
    virtual FlipCard* getFlipCardCommunity4() const = 0;
    virtual void setFlipCardCommunity4(FlipCard* card) = 0;
    virtual FlipCard* getFlipCardCommunity5() const = 0;
    virtual void setFlipCardCommunity5(FlipCard* card) = 0;
    /// Where the chat bubbles go; at the origin, screen-sized.
    virtual engine::Layer* getChatLayer() const = 0;
    /// Where the animated cards, chips and gifts go; at the origin, unscaled, screen-sized.
    virtual engine::Layer* getAnimationLayer() const = 0;

  protected:
    ~TableScreenInterface() = default;
};
