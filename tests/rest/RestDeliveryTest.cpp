/*
 * Feeds reply texts straight into a client that has no worker and checks what the notification
 * centre hands to its observers. The delivery tests register observers, pass in a reply and then
 * run frames, in that order, because nothing arrives before the main loop turns. Observers keep
 * the results they get, so reference counts and contents can be checked afterwards. The session
 * values and the centre are shared beyond a single test, so the fixture flushes the settings
 * before each test and takes its observers out after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FrameLoop.h"
#include "engine/Director.h"
#include "engine/ProtectedStorage.h"
#include "frame/SessionValues.h"
#include "records/RestAuthToken.h"
#include "records/RestJabberInfo.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"

namespace {

using zelvaro::test::kFrame;

// Records what reaches it, and what the session held at that moment.
class Observer : public engine::Ref {
  public:
    // The log belongs to the fixture and is shared by its observers, so the names in it show the
    // order of delivery across them.
    Observer(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void handle(engine::Ref* object) {
        m_log->push_back(m_name);
        // Kept beyond the notification, so retained.
        received.emplace_back(static_cast<RestResult*>(object));
        // Read inside the callback: a list written only after the notification would still look
        // right at the end of the test, but not here.
        friendsSeen = SessionValues::sharedSessionValues()->friends.size();
    }
    std::vector<engine::RefPtr<RestResult>> received;
    std::size_t friendsSeen = 0;

  private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

class RestDeliveryTest : public testing::Test {
  protected:
    void SetUp() override {
        zelvaro::test::ensureRunningScene();
        SessionValues::sharedSessionValues()->flushAllUserSettings();
    }
    void TearDown() override {
        // The observers leave before the frames run, so a result still waiting reaches none of
        // them.
        for (auto& o : observers) center->removeAllObservers(o.get());
        frames(2);
        // The session outlives the test, and with it the reference to the last chat login data.
        SessionValues::sharedSessionValues()->jabberInfo.reset();
    }
    Observer* observe(getType::type type, const std::string& name) {
        // adopt takes over the reference that new created instead of adding one, so the vector is
        // the owner and the returned pointer is borrowed from it.
        observers.push_back(engine::RefPtr<Observer>::adopt(new Observer(&log, name)));
        center->addObserverForGetType(observers.back().get(), callfuncO_selector(Observer::handle), type,
                                      nullptr);
        return observers.back().get();
    }
    Observer* observe(postType::type type, const std::string& name) {
        observers.push_back(engine::RefPtr<Observer>::adopt(new Observer(&log, name)));
        center->addObserverForPostType(observers.back().get(), callfuncO_selector(Observer::handle), type,
                                       nullptr);
        return observers.back().get();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }
    // The serial travels with the message and comes back as requestSerial on the result; tests
    // that don't look at it leave it 0.
    void replyGet(getType::type type, const std::string& reply, std::uint64_t serial = 0) {
        RestCommunication::getMessageStruct m;
        m.type = type;
        m.serial = serial;
        client->handleGetReply(m, reply);
    }
    void replyPost(postType::type type, const std::string& reply) {
        RestCommunication::postMessageStruct m;
        m.type = type;
        client->handlePostReply(m, reply);
    }

    RestNotificationCenter* center = RestNotificationCenter::sharedNotificationCenter();
    // Without a worker, the replies in these tests are just the ones that replyGet and replyPost
    // pass in.
    std::unique_ptr<RestCommunication> client = RestCommunication::createWithoutWorker();
    std::vector<engine::RefPtr<Observer>> observers;
    std::vector<std::string> log;
};

// The number is the enumerator's value, so putting a new kind in front of one of these would
// change its notification name.
TEST_F(RestDeliveryTest, NamesAreRestPostOrGetAndTheNumber) {
    EXPECT_EQ(RestNotificationCenter::notificationName(postType::Login), "RestPost7");
    EXPECT_EQ(RestNotificationCenter::notificationName(getType::JabberInfo), "RestGet11");
    EXPECT_EQ(RestNotificationCenter::notificationName(getType::UserInfo), "RestGet0");
}

TEST_F(RestDeliveryTest, ResultArrivesOnTheNextFrameWithTheSessionListWrittenFirst) {
    auto* first = observe(getType::Friends, "first");
    auto* second = observe(getType::Friends, "second");
    replyGet(getType::Friends, R"([{"name":"a","id":1},{"name":"b","id":2}])", 41);
    EXPECT_TRUE(log.empty());  // nothing before the main thread's frame
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(first->received.size(), 1u);
    // Both observers get the same object, not a copy each, so a change made by one would be seen
    // by the other.
    EXPECT_EQ(first->received[0], second->received[0]);
    EXPECT_EQ(first->friendsSeen, 2u);
    auto* result = static_cast<RestStatusObject*>(first->received[0].get());
    EXPECT_EQ(result, second->received[0].get());
    EXPECT_EQ(SessionValues::sharedSessionValues()->friends.size(), 2u);
}

TEST_F(RestDeliveryTest, AFailedListReplyEmptiesTheStoredList) {
    // Three entries are put in first, so that the 0 seen below proves the list was emptied and not
    // merely never filled.
    SessionValues::sharedSessionValues()->friends.resize(3);
    auto* o = observe(getType::Friends, "o");
    replyGet(getType::Friends, R"({"code":500,"message":"down"})");
    frames(1);
    ASSERT_EQ(o->received.size(), 1u);
    EXPECT_FALSE(static_cast<RestStatusObject*>(o->received[0].get())->success);
    EXPECT_EQ(o->friendsSeen, 0u);
}

TEST_F(RestDeliveryTest, AnObserverThatLeftGetsNothing) {
    auto* stays = observe(getType::Missions, "stays");
    auto* leaves = observe(getType::Missions, "leaves");
    // The reply goes in while both observers are registered and one leaves before the frame. Who
    // gets a result is therefore settled at delivery, not when the reply comes in.
    replyGet(getType::Missions, "[]");
    center->removeObserverForGetType(leaves, getType::Missions);
    center->removeObserverForGetType(leaves, getType::Missions);  // nothing when there is none
    frames(1);
    EXPECT_EQ(stays->received.size(), 1u);
    EXPECT_TRUE(leaves->received.empty());
}

TEST_F(RestDeliveryTest, ResultsCarryTheirRequestSerialAndOrder) {
    auto* o = observe(getType::UserInfo, "o");
    replyGet(getType::UserInfo, R"({"id":1})", 7);
    replyGet(getType::UserInfo, R"({"id":2})", 8);
    // One frame delivers both waiting results, in the order in which their replies came in.
    frames(1);
    ASSERT_EQ(o->received.size(), 2u);
    EXPECT_EQ(o->received[0]->requestSerial, 7u);
    EXPECT_EQ(o->received[1]->requestSerial, 8u);
}

TEST_F(RestDeliveryTest, LogoutPostsNothing) {
    auto* o = observe(postType::Logout, "o");
    replyPost(postType::Logout, R"({"code":200})");
    // Two frames, so that a result posted one frame late would be noticed as well.
    frames(2);
    EXPECT_TRUE(o->received.empty());
}

TEST_F(RestDeliveryTest, AResultNobodyKeepsIsReleasedAfterItsPostAndAKeptOneLives) {
    auto* keeper = observe(postType::SendChips, "keeper");
    replyPost(postType::SendChips, R"({"code":200})");
    // The first frame delivers. By the end of the second the other holders have let go, which the
    // count of 1 below shows.
    frames(2);
    ASSERT_EQ(keeper->received.size(), 1u);
    EXPECT_EQ(keeper->received[0]->getReferenceCount(), 1u);  // only the observer's own reference is left
    EXPECT_TRUE(static_cast<RestStatusObject*>(keeper->received[0].get())->success);
}

TEST_F(RestDeliveryTest, TheSessionRetainsTheChatLoginDataItKeeps) {
    auto* o = observe(getType::JabberInfo, "o");
    replyGet(getType::JabberInfo, R"({"jabberHost":"chat","username":"u","password":"p"})");
    frames(1);
    ASSERT_EQ(o->received.size(), 1u);
    // A reference to the session's own pointer, not a copy: a copy would add to the count checked
    // below, and would still name the first result after the second reply has replaced it.
    auto& kept = SessionValues::sharedSessionValues()->jabberInfo;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.get(), o->received[0].get());
    EXPECT_EQ(kept->info.jabberHost, "chat");
    EXPECT_EQ(kept->getReferenceCount(), 2u);  // the session and the observer
    replyGet(getType::JabberInfo, "");
    frames(1);
    EXPECT_FALSE(kept->success);                         // a failed reply replaces it as well
    EXPECT_EQ(o->received[0]->getReferenceCount(), 1u);  // the session let go of the first
}

TEST_F(RestDeliveryTest, AConflictLoginSucceedsOnlyWithStoredKeys) {
    auto& storage = engine::ProtectedStorage::getInstance();
    auto* o = observe(postType::Login, "o");
    storage.setStringForKey("UserDefaultAuthKey", "");
    storage.setStringForKey("UserDefaultSessionKey", "");
    // The same reply text is used twice and only the stored keys change in between, so the
    // different outcomes come from the storage and not from the reply.
    replyPost(postType::Login, R"({"code":409,"message":"Already logged in"})");
    frames(1);
    storage.setStringForKey("UserDefaultAuthKey", "stored-auth");
    storage.setStringForKey("UserDefaultSessionKey", "stored-session");
    replyPost(postType::Login, R"({"code":409,"message":"Already logged in"})");
    frames(1);
    ASSERT_EQ(o->received.size(), 2u);
    // Both results are checked at the end because the observer keeps them as separate objects; the
    // second login doesn't alter the first.
    EXPECT_FALSE(static_cast<RestAuthToken*>(o->received[0].get())->success);
    EXPECT_EQ(static_cast<RestAuthToken*>(o->received[0].get())->error.message, "Already logged in");
    EXPECT_TRUE(static_cast<RestAuthToken*>(o->received[1].get())->success);
    // The storage is shared, so the keys are taken out again before another test can find them.
    storage.removeKey("UserDefaultAuthKey");
    storage.removeKey("UserDefaultSessionKey");
}

// A screen that takes the login and the player's record as their own classes.
class TypedObserver : public engine::Ref {
  public:
    // Takes the concrete result class, so unlike Observer it needs no cast from the general type.
    void receivedLogin(RestAuthToken* token) { logins.push_back(token->token.auth_key); }
    std::vector<std::string> logins;
};

TEST_F(RestDeliveryTest, TypedObserversGetTheResultClassOfTheirKind) {
    auto o = engine::RefPtr<TypedObserver>::adopt(new TypedObserver());
    std::string name;
    center->observe<postType::Login>(o.get(), &TypedObserver::receivedLogin);
    // The lambda writes to a local variable, so this observer has to be removed before the test
    // returns.
    center->observe<getType::UserInfo>(o.get(), [&](RestUser* user) { name = user->user.username; });
    replyPost(postType::Login, R"({"auth_key":"A","session_id":"S","user_id":9})");
    replyGet(getType::UserInfo, R"({"id":1,"username":"ana"})");
    frames(1);
    EXPECT_EQ(o->logins, std::vector<std::string>{"A"});
    EXPECT_EQ(name, "ana");

    // Takes out the login observer alone; the one for the player's record stays until
    // removeAllObservers.
    center->removeObserverForPostType(o.get(), postType::Login);
    replyPost(postType::Login, R"({"auth_key":"B"})");
    frames(1);
    EXPECT_EQ(o->logins.size(), 1u);
    // This observer is not in the fixture's list, so TearDown would not remove it.
    center->removeAllObservers(o.get());
}

// Every kind that is delivered reaches a typed observer of its kind: the class the reply reader
// makes is the class the centre promises.
template <class Kind, class Reply, int... K>
int deliveredAsTheirClass(RestNotificationCenter* center, engine::Ref* target, Reply reply,
                          std::integer_sequence<int, K...>) {
    // The two folds below run left to right and one after the other: observers for all kinds are
    // in place before the first reply goes in. The auto parameter takes whatever class the centre
    // promises for the kind, so one lambda serves them all.
    int reached = 0;
    (center->observe<static_cast<Kind>(K)>(target, [&reached](auto*) { ++reached; }), ...);
    (reply(static_cast<Kind>(K)), ...);
    for (int i = 0; i < 2; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    // Must come before the return, as the lambdas refer to the local counter.
    center->removeAllObservers(target);
    return reached;
}

TEST_F(RestDeliveryTest, EveryKindIsDeliveredAsTheClassItsTypedObserversExpect) {
    auto target = engine::RefPtr<TypedObserver>::adopt(new TypedObserver());
    // The sequence for N runs from 0 to N - 1, so the + 1 brings in UpdatePushTags itself. That
    // makes UpdatePushTags + 1 kinds, and without the logout UpdatePushTags deliveries. A kind
    // added behind it is not covered until the limit moves.
    const int posts = deliveredAsTheirClass<postType::type>(
        center, target.get(), [this](postType::type t) { replyPost(t, "{}"); },
        std::make_integer_sequence<int, postType::UpdatePushTags + 1>());
    EXPECT_EQ(posts, postType::UpdatePushTags) << "every POST kind but the logout";
    const int gets = deliveredAsTheirClass<getType::type>(
        center, target.get(), [this](getType::type t) { replyGet(t, "{}"); },
        std::make_integer_sequence<int, getType::FacebookLogin + 1>());
    // No GET kind is left out, so here the count is the full length of the sequence.
    EXPECT_EQ(gets, getType::FacebookLogin + 1);
}

}  // namespace
