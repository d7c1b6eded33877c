#pragma once

#include <memory>

#include "records/RestStructDefinition.h"

/// The item one avatar-shop row shows; the row's own copy.
struct ConsumableItem {
    explicit ConsumableItem(const RestStructDefinition::ShopItem& source)
        : item(std::make_unique<RestStructDefinition::ShopItem>(source)) {}
    std::unique_ptr<RestStructDefinition::ShopItem> item;
};
