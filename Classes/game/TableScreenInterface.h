#pragma once

#include <cstdint>
#include <map>

namespace engine {
class Node;
}
class GameEventHandler;
class PlayerVisualWrapperInterface;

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

  protected:
    ~TableScreenInterface() = default;
};
