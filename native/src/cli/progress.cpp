/*
 * Shows reading progress on standard error by wrapping a ByteSource and counting the bytes that
 * pass through. ProgressSource redraws one line from within its own read. ProgressBoard hands out
 * Followed sources, which report their bytes through advance and remove their entry through finish
 * when destroyed. The board's mutex guards the list, the count of drawn lines and the output, so
 * the sources may be read on different threads.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "files/terminal_text.h"

namespace hc {
namespace {

constexpr std::uint64_t kShownFrom = std::uint64_t{8} << 20;
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

// The rate in bytes a second of `done` bytes since `start`.
double rate_since(std::chrono::steady_clock::time_point start, std::uint64_t done) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return seconds > 0 ? static_cast<double>(done) / seconds : 0;
}

// Rounds down, so 3 of 8 bytes give 37; an empty total counts as complete, which also avoids
// dividing by zero.
unsigned percent(std::uint64_t done, std::uint64_t total) {
  return static_cast<unsigned>(total ? done * 100 / total : 100);
}

}  // namespace

ProgressSource::ProgressSource(ByteSource& inner, std::uint64_t total, bool quiet)
    : inner_(inner),
      total_(total),
      shown_(!quiet && total >= kShownFrom && ::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      last_draw_(start_) {}

ProgressSource::~ProgressSource() {
  // Clears the line, so what follows starts on a clean one.
  if (drawn_) std::fputs("\r\033[K", stderr);
}

std::size_t ProgressSource::read(std::span<std::uint8_t> buffer) {
  const std::size_t got = inner_.read(buffer);
  done_ += got;
  if (shown_ && std::chrono::steady_clock::now() - last_draw_ >= kRedrawEvery) draw();
  return got;
}

void ProgressSource::draw() {
  last_draw_ = std::chrono::steady_clock::now();
  const double rate = rate_since(start_, done_);
  // The comparison keeps the unsigned subtraction from wrapping when more than `total_` bytes
  // arrive; 125 seconds left are shown as 2:05.
  const double left = rate > 0 && total_ > done_ ? static_cast<double>(total_ - done_) / rate : 0;
  const auto whole_left = static_cast<unsigned long>(std::lround(left));
  std::fprintf(stderr, "\r\033[K%3u%%  %.1f MB/s  %lu:%02lu left", percent(done_, total_),
               rate / 1e6, whole_left / 60, whole_left % 60);
  std::fflush(stderr);
  drawn_ = true;
}

class ProgressBoard::Followed : public ByteSource {
 public:
  Followed(ProgressBoard& board, ByteSource& inner, std::list<Running>::iterator running)
      : board_(board), inner_(inner), running_(running) {}
  ~Followed() override { board_.finish(running_); }
  Followed(const Followed&) = delete;
  Followed& operator=(const Followed&) = delete;

  std::size_t read(std::span<std::uint8_t> buffer) override {
    // Read without the board's lock, so a slow source does not hold up the others; only the
    // counting in advance is serialized.
    const std::size_t got = inner_.read(buffer);
    board_.advance(*running_, got);
    return got;
  }

 private:
  ProgressBoard& board_;
  ByteSource& inner_;
  std::list<Running>::iterator running_;
};

ProgressBoard::ProgressBoard(bool quiet)
    : shown_(!quiet && ::isatty(STDERR_FILENO) == 1),
      last_draw_(std::chrono::steady_clock::now()) {}

ProgressBoard::~ProgressBoard() {
  const std::lock_guard lock(mutex_);
  // Erases the lines still drawn. Followed sources must be gone by now, since their destructors
  // use the board and an iterator into this list.
  running_.clear();
  redraw();
}

std::unique_ptr<ByteSource> ProgressBoard::follow(ByteSource& inner, std::uint64_t total,
                                                  std::string name) {
  // A list iterator stays valid while other files come and go, so Followed can keep it until
  // finish erases the entry.
  std::list<Running>::iterator running;
  {
    const std::lock_guard lock(mutex_);
    running = running_.insert(running_.end(),
                              {std::move(name), total, 0, std::chrono::steady_clock::now()});
  }
  return std::make_unique<Followed>(*this, inner, running);
}

void ProgressBoard::tell(std::string_view line) {
  const std::lock_guard lock(mutex_);
  // The lines of the running files go, the line is said, and they come back below it.
  if (shown_ && drawn_lines_ > 0) std::fprintf(stderr, "\033[%dA\r\033[J", drawn_lines_);
  drawn_lines_ = 0;
  // Qualified because plain `tell` would find this member again, which would lock the mutex it
  // already holds.
  hc::tell(line);
  redraw();
}

void ProgressBoard::advance(Running& running, std::size_t got) {
  const std::lock_guard lock(mutex_);
  running.done += got;
  if (std::chrono::steady_clock::now() - last_draw_ >= kRedrawEvery) redraw();
}

void ProgressBoard::finish(std::list<Running>::iterator running) {
  const std::lock_guard lock(mutex_);
  running_.erase(running);
  redraw();
}

// Called with the lock held.
void ProgressBoard::redraw() {
  if (!shown_) return;
  last_draw_ = std::chrono::steady_clock::now();
  // Each drawn line ends in a line feed, leaving the cursor below the last one. With three lines
  // drawn and two files running, it goes up three, rewrites two, and the final clear removes the
  // third.
  if (drawn_lines_ > 0) std::fprintf(stderr, "\033[%dA\r", drawn_lines_);
  for (const Running& running : running_) {
    std::fprintf(stderr, "\033[K%3u%%  %.1f MB/s  %s\n", percent(running.done, running.total),
                 rate_since(running.start, running.done) / 1e6,
                 terminal_safe(running.name).c_str());
  }
  std::fputs("\033[J", stderr);
  std::fflush(stderr);
  drawn_lines_ = static_cast<int>(running_.size());
}

}  // namespace hc
