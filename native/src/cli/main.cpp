// hcipher: the containers and text blocks of Harbor Cipher from a terminal or a script, streamed
// so that any file size takes constant memory.

#include <sys/prctl.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt_cleanup.h"
#include "files/terminal_text.h"
#include "harbor/password_generator.h"
#include "project_version.h"

namespace {

using hc::CommandOptions;

constexpr int kFailure = 1;
constexpr int kUsage = 2;

// The help lists each option with the name of its value alone; what the parser checks besides
// (a required argument, options that exclude each other) the descriptions and usage lines say.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_positional() || option->get_type_size() == 0) return "";
    return " " + option->get_type_name();
  }
};

// How a command is given its password, and whether it stays quiet.
void add_password_options(CLI::App& command, CommandOptions& options) {
  auto* file = command
                   .add_option("--passphrase-file", options.passphrase.file,
                               "Read the password from the first line of FILE")
                   ->type_name("FILE");
  command
      .add_option("--passphrase-fd", options.passphrase.fd,
                  "Read the password from descriptor N, up to the first line feed (not with "
                  "--passphrase-file)")
      ->type_name("N")
      ->excludes(file);
  command.add_flag("-q,--quiet", options.quiet,
                   "Show no progress and no \"Wrote\" or \"Verified\" line");
}

void add_common_options(CLI::App& command, CommandOptions& options, const std::string& out_help) {
  command.add_option("-o,--output", options.out, out_help)->type_name("OUT");
  add_password_options(command, options);
}

void add_jobs_option(CLI::App& command, CommandOptions& options) {
  command
      .add_option("-j,--jobs", options.jobs,
                  "Work on N files at once when there are several, 1 to " +
                      std::to_string(hc::kMostPendingFiles) + " (default: the cores)")
      ->type_name("N")
      // The description says the range.
      ->check(CLI::Range(1U, static_cast<unsigned>(hc::kMostPendingFiles)).description(""));
}

int run(int argc, char** argv) {
  CLI::App app{
      "Encrypts files and texts with a password (AES-256-GCM, PBKDF2-HMAC-SHA-256), in the "
      "containers and text blocks of Harbor Cipher.\nThe password is asked on the terminal "
      "unless --passphrase-file or --passphrase-fd gives it; it is never an argument.",
      "hcipher"};
  // Subcommands made after this take the same formatter.
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", "hcipher " + std::string(hc::kProjectVersion));
  app.require_subcommand(1, 1);
  app.footer(
      "Examples:\n"
      "  hcipher encrypt report.pdf                writes report.pdf.hcipher\n"
      "  hcipher encrypt -j 4 *.jpg                seals each photo, four at a time\n"
      "  hcipher encrypt Photos                    seals the whole folder into Photos.hcipher\n"
      "  hcipher decrypt Photos.hcipher            restores the folder Photos, or \"Photos (1)\"\n"
      "  hcipher decrypt report.pdf.hcipher        restores report.pdf, or \"report (1).pdf\"\n"
      "  hcipher decrypt -o - --passphrase-file key.txt backup.tar.hcipher | tar x\n"
      "  tar c Photos | hcipher encrypt - --name Photos.tar   writes Photos.tar.hcipher\n"
      "  hcipher verify backup.tar.hcipher         checks it, writing nothing\n"
      "  echo \"Meet at dawn.\" | hcipher encrypt-text > block.txt\n"
      "\nExit status: 0 success, 1 failure, 2 wrong usage. See hcipher(1) for more.");

  CommandOptions options;
  options.jobs = std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::string> files;
  std::optional<std::string> text_file;

  auto* encrypt = app.add_subcommand(
      "encrypt", "Encrypt each FILE into FILE.hcipher beside it; a folder into one container");
  encrypt
      ->add_option("FILE", files,
                   "The files or folders to encrypt (- for standard input, with --name)")
      ->required();
  encrypt
      ->add_option("--name", options.name,
                   "Store NAME as the file's name (standard input has none of its own)")
      ->type_name("NAME");
  add_common_options(*encrypt, options,
                     "Write to OUT (a file name, a folder, or - for standard output; with "
                     "several files, a folder)");
  add_jobs_option(*encrypt, options);

  auto* decrypt = app.add_subcommand(
      "decrypt", "Decrypt each container into its stored name (a file or a folder) here");
  decrypt->add_option("FILE", files, "The containers (- for standard input)")->required();
  add_common_options(*decrypt, options,
                     "Write to OUT (a file name, a folder, or - for standard output once the "
                     "container has been verified; with several containers, a folder)");
  add_jobs_option(*decrypt, options);

  auto* verify = app.add_subcommand(
      "verify", "Check each container's password and integrity, writing nothing");
  verify->add_option("FILE", files, "The containers (- for standard input)")->required();
  add_password_options(*verify, options);
  add_jobs_option(*verify, options);

  auto* encrypt_text = app.add_subcommand(
      "encrypt-text", "Encrypt a text (FILE or standard input) into an armoured text block");
  encrypt_text->add_option("FILE", text_file, "The text (standard input when absent)");
  add_common_options(*encrypt_text, options, "Write the block to OUT instead of standard output");

  auto* decrypt_text = app.add_subcommand(
      "decrypt-text", "Decrypt a text block or its JSON form (FILE or standard input)");
  decrypt_text->add_option("FILE", text_file, "The block (standard input when absent)");
  add_common_options(*decrypt_text, options, "Write the text to OUT instead of standard output");

  auto* verify_text = app.add_subcommand(
      "verify-text", "Check a text block's password and integrity, writing nothing");
  verify_text->add_option("FILE", text_file, "The block (standard input when absent)");
  add_password_options(*verify_text, options);

  auto* generate = app.add_subcommand("generate", "Print a new random 16-character password");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A word where the command goes that names none: said so, rather than that one is missing.
    if (app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-') {
      hc::tell("Unknown command \"" + std::string(argv[1]) +
               "\". Run with --help for the commands.");
      return kUsage;
    }
    // A wrong argument is repeated in the message, and may be a file name of anyone's choosing.
    std::ostringstream message;
    const int status = app.exit(error, std::cout, message);
    std::istringstream lines(message.str());
    for (std::string line; std::getline(lines, line);) hc::tell(line);
    return status == 0 ? 0 : kUsage;
  }

  hc::install_interrupt_cleanup();
  try {
    if (*encrypt) hc::encrypt_files(files, options);
    if (*decrypt) hc::decrypt_files(files, options);
    if (*verify) hc::verify_files(files, options);
    if (*encrypt_text) hc::encrypt_text(text_file, options);
    if (*decrypt_text) hc::decrypt_text(text_file, options);
    if (*verify_text) hc::verify_text(text_file, options);
    if (*generate) std::puts(hc::generate_password().c_str());
  } catch (const hc::UsageError& error) {
    hc::tell(error.what());
    return kUsage;
  } catch (const hc::Failed&) {
    return kFailure;
  } catch (const std::exception& error) {
    hc::tell(error.what());
    return kFailure;
  }
  return std::fflush(stdout) == 0 ? 0 : kFailure;
}

}  // namespace

// Nothing escapes: even a failure while the options are set up ends with a message and status 1.
int main(int argc, char** argv) {
  // Before any password exists: no core dump holds one, and no other process of the user may
  // read this one's memory or trace it.
  ::prctl(PR_SET_DUMPABLE, 0);
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    hc::tell(error.what());
  } catch (...) {
    std::fputs("hcipher failed unexpectedly.\n", stderr);
  }
  return kFailure;
}
