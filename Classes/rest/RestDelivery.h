#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// The hand-off of one web-API result to the main thread: the result, its kind ("Post" or "Get")
/// and number, and the records the reply puts into the session values. Owned by the queued
/// delivery; it holds the result's birth reference until the delivery has posted it.
struct RestDelivery {
    engine::RefPtr<RestResult> result;
    std::string kind;
    int number = 0;

    std::optional<std::vector<RestStructDefinition::Friend>> friends;
    std::optional<std::vector<RestStructDefinition::PendingFriend>> pendingFriendsIn;
    std::optional<std::vector<RestStructDefinition::PendingFriend>> pendingFriendsOut;
    std::optional<std::vector<RestStructDefinition::InvitedFriend>> invitedFriends;
    std::optional<std::vector<RestStructDefinition::Mission>> missions;
    std::optional<std::vector<RestStructDefinition::Reward>> rewards;
};
