#pragma once

#include <memory>
#include <string>

#include "frame/MainThreadNotificationCenter.h"
#include "rest/RestDelivery.h"
#include "rest/RestRequestTypes.h"
#include "rest/RestResultOf.h"

class RestResult;

/// Carries each web-API result from the worker thread to the main thread and delivers it by name:
/// "Rest", then "Post" or "Get", then the kind's number in decimal. A centre of its own: observers
/// here hear only web-API results. Observers are added, removed and called on the main thread, in
/// the order they registered, with the result object as the argument.
class RestNotificationCenter : public MainThreadNotificationCenter {
  public:
    static RestNotificationCenter* sharedNotificationCenter();

    static std::string notificationName(postType::type type);
    static std::string notificationName(getType::type type);

    /// Registers the handler for results of a POST or GET kind, which it receives as the kind's
    /// result class (`postType::ResultOf<T>::type*`, `getType::ResultOf<T>::type*`): a member of
    /// the target's class, `observe<postType::Login>(this, &Handler::receivedRESTAuthToken)`, or a
    /// callable. removeObserverForPostType / removeObserverForGetType undo it. Main thread.
    template <postType::type T, class Target, class Handler>
    void observe(Target* target, Handler handler) {
        observeAs<typename postType::ResultOf<T>::type>(target, handler, notificationName(T));
    }
    template <getType::type T, class Target, class Handler>
    void observe(Target* target, Handler handler) {
        observeAs<typename getType::ResultOf<T>::type>(target, handler, notificationName(T));
    }

    void addObserverForPostType(engine::Ref* target, engine::SEL_CallFuncO selector, postType::type type,
                                engine::Ref* sender);
    void addObserverForGetType(engine::Ref* target, engine::SEL_CallFuncO selector, getType::type type,
                               engine::Ref* sender);
    void removeObserverForPostType(engine::Ref* target, postType::type type);
    void removeObserverForGetType(engine::Ref* target, getType::type type);

    /// Any thread: queues the delivery of a result through the main-thread action queue and
    /// returns at once. The delivery owns the result's reference from here on.
    void postPostNotification(RestDelivery delivery);
    void postGetNotification(RestDelivery delivery);

    /// The delivery step, on the main thread: writes the records the reply carries into the
    /// session values, posts the result, then lets go of its reference on it.
    void internalPostNotificationPostPacket(RestDelivery& delivery);
    void internalPostNotificationGetPacket(RestDelivery& delivery);

  protected:
    ~RestNotificationCenter() override = default;

  private:
    RestNotificationCenter() = default;
    void deliver(RestDelivery& delivery);
};
