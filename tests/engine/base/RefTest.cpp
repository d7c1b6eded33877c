/*
 * Pins down the ownership rules of the reference-counted base class and the behaviour of the log
 * capture. A new object starts with a count of one; autorelease hands that reference to the pool,
 * which gives it up at the next drain. Destruction is observed through a counter outside the
 * object, since the object itself cannot be asked once it is gone.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace {

// Counts its destruction in an integer owned by the test, which must outlive the probe.
struct Probe : engine::Ref {
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
};

TEST(Ref, FactoryObjectIsPendingReleaseUntilDrain) {
    int deaths = 0;
    Probe* p = engine::makeAutoreleased<Probe>(&deaths);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_TRUE(engine::AutoreleasePool::shared().contains(p));
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, RetainedObjectSurvivesDrain) {
    int deaths = 0;
    // The count is two here, one from the pool and one from the smart pointer; the drain takes
    // away the first.
    engine::RefPtr<Probe> keep = engine::makeAutoreleased<Probe>(&deaths);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(keep->getReferenceCount(), 1u);
    keep.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, AutoreleaseDuringDrainWaitsForNextDrain) {
    // Its destructor puts another object into the pool, which happens in the middle of a drain and
    // so changes the pool while it is being emptied.
    struct Chain : engine::Ref {
        explicit Chain(engine::Ref* next) : next(next) {}
        ~Chain() override {
            if (next) next->autorelease();
        }
        engine::Ref* next;
    };
    int deaths = 0;
    // The reference from new is not released here; the chain's destructor passes it to the pool.
    auto* tail = new Probe(&deaths);
    engine::makeAutoreleased<Chain>(tail);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(engine::AutoreleasePool::shared().size(), 1u);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, RetainReleaseFromManyThreadsKeepsCount) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    std::vector<std::thread> threads;
    // Four threads do 10000 balanced pairs each, so a count that is not updated atomically would
    // most likely drift from one. The test's own reference keeps the count from reaching zero
    // during the loops.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([p] {
            for (int i = 0; i < 10000; ++i) {
                p->retain();
                p->release();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Log, CaptureSeesLinesWithPriorityAndTag) {
    engine::LogCapture capture;
    engine::logPrint(engine::LogPriority::Warn, "net", "lost %d of %s", 3, "frames");
    engine::log("plain");
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].priority, engine::LogPriority::Warn);
    EXPECT_EQ(lines[0].tag, "net");
    EXPECT_EQ(lines[0].text, "lost 3 of frames");
    // A line logged without a tag gets the tag of the engine.
    EXPECT_EQ(lines[1].tag, "engine");
    EXPECT_TRUE(capture.contains("plain"));
}

TEST(Log, LongLinesAreKeptWhole) {
    engine::LogCapture capture;
    // Long enough to overrun a typical fixed formatting buffer, which would cut the text.
    std::string big(5000, 'x');
    engine::log("%s", big.c_str());
    EXPECT_EQ(capture.lines().at(0).text.size(), 5000u);
}

}  // namespace
