#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>

namespace hc {

// How many jobs run at once: more than the machine has cores only share them, each slower, and
// every one holds its buffers and files open meanwhile. Jobs past the most take their turns in the
// order they asked.
class JobSlots {
 public:
  explicit JobSlots(std::size_t most_running);
  JobSlots(const JobSlots&) = delete;
  JobSlots& operator=(const JobSlots&) = delete;

  // A place in the line, taken as the job starts, so that turns go in the order jobs started
  // whichever of their threads runs first.
  std::uint64_t take_ticket();
  // Waits until `ticket` is first in line and fewer than the most run, then counts it as
  // running; false, at once, when `stop` is requested first, and the ticket leaves the line.
  bool wait_turn(std::uint64_t ticket, const std::stop_token& stop);
  // Ends a turn that wait_turn gave.
  void end_turn();

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  const std::size_t most_running_;
  std::size_t running_ = 0;
  std::uint64_t next_ticket_ = 0;
  std::deque<std::uint64_t> waiting_;
};

// The processor cores this machine has, at least 1.
std::size_t processor_cores();

}  // namespace hc
