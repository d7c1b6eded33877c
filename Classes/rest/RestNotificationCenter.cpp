/*
 * Turns finished web-API requests into notifications that observers register for by request type.
 * A delivery is moved into a closure given to handOff; when that runs, login replies are settled,
 * the data of some GET answers goes into the shared session, and the result is posted. Session
 * data is stored before the posting, so an observer can already read it there. Registration and
 * posting build the notification name separately, and the two forms must stay equal.
 */
#include "rest/RestNotificationCenter.h"

#include "frame/SessionValues.h"
#include "records/RestAuthToken.h"
#include "records/RestJabberInfo.h"
#include "records/RestShopCategories.h"
#include "records/RestShopItemList.h"
#include "rest/RestLoginConflict.h"

RestNotificationCenter* RestNotificationCenter::sharedNotificationCenter() {
    // Created on first use and not deleted here, so no destructor runs for it at process exit.
    static RestNotificationCenter* instance = new RestNotificationCenter();
    return instance;
}

std::string RestNotificationCenter::notificationName(postType::type type) {
    // The prefix keeps POST and GET types of equal number apart: number 7 gives "RestPost7" here
    // and "RestGet7" below. The deliver method puts the same text together from kind and number.
    return "RestPost" + std::to_string(static_cast<int>(type));
}

std::string RestNotificationCenter::notificationName(getType::type type) {
    return "RestGet" + std::to_string(static_cast<int>(type));
}

void RestNotificationCenter::addObserverForPostType(engine::Ref* target, engine::SEL_CallFuncO selector,
                                                    postType::type type, engine::Ref* sender) {
    addObserver(target, selector, notificationName(type), sender);
}

void RestNotificationCenter::addObserverForGetType(engine::Ref* target, engine::SEL_CallFuncO selector,
                                                   getType::type type, engine::Ref* sender) {
    addObserver(target, selector, notificationName(type), sender);
}

void RestNotificationCenter::removeObserverForPostType(engine::Ref* target, postType::type type) {
    removeObserver(target, notificationName(type));
}

void RestNotificationCenter::removeObserverForGetType(engine::Ref* target, getType::type type) {
    removeObserver(target, notificationName(type));
}

void RestNotificationCenter::postPostNotification(RestDelivery delivery) {
    // The delivery carries the result's reference itself.
    handOff(nullptr, [this, delivery = std::move(delivery)](engine::Ref*) mutable {
        internalPostNotificationPostPacket(delivery);
    });
}

void RestNotificationCenter::postGetNotification(RestDelivery delivery) {
    handOff(nullptr, [this, delivery = std::move(delivery)](engine::Ref*) mutable {
        internalPostNotificationGetPacket(delivery);
    });
}

void RestNotificationCenter::internalPostNotificationPostPacket(RestDelivery& delivery) {
    // Must be set before deliver, which builds the notification name from it.
    delivery.kind = "Post";
    const int n = delivery.number;
    // The cast below is unchecked, so only request numbers whose result is a RestAuthToken may be
    // listed here. Settling comes before the posting because it can turn a success into a failure
    // that observers must see.
    if ((n == postType::Login || n == postType::RegisterGuest) && delivery.result) {
        RestLoginConflict::settle(static_cast<RestAuthToken&>(*delivery.result));
    }
    deliver(delivery);
}

void RestNotificationCenter::internalPostNotificationGetPacket(RestDelivery& delivery) {
    delivery.kind = "Get";
    auto* session = SessionValues::sharedSessionValues();
    RestResult* result = delivery.result.get();
    switch (delivery.number) {
        case getType::Friends:
            // A list that did not arrive is null and leaves the session's old one in place; one
            // that did is moved out, so the delivery's own copy must not be read afterwards.
            if (delivery.friends) session->friends = std::move(*delivery.friends);
            break;
        case getType::PendingFriends:
            // The three lists are independent: an answer with only one of them replaces that one
            // and keeps the other two.
            if (delivery.pendingFriendsIn) session->pendingFriendsIn = std::move(*delivery.pendingFriendsIn);
            if (delivery.pendingFriendsOut)
                session->pendingFriendsOut = std::move(*delivery.pendingFriendsOut);
            if (delivery.invitedFriends) session->invitedFriends = std::move(*delivery.invitedFriends);
            break;
        case getType::Missions:
            if (delivery.missions) session->missions = std::move(*delivery.missions);
            break;
        case getType::Rewards:
            if (delivery.rewards) session->rewards = std::move(*delivery.rewards);
            break;
        case getType::ShopCategories:
            // As in the cases below, the request number alone vouches for the result's type; a
            // wrong pairing would not be caught.
            if (result) session->shopCategories = static_cast<RestShopCategories*>(result);
            break;
        case getType::TableCategories:
            if (result) session->tableCategories = static_cast<RestShopCategories*>(result);
            break;
        case getType::EquippedItems:
            if (result) session->equippedItems = static_cast<RestShopItemList*>(result);
            break;
        case getType::JabberInfo:
            if (result) session->jabberInfo = static_cast<RestJabberInfo*>(result);
            break;
        case getType::FacebookLogin:
            // This login comes in as a GET, so it needs the same settling that the POST logins get
            // above.
            if (result) RestLoginConflict::settle(static_cast<RestAuthToken&>(*result));
            break;
        // Other types store nothing in the session; their result reaches observers through the
        // notification alone.
        default:
            break;
    }
    deliver(delivery);
}

void RestNotificationCenter::deliver(RestDelivery& delivery) {
    // Without a result nothing is posted, though lists already moved into the session stay there.
    if (delivery.result)
        postNotification("Rest" + delivery.kind + std::to_string(delivery.number), delivery.result.get());
    // Whoever wants the result beyond its notification has retained it by now.
    delivery.result.reset();
}
