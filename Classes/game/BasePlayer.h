#pragma once

#include "game/Card.h"
#include "records/RestStructDefinition.h"

#include <cstdint>
#include <string>

/// One seat record of the table model. A seat is empty when its serial is 0; the local player is the
/// seat whose serial is the session's user id.
class BasePlayer {
  public:
    static constexpr std::uint32_t kNotInHand = 2;
    static constexpr std::uint32_t kActing = 5;
    static constexpr std::uint32_t kFolded = 6;
    static constexpr std::uint32_t kInHand = 7;

    explicit BasePlayer(std::uint32_t seat) : seatIndex(seat) {}
    virtual ~BasePlayer() = default;
    BasePlayer(const BasePlayer&) = delete;
    BasePlayer& operator=(const BasePlayer&) = delete;

    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual std::uint32_t getSerial() const { return m_serial; }
    virtual void setSerial(std::uint32_t serial) { m_serial = serial; }

    bool getIsDealer() const { return m_isDealer; }
    void setIsDealer(bool isDealer) { m_isDealer = isDealer; }
    /// Seated, and the session's user.
    bool isLocalPlayer() const;

    std::uint32_t chipBalance = 0;
    cards::Card cardLeft = cards::kFaceDown;
    cards::Card cardRight = cards::kFaceDown;
    std::uint32_t bet = 0;
    std::uint32_t money = 0;
    std::uint32_t handStatus = 0;
    bool onTurn = false;
    bool boughtIn = false;
    const std::uint32_t seatIndex;
    bool outOfHand = true;
    bool potMoveEnabled = false;
    RestStructDefinition::UserStats stats;
    RestStructDefinition::User user;

  private:
    std::string m_name;
    std::uint32_t m_serial = 0;
    bool m_isDealer = false;
};
