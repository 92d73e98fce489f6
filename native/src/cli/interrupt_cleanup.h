#pragma once

#include <filesystem>

struct termios;

namespace hc {

// Ctrl+C, a closed terminal or a termination request must leave no partial file and no silent
// terminal behind: the handlers installed here remove the one pending file and restore the
// terminal's settings, then end the process by the same signal.
void install_interrupt_cleanup();

// The pending file to remove on an interrupt; an empty path clears it.
void set_pending_path(const std::filesystem::path& path);

// While it lives, an interrupt removes `path` (a pending file's hidden name; nothing when empty).
// Once the file is published its hidden name is gone, so a late interrupt removes nothing.
class RemovedOnInterrupt {
 public:
  explicit RemovedOnInterrupt(const std::filesystem::path& path) { set_pending_path(path); }
  ~RemovedOnInterrupt() { set_pending_path({}); }
  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;
};

// The terminal settings to restore on an interrupt (the terminal's descriptor and its settings
// before echo was turned off); a negative descriptor clears them.
void set_terminal_to_restore(int fd, const termios* settings);

}  // namespace hc
