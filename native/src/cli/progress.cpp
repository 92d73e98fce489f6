#include "cli/progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace hc {
namespace {

constexpr std::uint64_t kShownFrom = std::uint64_t{8} << 20;
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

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
  const double seconds = std::chrono::duration<double>(last_draw_ - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
  const double left = rate > 0 && total_ > done_ ? static_cast<double>(total_ - done_) / rate : 0;
  const auto whole_left = static_cast<unsigned long>(std::lround(left));
  std::fprintf(stderr, "\r\033[K%3u%%  %.1f MB/s  %lu:%02lu left",
               static_cast<unsigned>(total_ ? done_ * 100 / total_ : 100), rate / 1e6,
               whole_left / 60, whole_left % 60);
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace hc
