#pragma once

#include <cstdint>

class BasePlayer;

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

  protected:
    ~PlayerVisualWrapperInterface() = default;
};
