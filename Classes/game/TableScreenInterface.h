#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class Node;
}
class GameEventHandler;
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

  protected:
    ~TableScreenInterface() = default;
};
