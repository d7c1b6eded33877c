#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Selectors.h"

namespace engine {

/// Delivers named notifications to registered observers.
///
/// An observer is a target object with a selector or a callable, registered for a name and an
/// optional sender filter: with a filter, only posts whose object is that very object reach it.
/// Rules:
///  - a second registration of the same target for the same name is ignored;
///  - observers of a name are called in the order they registered;
///  - during a post an observer may remove itself or others, register new observers or post:
///    removed observers are not called later in that post, new ones are first called by the next.
/// The centre neither retains targets nor senders; a target removes itself before it dies.
///
/// Main thread only (asserted): work from other threads reaches it through the main-thread queue.
/// Instantiable: subclasses and separate instances keep observers of their own.
class NotificationCenter : public Ref {
  public:
    /// The engine's shared centre.
    static NotificationCenter& getInstance();

    NotificationCenter();
    ~NotificationCenter() override;

    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);
    void addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name, Ref* sender);
    /// Removes the target's registration for name; nothing when there is none.
    void removeObserver(Ref* target, const std::string& name);
    /// Removes every registration of the target; returns how many there were.
    int removeAllObservers(Ref* target);

    void postNotification(const std::string& name);
    /// Calls every observer of name whose sender filter is null or equals object, with object.
    void postNotification(const std::string& name, Ref* object);

    /// Whether target is registered for name.
    bool isObserving(Ref* target, const std::string& name) const;
    std::size_t getObserverCount() const { return m_observers.size(); }

  private:
    struct Observer {
        Ref* target;
        std::string name;
        Ref* sender;
        SEL_CallFuncO selector;
        std::function<void(Ref*)> callback;
        bool removed = false;
    };

    [[nodiscard]] bool addCommon(Ref* target, const std::string& name);

    std::vector<std::shared_ptr<Observer>> m_observers;
};

}  // namespace engine
