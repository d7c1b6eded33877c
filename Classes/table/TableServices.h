#pragma once

#include <functional>

class RestCommunication;

/// What the table screen and its seat visuals take from outside that tests replace: the web-API
/// client their requests go to, and the clock of the background rule and the tourney's rebuy
/// period. Main thread.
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
};
