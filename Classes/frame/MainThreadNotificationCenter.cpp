/*
 * Lets other threads post notifications that observers receive on the main thread. Both
 * postOnMainThread overloads wrap the posting in a callback and pass it to handOff, which queues
 * it together with the object's reference.
 */
#include "frame/MainThreadNotificationCenter.h"

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Thread.h"
#include "frame/MainThreadCall.h"

void MainThreadNotificationCenter::handOff(engine::Ref* object, std::function<void(engine::Ref*)> deliver) {
    // The queued call owns the handed-over reference: it goes right after delivery, or with the
    // call should the call never run.
    auto owned = engine::RefPtr<engine::Ref>::adopt(object);
    // The lambda is mutable because it resets its captured reference, which a const call operator
    // would forbid.
    MainThreadCall::post([owned = std::move(owned), deliver = std::move(deliver)]() mutable {
        ENGINE_ASSERT_MAIN_THREAD();
        deliver(owned.get());
        owned.reset();
    });
}

void MainThreadNotificationCenter::postOnMainThread(std::string name, engine::Ref* object) {
    handOff(object, [this, name = std::move(name)](engine::Ref* delivered) {
        // A null object ends here without a post; the overload without an object ignores the null
        // it is given and posts anyway.
        if (delivered) postNotification(name, delivered);
    });
}

void MainThreadNotificationCenter::postOnMainThread(std::string name) {
    handOff(nullptr, [this, name = std::move(name)](engine::Ref*) { postNotification(name); });
}

void MainThreadNotificationCenter::logObjectOfAnotherClass(const std::string& name) {
    engine::logPrint(engine::LogPriority::Error, "Notify", "%s: object of another class, not delivered",
                     name.c_str());
}
