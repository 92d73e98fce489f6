/*
 * Admits jobs in ticket order while fewer than most_running_ run, with the line and the count
 * under mutex_: take_ticket, then wait_turn, then end_turn if that gave true.
 */
#include "core/native/job_slots.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace hc {

JobSlots::JobSlots(std::size_t most_running)
    : most_running_(std::max<std::size_t>(most_running, 1)) {}

std::uint64_t JobSlots::take_ticket() {
  const std::lock_guard lock(mutex_);
  waiting_.push_back(next_ticket_);
  return next_ticket_++;
}

bool JobSlots::wait_turn(std::uint64_t ticket, const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  // A stop that finds the turn already free still yields true, and that turn must be ended too.
  const bool turn = changed_.wait(
      lock, stop, [&] { return waiting_.front() == ticket && running_ < most_running_; });
  std::erase(waiting_, ticket);
  if (turn) ++running_;
  // The next in line may go now too, or move up.
  changed_.notify_all();
  return turn;
}

void JobSlots::end_turn() {
  {
    const std::lock_guard lock(mutex_);
    --running_;
  }
  // Waking a single waiter could pick a ticket that is not first and leave the first asleep.
  changed_.notify_all();
}

void JobSlots::on_job_end(std::function<void()> heard) { job_end_heard_ = std::move(heard); }

void JobSlots::job_ended() const {
  if (job_end_heard_) job_end_heard_();
}

std::size_t processor_cores() {
  // hardware_concurrency gives 0 when the count is unknown.
  return std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
}

}  // namespace hc
