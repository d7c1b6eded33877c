/*
 * Checks the order, filtering and removal rules of the notification center, including changes made
 * while a post is being delivered. Each observer appends its id to a vector owned by the test, so
 * comparing that vector shows who was called and in what order. An observer's optional hook runs
 * inside its handler, which lets a test add, remove, destroy or post again in the middle of a
 * delivery. Most tests use a center of their own, so registrations do not leak between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/NotificationCenter.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;

struct Observer : Ref {
    Observer(std::vector<std::string>* calls, std::string id) : calls(calls), id(std::move(id)) {}
    ~Observer() override = default;
    void onNote(Ref* object) {
        // The id is recorded before the hook runs, so in a nested post the outer observer appears
        // ahead of the inner ones.
        calls->push_back(id);
        lastObject = object;
        if (hook) hook();
    }
    // Borrowed from the test, which must keep the vector alive as long as the observer can be
    // called.
    std::vector<std::string>* calls;
    std::string id;
    // Kept for comparing addresses only; the object is not retained.
    Ref* lastObject = nullptr;
    std::function<void()> hook;
};

struct Sender : Ref {
    ~Sender() override = default;
};

// Registers through the selector or the callable form alternately, so both stay covered.
void observe(NotificationCenter& center, Observer& o, const std::string& name, Ref* sender = nullptr,
             bool viaCallable = false) {
    // The callable captures the observer by reference, so the observer must be alive whenever the
    // callable runs.
    if (viaCallable)
        center.addObserver(
            &o, [&o](Ref* obj) { o.onNote(obj); }, name, sender);
    else
        center.addObserver(&o, callfuncO_selector(Observer::onNote), name, sender);
}

TEST(NotificationCenter, ObserversAreCalledInRegistrationOrderWithTheObject) {
    NotificationCenter center;
    std::vector<std::string> calls;
    // Registered as c, a, b, so neither sorting by id nor the order of construction would give the
    // expected result. The observer of "M" must stay silent.
    Observer c(&calls, "c"), a(&calls, "a"), b(&calls, "b"), other(&calls, "other");
    observe(center, c, "N");
    observe(center, a, "N", nullptr, true);
    observe(center, other, "M");
    observe(center, b, "N");
    Sender payload;
    center.postNotification("N", &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(a.lastObject, &payload);
    EXPECT_EQ(b.lastObject, &payload);
}

TEST(NotificationCenter, SecondRegistrationOfTargetAndNameIsIgnored) {
    NotificationCenter center;
    std::vector<std::string> calls;
    Observer a(&calls, "a"), b(&calls, "b");
    observe(center, a, "N");
    observe(center, b, "N");
    // Neither the same selector nor a callable registers a again, nor moves it behind b.
    observe(center, a, "N");
    // This callable would leave "a-again" in the list if it were added or replaced the first
    // registration. The result stays {"a", "b"} with a count of 2.
    center.addObserver(
        &a, [&](Ref*) { calls.push_back("a-again"); }, "N", nullptr);
    center.postNotification("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(center.getObserverCount(), 2u);
}

// A null filter accepts any post, even one without an object. A set filter needs the very same
// object, so posting null does not reach it.
TEST(NotificationCenter, SenderFilterMatchesOnlyThatObject) {
    Sender x, y;
    struct Case {
        const char* what;
        Ref* filter;
        Ref* posted;
        bool called;
    } cases[] = {
        {"no filter, any object", nullptr, &x, true}, {"no filter, no object", nullptr, nullptr, true},
        {"filter, same object", &x, &x, true},        {"filter, other object", &x, &y, false},
        {"filter, no object", &x, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NotificationCenter center;
        std::vector<std::string> calls;
        Observer o(&calls, "o");
        observe(center, o, "N", c.filter);
        center.postNotification("N", c.posted);
        EXPECT_EQ(calls.size(), c.called ? 1u : 0u);
    }
}

// A removal takes effect at once, even for an observer still waiting its turn, while an observer
// added during a post is first called by the next one. The second post shows what the change left
// behind.
TEST(NotificationCenter, ChangesDuringAPostAreSafe) {
    struct Case {
        const char* what;
        // Runs inside a's handler; a, b and c are registered in that order (c only when late is false).
        std::function<void(NotificationCenter&, Observer& a, Observer& b, Observer& c)> during;
        // False where a's handler registers c itself; if c were registered already, that call
        // would be ignored as a duplicate.
        bool registerC;
        std::vector<std::string> firstPost;
        std::vector<std::string> secondPost;
    } cases[] = {
        {"a removes itself",
         [](auto& n, auto& a, auto&, auto&) { n.removeObserver(&a, "N"); },
         true,
         {"a", "b", "c"},
         {"b", "c"}},
        {"a removes b, who comes later",
         [](auto& n, auto&, auto& b, auto&) { n.removeObserver(&b, "N"); },
         true,
         {"a", "c"},
         {"a", "c"}},
        {"a removes every registration of c",
         [](auto& n, auto&, auto&, auto& c) { n.removeAllObservers(&c); },
         true,
         {"a", "b"},
         {"a", "b"}},
        {"a registers c",
         [](auto& n, auto&, auto&, auto& c) { observe(n, c, "N"); },
         false,
         {"a", "b"},
         {"a", "b", "c"}},
        {"a removes b and registers it again",
         [](auto& n, auto&, auto& b, auto&) {
             // The new registration of b does not join the running post and goes to the end of the
             // list: the first post gives a, c and the second a, c, b.
             n.removeObserver(&b, "N");
             observe(n, b, "N");
         },
         true,
         {"a", "c"},
         {"a", "c", "b"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        NotificationCenter center;
        std::vector<std::string> calls;
        Observer a(&calls, "a"), b(&calls, "b"), c(&calls, "c");
        bool first = true;
        a.hook = [&] {
            // The change is made in the first post only; repeating it in the second would hide its
            // lasting effect.
            if (first) tc.during(center, a, b, c);
            first = false;
        };
        observe(center, a, "N");
        // Registered as a callable while the others use selectors, so both forms are changed
        // during a post.
        observe(center, b, "N", nullptr, true);
        if (tc.registerC) observe(center, c, "N");
        center.postNotification("N");
        EXPECT_EQ(calls, tc.firstPost);
        calls.clear();
        center.postNotification("N");
        EXPECT_EQ(calls, tc.secondPost);
    }
}

TEST(NotificationCenter, ObserverDestroyedDuringAPostIsNotCalled) {
    // A target that removes itself when it dies, destroyed by an earlier observer of the same post.
    struct SelfRemoving : Observer {
        SelfRemoving(NotificationCenter* n, std::vector<std::string>* calls)
            : Observer(calls, "doomed"), n(n) {}
        // Runs inside postNotification here, so the center has to accept a removal from a target
        // that is being destroyed.
        ~SelfRemoving() override { n->removeAllObservers(this); }
        NotificationCenter* n;
    };
    NotificationCenter center;
    std::vector<std::string> calls;
    Observer killer(&calls, "killer");
    // Created with new so that release() can destroy it. The test relies on registration not
    // keeping the target alive.
    auto* doomed = new SelfRemoving(&center, &calls);
    killer.hook = [&] {
        // The pointer is cleared before the release, so running the hook again would not release
        // the object twice.
        if (doomed) std::exchange(doomed, nullptr)->release();
    };
    observe(center, killer, "N");
    // Registered after killer, so its call is still pending when it is destroyed.
    observe(center, *doomed, "N");
    center.postNotification("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"killer"}));
    // Only killer is left, which shows that the destructor did remove the registration.
    EXPECT_EQ(center.getObserverCount(), 1u);
}

// Delivery is immediate and nested: the post made by a's hook reaches inner and returns before b
// gets its turn, giving a, inner, b.
TEST(NotificationCenter, NestedPostSeesTheSameRules) {
    NotificationCenter center;
    std::vector<std::string> calls;
    Observer a(&calls, "a"), b(&calls, "b"), inner(&calls, "inner");
    a.hook = [&] { center.postNotification("Inner"); };
    observe(center, a, "N");
    observe(center, b, "N");
    observe(center, inner, "Inner");
    center.postNotification("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "inner", "b"}));
}

TEST(NotificationCenter, RemovalByNameAndByTarget) {
    NotificationCenter center;
    std::vector<std::string> calls;
    Observer a(&calls, "a"), b(&calls, "b");
    observe(center, a, "N");
    observe(center, a, "M");
    observe(center, a, "K");
    observe(center, b, "N");
    center.removeObserver(&a, "M");
    // Removing a name that was never registered changes nothing, as the counts below confirm.
    center.removeObserver(&a, "not registered");
    EXPECT_FALSE(center.isObserving(&a, "M"));
    EXPECT_TRUE(center.isObserving(&a, "K"));
    // The return value is the number of registrations removed: a had three, "M" is already gone,
    // so 2 remain, and a second call finds 0.
    EXPECT_EQ(center.removeAllObservers(&a), 2);
    EXPECT_EQ(center.removeAllObservers(&a), 0);
    center.postNotification("N");
    // Nobody observes "K" any more; posting it is allowed and calls no one.
    center.postNotification("K");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(NotificationCenter, InstancesKeepTheirOwnObservers) {
    NotificationCenter mine;
    std::vector<std::string> calls;
    Observer a(&calls, "a"), b(&calls, "b");
    observe(mine, a, "Shared name");
    observe(NotificationCenter::getInstance(), b, "Shared name");
    mine.postNotification("Shared name");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calls.clear();
    NotificationCenter::getInstance().postNotification("Shared name");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    // This is also needed as cleanup: the shared center outlives the test, and b is a local object
    // that must not stay registered there.
    EXPECT_EQ(NotificationCenter::getInstance().removeAllObservers(&b), 1);
    // b was never registered with this center, so removing it from the shared one is not counted
    // here.
    EXPECT_EQ(mine.removeAllObservers(&b), 0);
}

}  // namespace
