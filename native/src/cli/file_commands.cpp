#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt_cleanup.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "files/content_type_guess.h"
#include "harbor/container_format.h"
#include "harbor/container_reader.h"
#include "harbor/container_writer.h"
#include "harbor/fd_stream.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

// An open input file, closed when it goes; "-" is standard input.
class InputFile {
 public:
  explicit InputFile(const std::string& path)
      : fd_(path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
      throw std::runtime_error(path + " is a folder, not a file.");
    }
    if (S_ISREG(status.st_mode)) size_ = static_cast<std::uint64_t>(status.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  ~InputFile() {
    if (fd_ != STDIN_FILENO) ::close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int fd() const { return fd_; }
  // The size of a regular file; 0 for a pipe or a terminal, whose size is unknown.
  std::uint64_t size() const { return size_; }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// Gives back bytes already read before the rest of the source.
class PrefixedSource : public ByteSource {
 public:
  PrefixedSource(std::span<const std::uint8_t> prefix, ByteSource& rest)
      : prefix_(prefix), rest_(rest) {}
  std::size_t read(std::span<std::uint8_t> buffer) override {
    if (prefix_.empty()) return rest_.read(buffer);
    const std::size_t n = std::min(prefix_.size(), buffer.size());
    std::copy_n(prefix_.begin(), n, buffer.begin());
    prefix_ = prefix_.subspan(n);
    return n;
  }

 private:
  std::span<const std::uint8_t> prefix_;
  ByteSource& rest_;
};

}  // namespace

void encrypt_file(const std::string& input, const CommandOptions& options) {
  const fs::path path(input);
  const std::string name = path.filename().string();
  if (input == "-" || name.empty()) {
    throw std::runtime_error("Give the file to encrypt by its name; its name is stored with it.");
  }
  const InputFile file(input);
  const ContainerMetadata metadata{name, guess_content_type(name)};
  // Refused before a password is asked or anything is written.
  refuse_if_too_large(metadata, file.size());
  const Destination destination = resolve_destination(
      options.out, path.has_parent_path() ? path.parent_path() : fs::path("."), name + ".hcipher");
  if (destination.to_stdout && ::isatty(STDOUT_FILENO) == 1) {
    throw std::runtime_error("A container is binary; redirect standard output to a file.");
  }
  const std::string password = read_passphrase(options.passphrase, PassphraseUse::encrypt);

  FdSource source(file.fd());
  FdSink standard_output(STDOUT_FILENO);
  std::optional<PendingFile> pending;
  if (!destination.to_stdout) pending.emplace(destination.folder);
  const RemovedOnInterrupt hidden(pending ? pending->hidden_path() : fs::path());
  if (pending) report_staging(*pending, destination.folder);
  ByteSink& out = pending ? static_cast<ByteSink&>(*pending) : standard_output;
  {
    // The progress line goes before the flush and the report.
    ProgressSource progress(source, file.size(), options.quiet);
    seal_container(progress, metadata, password, out);
  }
  if (pending) report_written(pending->publish(destination.name), options.quiet);
}

void decrypt_file(const std::string& input, const CommandOptions& options) {
  const InputFile file(input);
  FdSource source(file.fd());
  // The header is judged before a password is asked for.
  std::vector<std::uint8_t> header(kHeaderLength);
  header.resize(read_fully(source, header));
  check_container_header(header);
  const Destination destination = resolve_destination(options.out, ".", "");
  const std::string password = read_passphrase(options.passphrase, PassphraseUse::decrypt);

  PrefixedSource whole(header, source);
  // Nothing reaches the destination before the tag has verified: the content waits in a private
  // file in the destination folder, or in the temporary folder when it goes to standard output,
  // and only then takes its name or is copied out.
  PendingFile pending = destination.to_stdout ? PendingFile::scratch(fs::temp_directory_path())
                                              : PendingFile(destination.folder);
  const RemovedOnInterrupt hidden(pending.hidden_path());
  if (!destination.to_stdout) report_staging(pending, destination.folder);
  const StoredMetadata metadata = [&] {
    ProgressSource progress(whole, file.size(), options.quiet);
    return open_container(progress, password, pending);
  }();
  if (destination.to_stdout) {
    FdSink standard_output(STDOUT_FILENO);
    pending.copy_to(standard_output);
    return;
  }
  const std::string name = destination.name.empty() ? metadata.name.value_or("") : destination.name;
  report_written(pending.publish(name), options.quiet);
}

}  // namespace hc
