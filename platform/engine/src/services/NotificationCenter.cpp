#include "engine/NotificationCenter.h"

#include <algorithm>

#include "engine/Thread.h"

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter* shared = new NotificationCenter();  // lives for the whole process
    return *shared;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() {
    // A post in progress holds its own copies; mark them so a centre torn down by an observer
    // calls no one else.
    for (auto& o : m_observers) o->removed = true;
}

bool NotificationCenter::addCommon(Ref* target, const std::string& name) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!target) return false;
    return !isObserving(target, name);
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* sender) {
    if (!selector || !addCommon(target, name)) return;
    m_observers.push_back(std::make_shared<Observer>(Observer{target, name, sender, selector, {}}));
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                                     Ref* sender) {
    if (!callback || !addCommon(target, name)) return;
    m_observers.push_back(
        std::make_shared<Observer>(Observer{target, name, sender, nullptr, std::move(callback)}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto it = std::find_if(m_observers.begin(), m_observers.end(),
                           [&](const auto& o) { return o->target == target && o->name == name; });
    if (it == m_observers.end()) return;
    (*it)->removed = true;
    m_observers.erase(it);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    int count = 0;
    std::erase_if(m_observers, [&](const auto& o) {
        if (o->target != target) return false;
        o->removed = true;
        ++count;
        return true;
    });
    return count;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Work on a snapshot: observers added meanwhile wait for the next post, and the removed flag
    // tells which of the snapshot left during this one.
    std::vector<std::shared_ptr<Observer>> matching;
    for (const auto& o : m_observers)
        if (o->name == name && (!o->sender || o->sender == object)) matching.push_back(o);
    for (const auto& o : matching) {
        if (o->removed) continue;
        // The snapshot keeps the record, and so the callable, alive even if it removes itself.
        if (o->callback) {
            o->callback(object);
        } else {
            (o->target->*(o->selector))(object);
        }
    }
}

bool NotificationCenter::isObserving(Ref* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

}  // namespace engine
