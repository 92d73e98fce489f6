/*
 * Tests JobSlots, which lets a set number of threads run at once and serves the rest by ticket. A
 * thread blocks in wait_turn with its ticket and calls end_turn only if that returned true. Waiter
 * does this on a thread of its own, while the tests hold turns directly to keep it waiting.
 */
#include "core/native/job_slots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <thread>

namespace hc {
namespace {

// A job's thread as FileJob runs it: it waits for its turn, tells, and holds the turn until told
// to end it.
struct Waiter {
  Waiter(JobSlots& slots, std::uint64_t ticket)
      : thread([&slots, ticket, this](const std::stop_token& stop) {
          const bool turn = slots.wait_turn(ticket, stop);
          got.set_value(turn);
          if (!turn) return;
          // This wait does not heed the stop token, so a Waiter that got its turn needs `end` set,
          // or its destructor's join hangs.
          end.get_future().wait();
          slots.end_turn();
        }) {}
  // Ready means wait_turn has returned, with a turn or because of a stop; the value stays in
  // got_future for a later get().
  bool has_turn_now() {
    return got_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  std::promise<bool> got;
  std::future<bool> got_future = got.get_future();
  std::promise<void> end;
  // Declared last, so the promises exist before the thread uses them and outlive the join on
  // destruction.
  std::jthread thread;
};

TEST(JobSlots, RunsTheMostAtOnceAndTheRestInTheOrderTheyStarted) {
  JobSlots slots(2);
  const std::uint64_t first = slots.take_ticket();
  const std::uint64_t second = slots.take_ticket();
  const std::uint64_t third = slots.take_ticket();
  const std::uint64_t fourth = slots.take_ticket();
  // The later tickets' threads start first: the line is the order of the tickets.
  Waiter d(slots, fourth);
  Waiter c(slots, third);
  const std::stop_source never;
  ASSERT_TRUE(slots.wait_turn(first, never.get_token()));
  ASSERT_TRUE(slots.wait_turn(second, never.get_token()));
  EXPECT_FALSE(c.has_turn_now());
  // Frees one of the two turns, so the third ticket moves up and the fourth does not.
  slots.end_turn();
  EXPECT_TRUE(c.got_future.get());
  EXPECT_FALSE(d.has_turn_now());
  c.end.set_value();
  EXPECT_TRUE(d.got_future.get());
  d.end.set_value();
  slots.end_turn();
}

TEST(JobSlots, AStopLeavesTheLineAtOnceAndLetsTheNextMoveUp) {
  JobSlots slots(1);
  const std::uint64_t running = slots.take_ticket();
  const std::stop_source never;
  ASSERT_TRUE(slots.wait_turn(running, never.get_token()));
  Waiter stopped(slots, slots.take_ticket());
  Waiter next(slots, slots.take_ticket());
  stopped.thread.request_stop();
  EXPECT_FALSE(stopped.got_future.get());
  EXPECT_FALSE(next.has_turn_now());
  slots.end_turn();
  EXPECT_TRUE(next.got_future.get());
  next.end.set_value();
}

TEST(JobSlots, TakesAtLeastOneAndOneCoreAtLeast) {
  JobSlots slots(0);
  const std::stop_source never;
  EXPECT_TRUE(slots.wait_turn(slots.take_ticket(), never.get_token()));
  slots.end_turn();
  EXPECT_GE(processor_cores(), 1U);
}

}  // namespace
}  // namespace hc
