#pragma once

#include <functional>

#include "records/RestStructDefinition.h"

class RestCommunication;

/// What the table screen and its seat visuals take from outside that tests replace: the web-API
/// client their requests go to, the clock of the background rule and the tourney's rebuy period,
/// and the lookup of table gifts by id (the shop model's, installed from above). Main thread.
class TableServices {
  public:
    /// The shared web-API client unless another was set.
    static RestCommunication& rest();
    /// Null restores the shared client. Not owned.
    static void setRestCommunication(RestCommunication* rest);

    /// The wall-clock time in seconds since the epoch.
    static double now();
    /// Null restores the system clock.
    static void setClock(std::function<double()> clock);

    using TableGiftLookup = std::function<RestStructDefinition::ShopItem(int id)>;
    /// The table gift with that id; the empty item when it is unknown or no lookup is installed.
    static RestStructDefinition::ShopItem tableGiftWithId(int id);
    /// Null removes the lookup.
    static void setTableGiftLookup(TableGiftLookup lookup);
};
