#pragma once

#include <map>
#include <memory>
#include <string>

#include "records/RestStructDefinition.h"
#include "shop/ConsumableItemSubCategory.h"

/// One level-1 category of the shop with its sub-categories by level-2 name (byte order). The
/// cache owns it; it owns its sub-categories.
struct ConsumableCategory {
    RestStructDefinition::ShopCategory category;
    std::map<std::string, std::unique_ptr<ConsumableItemSubCategory>> subCategories;
};
