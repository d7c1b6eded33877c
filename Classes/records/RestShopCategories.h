#pragma once

#include <string>
#include <utility>
#include <vector>

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// Shop or table-gift categories with their level-1 names and (level-1, level-2) pairs in order of first
/// appearance; no error record.
class RestShopCategories : public RestResult {
  public:
    REST_RESULT_CREATE(RestShopCategories)

    bool success = false;
    std::vector<RestStructDefinition::ShopCategory> categories;
    std::vector<std::string> levelOneNames;
    std::vector<std::pair<std::string, std::string>> levelPairs;

  protected:
    RestShopCategories() = default;
    ~RestShopCategories() override = default;
};
