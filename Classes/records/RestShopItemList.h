#pragma once

#include <vector>

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// A list of shop items (a category's items or the equipped items); no error record.
class RestShopItemList : public RestResult {
  public:
    REST_RESULT_CREATE(RestShopItemList)

    bool success = false;
    std::vector<RestStructDefinition::ShopItem> items;

  protected:
    RestShopItemList() = default;
    ~RestShopItemList() override = default;
};
