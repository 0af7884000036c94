/*
 * Pins down two limits on work: BlockingPool drops jobs whose deadline has passed and refuses
 * posts beyond its queue, and PlayerSlots gives a player one claim at a time. The pool test blocks
 * the only thread on a gate, so it knows exactly what is queued.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "server/legacy/blocking_pool.h"
#include "server/legacy/player_slots.h"

namespace wz::legacy {
namespace {

using Clock = BlockingPool::Clock;

TEST(BlockingPool, DropsWorkWhoseRequestTimedOutAndBoundsItsQueue) {
    std::mutex mutex;
    std::vector<std::string> events;
    auto note = [&](std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    };
    std::promise<void> started, release;
    std::shared_future<void> gate = release.get_future().share();
    const auto far = Clock::now() + std::chrono::hours(1);
    {
        BlockingPool pool(1, 2);
        ASSERT_TRUE(pool.post([&] { started.set_value(); gate.wait(); note("busy ran"); }, far,
                              [&] { note("busy dropped"); }));
        // Waits until the first job has left the queue. Otherwise it could still fill one of the
        // two places, and "fresh" would be refused.
        started.get_future().wait();
        // Its deadline passes while the only thread is busy.
        ASSERT_TRUE(pool.post([&] { note("late ran"); }, Clock::now(), [&] { note("late dropped"); }));
        ASSERT_TRUE(pool.post([&] { note("fresh ran"); }, far, [&] { note("fresh dropped"); }));
        // The late and fresh jobs fill both places. A refused post runs neither of its callbacks.
        EXPECT_FALSE(pool.post([&] { note("over the bound ran"); }, far, [&] { note("over the bound dropped"); }));
        release.set_value();
    }
    // Leaving the block destroyed the pool, which finished its queue first, so no lock is needed.
    EXPECT_EQ(events, (std::vector<std::string>{"busy ran", "late dropped", "fresh ran"}));
}

TEST(PlayerSlots, OneClaimPerPlayerUntilItsLastCopyGoes) {
    PlayerSlots slots;
    auto first = slots.claim(7);
    ASSERT_TRUE(first);
    EXPECT_FALSE(slots.claim(7));
    EXPECT_TRUE(slots.claim(8)) << "another player has a slot of its own";
    auto copy = first;  // the queued job holds one
    first.reset();
    EXPECT_FALSE(slots.claim(7));
    copy.reset();
    EXPECT_TRUE(slots.claim(7));
}

}  // namespace
}  // namespace wz::legacy
