#pragma once

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "harbor/byte_stream.h"

namespace hc {

// Passes a source through and, when shown, keeps one line on standard error up to date with the
// share read, the rate and the time left. Shown only for a known size over a few MiB when
// standard error is a terminal and the user has not asked for quiet.
class ProgressSource : public ByteSource {
 public:
  ProgressSource(ByteSource& inner, std::uint64_t total, bool quiet);
  ~ProgressSource() override;
  std::size_t read(std::span<std::uint8_t> buffer) override;

 private:
  void draw();

  ByteSource& inner_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
};

// The progress of several files worked on at once: one line on standard error for each running
// file (its name, share, rate), kept up to date below what is said meanwhile. Shown, as for one
// file, only when standard error is a terminal and the user has not asked for quiet.
class ProgressBoard {
 public:
  explicit ProgressBoard(bool quiet);
  ~ProgressBoard();
  ProgressBoard(const ProgressBoard&) = delete;
  ProgressBoard& operator=(const ProgressBoard&) = delete;

  // Passes `inner`, the `total` bytes of the file `name`, through, with a line of its own while
  // the returned source lives.
  std::unique_ptr<ByteSource> follow(ByteSource& inner, std::uint64_t total, std::string name);
  // Says `line` (made terminal-safe) on standard error, above the running files' lines.
  void tell(std::string_view line);

 private:
  struct Running {
    std::string name;
    std::uint64_t total;
    std::uint64_t done = 0;
    std::chrono::steady_clock::time_point start;
  };
  class Followed;

  void advance(Running& running, std::size_t got);
  void finish(std::list<Running>::iterator running);
  void redraw();

  const bool shown_;
  std::mutex mutex_;
  std::list<Running> running_;
  int drawn_lines_ = 0;
  std::chrono::steady_clock::time_point last_draw_;
};

}  // namespace hc
