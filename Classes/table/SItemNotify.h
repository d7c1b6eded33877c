#pragma once

#include "records/RestStructDefinition.h"

#include <cstdint>

class RestImage;

/// A gift to be shown at the table.
struct SItemNotify {
    std::uint32_t sender = 0;
    /// -1 for every seat.
    std::int32_t recipient = -1;
    int itemId = 0;
    bool toAll = false;
    /// The gift's picture while it loads (the animations set it); not owned.
    RestImage* picture = nullptr;
    RestStructDefinition::ShopItem item;
};
