#pragma once

#include <memory>

#include "engine/InstantActions.h"
#include "rest/RestDelivery.h"

class RestNotificationCenter;

/// The call action that runs one delivery step on the main thread. Made on the web-API worker with
/// its birth reference only (nothing is autoreleased off the main thread); the call keeps the centre
/// alive until it has run.
class RestDeliveryCall : public engine::CallFunc {
  public:
    /// A new call whose birth reference the caller owns.
    static RestDeliveryCall* create(RestNotificationCenter* center, RestDelivery delivery);

  protected:
    ~RestDeliveryCall() override = default;
    void execute() override;

  private:
    RestDeliveryCall() = default;

    std::unique_ptr<RestDelivery> m_delivery;
};
