#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/passphrase.h"

namespace hc {

// What every command that reads a password and writes a result takes.
struct CommandOptions {
  PassphraseSource passphrase;
  std::optional<std::string> out;
  bool quiet = false;
  // Files worked on at once, when there are several.
  unsigned jobs = 1;
  // The name a sealed file is stored under, in place of its own; standard input has none.
  std::optional<std::string> name;
};

// A wrong use of the command, found once the arguments were read: exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Some of several inputs failed, each already named: exit status 1 with nothing more to say.
struct Failed : std::exception {};

// Each returns normally on success and throws on failure, with the message for the user. Several
// inputs are worked on at once, one password for all: each is done or fails on its own.
void encrypt_files(const std::vector<std::string>& inputs, const CommandOptions& options);
void decrypt_files(const std::vector<std::string>& inputs, const CommandOptions& options);
// Checks each container's password and integrity whole, writing nothing.
void verify_files(const std::vector<std::string>& inputs, const CommandOptions& options);
void encrypt_text(const std::optional<std::string>& input, const CommandOptions& options);
void decrypt_text(const std::optional<std::string>& input, const CommandOptions& options);
void verify_text(const std::optional<std::string>& input, const CommandOptions& options);

}  // namespace hc
