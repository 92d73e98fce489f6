#pragma once

#include <optional>
#include <string>

#include "cli/passphrase.h"

namespace hc {

// What every command that reads a password and writes a result takes.
struct CommandOptions {
  PassphraseSource passphrase;
  std::optional<std::string> out;
  bool quiet = false;
};

// Each returns normally on success and throws on failure, with the message for the user.
void encrypt_file(const std::string& input, const CommandOptions& options);
void decrypt_file(const std::string& input, const CommandOptions& options);
void encrypt_text(const std::optional<std::string>& input, const CommandOptions& options);
void decrypt_text(const std::optional<std::string>& input, const CommandOptions& options);

}  // namespace hc
