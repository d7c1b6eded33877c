#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/NotificationCenter.h"

/// The base of the game-server, web-API and chat notification centres: a centre of its own,
/// apart from the engine's shared one, to which other threads hand their notifications.
///
/// A hand-off goes through the main-thread action queue; at its next step the notification is
/// posted on the main thread, after everything handed over before it. Observers register, leave
/// and are called on the main thread only. Typed registrations downcast the notification's object
/// once, for the derived centres' `observe<Kind>(target, handler)`.
class MainThreadNotificationCenter : public engine::NotificationCenter {
  public:
    /// Any thread. Takes over the caller's reference to `object` and returns at once; on the main
    /// thread `name` is posted with the object (nothing for a null object) and the reference is
    /// released (also when the queued call is dropped unrun). An observer that keeps the object
    /// retains it.
    void postOnMainThread(std::string name, engine::Ref* object);
    /// Any thread. Posts `name`, with no object, on the main thread.
    void postOnMainThread(std::string name);

  protected:
    MainThreadNotificationCenter() = default;

    /// Any thread. Runs `deliver` on the main thread, in hand-off order, with `object`, whose
    /// reference it takes over and releases after `deliver` has run.
    void handOff(engine::Ref* object, std::function<void(engine::Ref*)> deliver);

    /// Registers `handler` for `name`. The handler is a member of the target's class, called as
    /// `(target->*handler)(object)`, or any callable taking the object; either receives the
    /// notification's object as an `Object*`. An object of another class (a programming error) is
    /// dropped with a log line, the handler not called. Main thread.
    template <class Object, class Target, class Handler>
    void observeAs(Target* target, Handler handler, const std::string& name) {
        static_assert(std::is_base_of_v<engine::Ref, Target>, "observers are engine objects");
        addObserver(
            target,
            [target, handler, name](engine::Ref* object) {
                auto* typed = dynamic_cast<Object*>(object);
                if (!typed) {
                    logObjectOfAnotherClass(name);
                    return;
                }
                if constexpr (std::is_member_function_pointer_v<Handler>)
                    (target->*handler)(typed);
                else
                    handler(typed);
            },
            name, nullptr);
    }

  private:
    static void logObjectOfAnotherClass(const std::string& name);
};
