#include "cli/interrupt_cleanup.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <string>

namespace hc {
namespace {

// Only what a signal handler may touch: fixed storage and atomic flags. A slot for each pending
// file of the workers that may run at once.
char g_pending_paths[kMostPendingFiles][PATH_MAX];
volatile sig_atomic_t g_pending_used[kMostPendingFiles] = {};
termios g_terminal_settings;
volatile sig_atomic_t g_terminal_fd = -1;
// Taking and giving back slots happens outside the handler, from any worker.
std::mutex g_slots_mutex;

void on_interrupt(int signal_number) {
  for (int slot = 0; slot < kMostPendingFiles; ++slot) {
    if (g_pending_used[slot] != 0) ::unlink(g_pending_paths[slot]);
  }
  if (g_terminal_fd >= 0) ::tcsetattr(g_terminal_fd, TCSAFLUSH, &g_terminal_settings);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void install_interrupt_cleanup() {
  struct sigaction action = {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaddset(&action.sa_mask, signal_number);
  }
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  // A closed pipe or a file grown past its limit is reported as a failed write, which removes
  // the pending file, instead of ending the process on the spot.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

RemovedOnInterrupt::RemovedOnInterrupt(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.empty() || text.size() >= PATH_MAX) return;
  const std::lock_guard lock(g_slots_mutex);
  for (int slot = 0; slot < kMostPendingFiles; ++slot) {
    if (g_pending_used[slot] != 0) continue;
    // Marked used only once the path is whole, so the handler never reads half of one.
    std::memcpy(g_pending_paths[slot], text.c_str(), text.size() + 1);
    g_pending_used[slot] = 1;
    slot_ = slot;
    return;
  }
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
  if (slot_ < 0) return;
  const std::lock_guard lock(g_slots_mutex);
  g_pending_used[slot_] = 0;
}

void set_terminal_to_restore(int fd, const termios* settings) {
  g_terminal_fd = -1;
  if (fd < 0) return;
  g_terminal_settings = *settings;
  g_terminal_fd = fd;
}

}  // namespace hc
