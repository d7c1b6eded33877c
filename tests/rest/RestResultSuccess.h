/*
 * Reads the success flag of a result known only by its base pointer, by trying a list of concrete
 * types, so that results of mixed kinds can be checked in one loop.
 */
#pragma once

#include "records/RestAuthToken.h"
#include "records/RestAvatarPreview.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestShopCategories.h"
#include "records/RestShopItemList.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "records/RestUserLevel.h"
#include "records/RestUserStats.h"

namespace resttest {

/// The success flag every result kind begins with; false for a kind not listed.
template <class... Kinds>
bool succeededAs(const RestResult* result) {
    // The fold stops at the first matching kind: the comma expression yields true even when the
    // copied flag is false.
    bool success = false;
    ((dynamic_cast<const Kinds*>(result) ? (success = dynamic_cast<const Kinds*>(result)->success, true)
                                         : false) ||
     ...);
    return success;
}

inline bool succeeded(const RestResult* result) {
    return succeededAs<RestStatusObject, RestAuthToken, RestUser, RestUserLevel, RestUserStats,
                       RestJabberInfo, RestAvatarPreview, RestPokerServer, RestShopItemList,
                       RestShopCategories>(result);
}

}  // namespace resttest
