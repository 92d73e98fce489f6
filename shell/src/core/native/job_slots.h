#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>

namespace hc {

// How many jobs run at once: more than the machine has cores only share them, each slower, and
// every one holds its buffers and files open meanwhile. Jobs past the most take their turns in the
// order they asked. The line also tells whoever waits on its jobs when one of them ends.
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

  // Calls `heard` on a job's own thread each time one of the line's jobs leaves running, once
  // its state shows it. Set before any job starts.
  void on_job_end(std::function<void()> heard);
  // Tells that a job has ended.
  void job_ended() const;

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  const std::size_t most_running_;
  std::size_t running_ = 0;
  std::uint64_t next_ticket_ = 0;
  std::deque<std::uint64_t> waiting_;
  std::function<void()> job_end_heard_;
};

// The processor cores this machine has, at least 1.
std::size_t processor_cores();

}  // namespace hc
