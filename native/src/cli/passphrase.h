#pragma once

#include <optional>
#include <string>

namespace hc {

// Where the password comes from; never the command line, where other users could read it.
struct PassphraseSource {
  std::optional<std::string> file;  // its first line, without the line end
  std::optional<int> fd;            // read up to the first line feed, so the rest stays unread
};

enum class PassphraseUse { encrypt, decrypt };

// The password from the file or descriptor given, or else asked on the terminal without echo:
// twice, with the strength verdict between, when encrypting. Throws std::runtime_error with a
// message for the user when there is none, it is empty, or the two entries differ.
std::string read_passphrase(const PassphraseSource& source, PassphraseUse use);

}  // namespace hc
