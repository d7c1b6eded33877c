#pragma once

#include "records/RestStructDefinition.h"

/// One sub-category of the shop: one (level-1, level-2) pair. Its category's id fetches the items.
struct ConsumableItemSubCategory {
    RestStructDefinition::ShopCategory category;
};
