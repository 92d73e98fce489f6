#include "cli/interrupt_cleanup.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace hc {
namespace {

// Only what a signal handler may touch: fixed storage and atomic flags.
char g_pending_path[PATH_MAX];
volatile sig_atomic_t g_has_pending = 0;
termios g_terminal_settings;
volatile sig_atomic_t g_terminal_fd = -1;

void on_interrupt(int signal_number) {
  if (g_has_pending) ::unlink(g_pending_path);
  if (g_terminal_fd >= 0) ::tcsetattr(g_terminal_fd, TCSAFLUSH, &g_terminal_settings);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void install_interrupt_cleanup() {
  struct sigaction action {};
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

void set_pending_path(const std::filesystem::path& path) {
  g_has_pending = 0;
  const std::string& text = path.native();
  if (text.empty() || text.size() >= sizeof g_pending_path) return;
  std::memcpy(g_pending_path, text.c_str(), text.size() + 1);
  g_has_pending = 1;
}

void set_terminal_to_restore(int fd, const termios* settings) {
  g_terminal_fd = -1;
  if (fd < 0) return;
  g_terminal_settings = *settings;
  g_terminal_fd = fd;
}

}  // namespace hc
