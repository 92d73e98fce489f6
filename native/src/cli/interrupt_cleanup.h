#pragma once

#include <filesystem>

struct termios;

namespace hc {

// Ctrl+C, a closed terminal or a termination request must leave no partial file and no silent
// terminal behind: the handlers installed here remove the pending files and restore the
// terminal's settings, then end the process by the same signal.
void install_interrupt_cleanup();

// The most pending files an interrupt removes at once: one for each worker.
inline constexpr int kMostPendingFiles = 64;

// While it lives, an interrupt removes `path` (a pending file's hidden name; nothing when empty).
// Once the file is published its hidden name is gone, so a late interrupt removes nothing.
class RemovedOnInterrupt {
 public:
  explicit RemovedOnInterrupt(const std::filesystem::path& path);
  ~RemovedOnInterrupt();
  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

 private:
  int slot_ = -1;
};

// The terminal settings to restore on an interrupt (the terminal's descriptor and its settings
// before echo was turned off); a negative descriptor clears them.
void set_terminal_to_restore(int fd, const termios* settings);

}  // namespace hc
