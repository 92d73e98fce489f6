#include "cli/passphrase.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "cli/interrupt_cleanup.h"
#include "harbor/password_strength.h"

namespace hc {
namespace {

// Far longer than any password, and short enough that a file or descriptor that never ends a line
// (/dev/zero, a large file given by mistake) is refused at once rather than read without end.
constexpr std::size_t kLongestPassword = std::size_t{64} << 10;

// Reads byte by byte up to a line feed, which is consumed but not kept, or the end; a carriage
// return before the line feed goes too. A line longer than kLongestPassword is refused with
// `too_long`.
std::string read_line(int fd, const char* too_long) {
  std::string line;
  for (;;) {
    if (line.size() > kLongestPassword) throw std::runtime_error(too_long);
    char c;
    const ssize_t got = ::read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      throw std::system_error(errno, std::generic_category(), "cannot read the password");
    if (got == 0 || c == '\n') break;
    line.push_back(c);
  }
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

class Terminal {
 public:
  Terminal() : fd_(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY)) {
    if (fd_ < 0) {
      throw std::runtime_error(
          "No terminal to ask for the password on; give --passphrase-file or --passphrase-fd.");
    }
  }
  ~Terminal() { ::close(fd_); }

  void say(const std::string& text) const {
    if (::write(fd_, text.data(), text.size()) < 0) {
      throw std::system_error(errno, std::generic_category(), "cannot write to the terminal");
    }
  }

  // The prompt comes after echo is off: turning it off discards pending input, which must not
  // be an answer typed as soon as the prompt showed.
  std::string ask_hidden(const std::string& prompt) const {
    termios saved{};
    const bool can_hide = ::tcgetattr(fd_, &saved) == 0;
    if (can_hide) {
      termios hidden = saved;
      hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      hidden.c_lflag |= ECHONL;
      set_terminal_to_restore(fd_, &saved);
      ::tcsetattr(fd_, TCSAFLUSH, &hidden);
    }
    say(prompt);
    std::string answer;
    try {
      answer = read_line(fd_, "The password is longer than 64 KiB.");
    } catch (...) {
      restore(can_hide, saved);
      throw;
    }
    restore(can_hide, saved);
    return answer;
  }

 private:
  void restore(bool can_hide, const termios& saved) const {
    if (!can_hide) return;
    ::tcsetattr(fd_, TCSAFLUSH, &saved);
    set_terminal_to_restore(-1, nullptr);
  }

  int fd_;
};

std::string ask_on_terminal(PassphraseUse use) {
  const Terminal terminal;
  std::string password = terminal.ask_hidden("Password: ");
  if (use == PassphraseUse::decrypt || password.empty()) return password;
  const PasswordStrength strength = analyze_password_strength(password);
  terminal.say("Strength: " + strength.label + " (" + std::to_string(strength.score) + "/4). " +
               strength.feedback + "\n");
  if (terminal.ask_hidden("Repeat password: ") != password) {
    throw std::runtime_error("The passwords do not match.");
  }
  return password;
}

std::string read_first_line(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  std::string line;
  try {
    line = read_line(fd,
                     "The password file's first line is longer than 64 KiB; the password is that "
                     "line alone.");
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return line;
}

}  // namespace

std::string read_passphrase(const PassphraseSource& source, PassphraseUse use) {
  std::string password = source.file ? read_first_line(*source.file)
                         : source.fd ? read_line(*source.fd,
                                                 "The password read from --passphrase-fd is "
                                                 "longer than 64 KiB; it ends at the first line "
                                                 "feed.")
                                     : ask_on_terminal(use);
  if (password.empty()) throw std::runtime_error("The password is empty.");
  return password;
}

}  // namespace hc
