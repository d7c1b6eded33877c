/*
 * Checks who hears about a touch or a back key, and in which order. Handlers write each call into
 * a shared journal, a test injects input and runs a frame, and the journal is compared with the
 * expected sequence. Targeted handlers are asked one by one and follow a touch only if they
 * claimed it; standard handlers receive sets of touches. The layer tests go through the same
 * dispatchers, with registration driven by the layer's flags and by its being on the running
 * scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/Layer.h"
#include "engine/Touch.h"

using namespace engine;
using enginetest::StageTest;

namespace {

using Journal = std::vector<std::string>;

// A handler that records every call as "<name>.<phase>" and claims as configured.
class Recorder : public TargetedTouchDelegate {
  public:
    // The journal is borrowed and shared between handlers, so one list shows their relative order;
    // it has to outlive the handler.
    Recorder(std::string name, Journal* journal, bool claims)
        : m_name(std::move(name)), m_journal(journal), m_claims(claims) {}
    bool ccTouchBegan(Touch*, Event*) override {
        m_journal->push_back(m_name + ".began");
        // Runs after the entry is written and before the claim is returned, so a test can change
        // the registrations in the middle of a dispatch.
        if (onBegan) onBegan();
        return m_claims;
    }
    void ccTouchMoved(Touch*, Event*) override { m_journal->push_back(m_name + ".moved"); }
    void ccTouchEnded(Touch*, Event*) override { m_journal->push_back(m_name + ".ended"); }
    void ccTouchCancelled(Touch*, Event*) override { m_journal->push_back(m_name + ".cancelled"); }
    std::function<void()> onBegan;

  private:
    std::string m_name;
    Journal* m_journal;
    bool m_claims;
};

class AllAtOnce : public StandardTouchDelegate {
  public:
    explicit AllAtOnce(Journal* journal) : m_journal(journal) {}
    void ccTouchesBegan(TouchSet* t, Event*) override {
        // The number of touches is part of the entry: "std.began1" is one call with a set of one
        // touch.
        m_journal->push_back("std.began" + std::to_string(t->size()));
    }
    void ccTouchesEnded(TouchSet* t, Event*) override {
        m_journal->push_back("std.ended" + std::to_string(t->size()));
    }

  private:
    Journal* m_journal;
};

struct HandlerSpec {
    // Used as the prefix of the journal entries, so names must differ within a case.
    const char* name;
    int priority;
    bool claims;
    bool swallows;
};

struct RoutingCase {
    const char* title;
    std::vector<HandlerSpec> handlers;  // in registration order
    Journal expected;                   // for one tap
};

class TouchRouting : public StageTest {};

TEST_F(TouchRouting, PriorityOrderAndSwallowing) {
    // Traced for the swallowing case: "early" at -5 is asked before "late" at 5, claims and
    // swallows, so neither "late" nor the standard handler sees the touch, and the end goes to
    // "early" alone.
    const RoutingCase cases[] = {
        {"lower priority is asked first",
         {{"b", 10, false, false}, {"a", -10, false, false}},
         {"a.began", "b.began", "std.began1", "std.ended1"}},
        {"equal priorities keep registration order",
         {{"first", 0, false, false}, {"second", 0, false, false}},
         {"first.began", "second.began", "std.began1", "std.ended1"}},
        {"a swallowing claimer hides the touch from later handlers",
         {{"late", 5, true, false}, {"early", -5, true, true}},
         {"early.began", "early.ended"}},
        {"a swallowing handler that does not claim hides nothing",
         {{"early", -5, false, true}, {"late", 5, true, false}},
         {"early.began", "late.began", "std.began1", "late.ended", "std.ended1"}},
        {"non-swallowing claimers all receive the end",
         {{"a", -1, true, false}, {"b", 1, true, false}},
         {"a.began", "b.began", "std.began1", "a.ended", "b.ended", "std.ended1"}},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.title);
        Journal journal;
        std::vector<std::unique_ptr<Recorder>> handlers;
        auto* dispatcher = TouchDispatcher::getInstance();
        for (const HandlerSpec& h : c.handlers) {
            handlers.push_back(std::make_unique<Recorder>(h.name, &journal, h.claims));
            // The dispatcher is given a plain pointer; the vector owns the handler until the end
            // of the case.
            dispatcher->addTargetedDelegate(handlers.back().get(), h.priority, h.swallows);
        }
        AllAtOnce standard(&journal);
        // By number alone -100 would come before each priority in the table, so the expected
        // journals also prove that the two kinds are not mixed.
        dispatcher->addStandardDelegate(&standard, -100);  // standard handlers come after all targeted ones
        tap(1, {10.f, 10.f});
        EXPECT_EQ(journal, c.expected);
        // Has to come before the recorders and the standard handler go out of scope, or the next
        // case would dispatch to destroyed objects.
        dispatcher->removeAllDelegates();
    }
}

TEST_F(TouchRouting, MovesAndEndsGoOnlyToTheClaimer) {
    Journal journal;
    Recorder claimer("claimer", &journal, true), other("other", &journal, false);
    auto* dispatcher = TouchDispatcher::getInstance();
    // With -1 this one is asked first and declines, so it gets "began" and nothing after it.
    dispatcher->addTargetedDelegate(&other, -1, false);
    dispatcher->addTargetedDelegate(&claimer, 1, false);
    // The three phases are queued without a frame between them; the single frame below delivers
    // them all, in the order of injection.
    dispatcher->injectTouchBegan(3, {5.f, 5.f});
    dispatcher->injectTouchMoved(3, {6.f, 5.f});
    dispatcher->injectTouchCancelled(3, {6.f, 5.f});
    frames(1);
    EXPECT_EQ(journal, (Journal{"other.began", "claimer.began", "claimer.moved", "claimer.cancelled"}));
}

TEST_F(TouchRouting, ChangesDuringADispatchWaitForItsEnd) {
    Journal journal;
    auto* dispatcher = TouchDispatcher::getInstance();
    Recorder remover("remover", &journal, true), victim("victim", &journal, false),
        late("late", &journal, false);
    remover.onBegan = [&] {
        dispatcher->removeDelegate(&victim);
        dispatcher->addTargetedDelegate(&late, -50, false);
        dispatcher->addTargetedDelegate(&remover, 0, false);  // duplicate: ignored
        // Queries already take the waiting changes into account, although the running dispatch
        // still uses the old list.
        EXPECT_TRUE(dispatcher->isRegistered(&late));
        EXPECT_FALSE(dispatcher->isRegistered(&victim));
    };
    dispatcher->addTargetedDelegate(&remover, 0, false);
    dispatcher->addTargetedDelegate(&victim, 1, false);
    // At -50 the newcomer would come first if it were added at once; its absence from this journal
    // shows that it waited.
    tap(1, {1.f, 1.f});
    // The victim is still asked in the dispatch that removed it; the newcomer only afterwards.
    EXPECT_EQ(journal, (Journal{"remover.began", "victim.began", "remover.ended"}));
    journal.clear();
    // Without this the second tap would remove and add the handlers again.
    remover.onBegan = nullptr;
    tap(2, {1.f, 1.f});
    // "late" declined the touch, so it has no "ended"; the victim is gone for good.
    EXPECT_EQ(journal, (Journal{"late.began", "remover.began", "remover.ended"}));
    // A second registration neither moves nor doubles the handler: it is still at 0 and was called
    // once per phase.
    EXPECT_EQ(dispatcher->getPriority(&remover), 0);
}

// A layer that claims every touch and records where it saw it.
class TouchLayer : public Layer {
  public:
    ENGINE_CREATE_FUNC(TouchLayer)
    bool ccTouchBegan(Touch* t, Event*) override {
        // Both positions are taken during the call, while the touch is being delivered; the test
        // reads them after the tap.
        seen = t->getLocation();
        seenInView = t->getLocationInView();
        ++began;
        return true;
    }
    void ccTouchEnded(Touch*, Event*) override { ++ended; }
    void keyBackClicked() override { ++backs; }
    void ccTouchesBegan(const std::set<Touch*>& touches, Event*) override {
        allAtOnce += static_cast<int>(touches.size());
    }
    int allAtOnce = 0;
    Point seen, seenInView;
    int began = 0, ended = 0, backs = 0;
};

TEST_F(TouchRouting, LayersRegisterByTheirFlagsWhileRunning) {
    auto* layer = TouchLayer::create();
    // Flags set before the layer runs are only remembered; adding it to the running scene makes
    // the registration.
    layer->setTouchEnabled(true);
    layer->setTouchPriority(-7);
    auto* dispatcher = TouchDispatcher::getInstance();
    EXPECT_FALSE(dispatcher->isRegistered(layer));  // not running yet
    scene->addChild(layer);
    // 999 is a value the layer never had, so an answer of -7 can only be its own priority.
    EXPECT_EQ(dispatcher->getPriority(layer, 999), -7);
    layer->setTouchPriority(-9);  // re-registers at once
    EXPECT_EQ(dispatcher->getPriority(layer, 999), -9);

    tap(1, {100.f, 60.f});
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_EQ(layer->seen, Point(100.f, 60.f));
    EXPECT_EQ(layer->seenInView, Point(100.f, 320.f - 60.f));  // view space: origin top left

    layer->setTouchMode(TouchMode::AllAtOnce);  // now a standard handler
    tap(2, {100.f, 60.f});
    // Still 1 after the second tap: changing the mode took away the targeted registration instead
    // of adding a second one.
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->allAtOnce, 1);

    // Holds the layer across its removal, since the parent's reference goes away and the pointer
    // is used once more below.
    RefPtr<TouchLayer> keep(layer);
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(layer));
}

TEST_F(TouchRouting, BackKeyReachesEveryKeypadLayerInRegistrationOrder) {
    auto* first = TouchLayer::create();
    auto* second = TouchLayer::create();
    // Needed because this layer is removed from the scene later and its counter is read after
    // that.
    RefPtr<TouchLayer> keep(second);
    auto* deaf = TouchLayer::create();
    first->setKeypadEnabled(true);
    second->setKeypadEnabled(true);
    // Added before "first" on purpose, so the expected list shows the order of entering the scene
    // and not that of creation.
    scene->addChild(second);
    scene->addChild(first);
    scene->addChild(deaf);
    auto* keypad = KeypadDispatcher::getInstance();
    EXPECT_EQ(keypad->getDelegates(), (std::vector<Layer*>{second, first}));
    keypad->injectBackKey();
    EXPECT_EQ(first->backs, 0);  // queued for the next frame
    frames(1);
    EXPECT_EQ(first->backs, 1);
    EXPECT_EQ(second->backs, 1);
    // This layer never enabled the keypad, and being on the scene is not enough.
    EXPECT_EQ(deaf->backs, 0);
    second->removeFromParent();  // leaving the stage disables it
    keypad->injectBackKey();
    frames(1);
    // Still 1, while the layer that stayed goes to 2.
    EXPECT_EQ(second->backs, 1);
    EXPECT_EQ(first->backs, 2);
}

}  // namespace
