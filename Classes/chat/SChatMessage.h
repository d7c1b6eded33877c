#pragma once

#include <string>

class BasePlayer;

/// One entry of the table's chat history.
struct SChatMessage {
    /// The seated player who wrote the line; not owned, null when the writer is not seated.
    BasePlayer* player = nullptr;
    /// The player's name when the line arrived.
    std::string name;
    /// The line without trailing line feeds.
    std::string text;
};
