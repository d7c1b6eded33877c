/*
 * Carries one web API result to the main thread: create packs it with its centre, and execute
 * hands it to the centre's POST or GET method, then drops both.
 */
#include "rest/RestDeliveryCall.h"

#include "rest/RestNotificationCenter.h"

RestDeliveryCall* RestDeliveryCall::create(RestNotificationCenter* center, RestDelivery delivery) {
    auto* call = new RestDeliveryCall();
    call->m_callTarget = center;
    call->m_delivery = std::make_unique<RestDelivery>(std::move(delivery));
    return call;
}

void RestDeliveryCall::execute() {
    auto* center = static_cast<RestNotificationCenter*>(m_callTarget.get());
    if (center && m_delivery) {
        if (m_delivery->kind == "Post")
            center->internalPostNotificationPostPacket(*m_delivery);
        else
            center->internalPostNotificationGetPacket(*m_delivery);
    }
    // Cleared after use, so a second execute does nothing.
    m_delivery.reset();
    m_callTarget.reset();
}
