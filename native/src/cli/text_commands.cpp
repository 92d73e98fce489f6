/*
 * Encrypts, decrypts or verifies one text held in memory. Each command reads the password, then
 * the text through read_all, and passes both to the text block functions. Encrypting and
 * decrypting send their result through write_result, while verifying only reports.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "cli/output_file.h"
#include "files/terminal_text.h"
#include "harbor/text_block.h"

namespace hc {
namespace {

// Texts are held whole, as the window holds them.
std::string read_all(const std::optional<std::string>& path) {
  int fd = STDIN_FILENO;
  if (path && *path != "-") {
    fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + *path);
  }
  std::string text;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Saved before close, which may change errno.
      const int cause = errno;
      if (fd != STDIN_FILENO) ::close(fd);
      if (got < 0) throw std::system_error(cause, std::generic_category(), "cannot read the text");
      return text;
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

void write_result(const CommandOptions& options, std::string_view default_name,
                  std::string_view result) {
  // Without an output option the result goes to standard output, so the default name matters only
  // when the option names an existing folder.
  const Destination destination = resolve_destination(options.out.value_or("-"), ".", default_name);
  if (const auto written = deliver(destination, result)) report_written(*written, options.quiet);
}

}  // namespace

void encrypt_text(const std::optional<std::string>& input, const CommandOptions& options) {
  // The password comes before the text: when both arrive on descriptor 0, its first line is the
  // password and read_all gets what follows.
  const std::string password = read_passphrase(options.passphrase, PassphraseUse::encrypt);
  write_result(options, "harbor-cipher-secure-block.txt",
               encrypt_text_block(read_all(input), password) + "\n");
}

void decrypt_text(const std::optional<std::string>& input, const CommandOptions& options) {
  const std::string password = read_passphrase(options.passphrase, PassphraseUse::decrypt);
  write_result(options, "harbor-cipher-text.txt", decrypt_text_block(read_all(input), password));
}

void verify_text(const std::optional<std::string>& input, const CommandOptions& options) {
  const std::string password = read_passphrase(options.passphrase, PassphraseUse::decrypt);
  // The decrypted text is dropped; an exception here skips the message below.
  decrypt_text_block(read_all(input), password);
  if (!options.quiet) tell("Verified " + input.value_or("the text block"));
}

}  // namespace hc
