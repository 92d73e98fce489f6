#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt_cleanup.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "files/content_type_guess.h"
#include "files/folder_archive.h"
#include "files/terminal_text.h"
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
    struct stat status = {};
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

// Gives out the bytes of a span, then ends.
struct SpanSource : ByteSource {
  std::span<const std::uint8_t> rest;
  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::size_t n = std::min(rest.size(), buffer.size());
    std::copy_n(rest.begin(), n, buffer.begin());
    rest = rest.subspan(n);
    return n;
  }
};

// Gives back bytes already read before the rest of the source.
class PrefixedSource : public ByteSource {
 public:
  PrefixedSource(std::span<const std::uint8_t> prefix, ByteSource& rest) : rest_(rest) {
    prefix_.rest = prefix;
  }
  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::size_t n = prefix_.read(buffer);
    return n > 0 ? n : rest_.read(buffer);
  }

 private:
  SpanSource prefix_;
  ByteSource& rest_;
};

// A file or a folder to seal, checked before a password is asked or anything is written: open
// or listed, no larger than one container holds, and its container's place known.
struct Sealing {
  std::unique_ptr<InputFile> file;
  std::unique_ptr<FolderArchive> folder;
  ContainerMetadata metadata;
  Destination destination;
};

// The path without the slashes a shell's completion leaves at the end of a folder.
fs::path without_trailing_slashes(const std::string& input) {
  const std::size_t end = input.find_last_not_of('/');
  return end == std::string::npos ? fs::path(input) : fs::path(input.substr(0, end + 1));
}

Sealing prepare_sealing(const std::string& input, const CommandOptions& options) {
  fs::path path(input);
  // Standard input has no name of its own: --name gives the one stored, as it may for a file.
  if (input == "-" && !options.name) {
    throw UsageError("Standard input has no name to store: give one with --name NAME.");
  }
  const bool is_folder = input != "-" && fs::is_directory(path);
  if (is_folder) {
    path = without_trailing_slashes(input);
    // "." and ".." name the folder they stand for, and its container goes beside it.
    if (path.filename() == "." || path.filename() == "..") path = fs::canonical(path);
  }
  const std::string name = options.name.value_or(path.filename().string());
  if (name.empty() || name.find('/') != std::string::npos) {
    throw UsageError("Give the file to encrypt by its name, or --name a plain file name.");
  }
  Sealing sealing;
  std::uint64_t size = 0;
  if (is_folder) {
    sealing.folder = std::make_unique<FolderArchive>(path, name);
    sealing.metadata = folder_container_metadata(name);
    size = sealing.folder->size_bound();
  } else {
    sealing.file = std::make_unique<InputFile>(input);
    sealing.metadata = {name, guess_content_type(name)};
    size = sealing.file->size();
  }
  refuse_if_too_large(sealing.metadata, size);
  sealing.destination = resolve_destination(
      options.out, input != "-" && path.has_parent_path() ? path.parent_path() : fs::path("."),
      name + ".hcipher");
  if (sealing.destination.to_stdout && ::isatty(STDOUT_FILENO) == 1) {
    throw std::runtime_error("A container is binary; redirect standard output to a file.");
  }
  if (sealing.folder) {
    for (const std::string& entry : sealing.folder->left_out()) tell(left_out_notice(entry));
  }
  return sealing;
}

// How a command follows the bytes it reads: a progress line of its own, or a board's.
using Follow = std::function<std::unique_ptr<ByteSource>(ByteSource& inner, std::uint64_t total)>;

// One file's progress line, unless quiet.
Follow progress_line(bool quiet) {
  return [quiet](ByteSource& inner, std::uint64_t total) -> std::unique_ptr<ByteSource> {
    return std::make_unique<ProgressSource>(inner, total, quiet);
  };
}

// Passes what a producer pushes (a folder's archive) on to `out` through the progress line that
// `follow` puts on a source: each piece is handed to it as a source of its own.
class FollowedSink : public ByteSink {
 public:
  FollowedSink(const Follow& follow, std::uint64_t total, ByteSink& out)
      : followed_(follow(piece_, total)), out_(out) {}
  void write(std::span<const std::uint8_t> bytes) override {
    piece_.rest = bytes;
    while (const std::size_t got = followed_->read(buffer_)) {
      out_.write(std::span(buffer_).first(got));
    }
  }

 private:
  SpanSource piece_;
  std::unique_ptr<ByteSource> followed_;
  ByteSink& out_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kChunkSize);
};

// What a file's work says when done (unless quiet): where it wrote, if anywhere.
using Report = std::optional<std::string>;

Report wrote(const std::optional<fs::path>& path) {
  if (!path) return std::nullopt;
  return "Wrote " + path->string();
}

// Seals it, and says where the container was published; nothing when it went to standard output.
Report seal_one(const Sealing& job, const std::string& password, const Follow& follow) {
  FdSink standard_output(STDOUT_FILENO);
  std::optional<PendingFile> pending;
  if (!job.destination.to_stdout) pending.emplace(job.destination.folder);
  const RemovedOnInterrupt hidden(pending ? pending->hidden_path() : fs::path());
  if (pending) report_staging(*pending, job.destination.folder);
  ByteSink& out = pending ? static_cast<ByteSink&>(*pending) : standard_output;
  if (job.folder) {
    // The archive is sealed as libarchive writes it, so it is never anywhere whole.
    ContainerSealer sealer(job.metadata, password, out);
    {
      FollowedSink followed(follow, job.folder->size_bound(), sealer);
      job.folder->write_to(followed);
    }
    sealer.finish();
  } else {
    FdSource source(job.file->fd());
    // The progress line goes before the flush and the report.
    const std::unique_ptr<ByteSource> followed = follow(source, job.file->size());
    seal_container(*followed, job.metadata, password, out);
  }
  if (!pending) return std::nullopt;
  return wrote(pending->publish(job.destination.name));
}

// A container to open, its header judged before a password is asked.
struct Opening {
  std::string input;
  std::unique_ptr<InputFile> file;
  std::vector<std::uint8_t> header;
  Destination destination;
};

Opening prepare_opening(const std::string& input, const CommandOptions& options) {
  auto file = std::make_unique<InputFile>(input);
  FdSource source(file->fd());
  std::vector<std::uint8_t> header(kHeaderLength);
  header.resize(read_fully(source, header));
  check_container_header(header);
  return {input, std::move(file), std::move(header), resolve_destination(options.out, ".", "")};
}

// Restores a folder's container as that folder: built inside a private pending folder while the
// container streams, and given its name only once read() has ended, the tag verified.
Report restore_folder(const Opening& job, ContainerOpening& opening, const StoredMetadata& ahead) {
  PendingFolder pending(job.destination.folder);
  restore_folder_archive(opening, pending.make_folder(), job.destination.folder.string());
  const std::string& name =
      job.destination.name.empty() ? restored_folder_name(ahead) : job.destination.name;
  return wrote(pending.publish(name));
}

Report open_one(const Opening& job, const std::string& password, const Follow& follow) {
  FdSource source(job.file->fd());
  PrefixedSource whole(job.header, source);
  const std::unique_ptr<ByteSource> followed = follow(whole, job.file->size());
  ContainerOpening opening(*followed, password);
  // Only where the content goes depends on the metadata read ahead; a folder's archive goes to
  // standard output as it is.
  if (const auto ahead = opening.metadata_ahead();
      ahead && holds_folder_archive(*ahead) && !job.destination.to_stdout) {
    return restore_folder(job, opening, *ahead);
  }
  // Nothing reaches the destination before the tag has verified: the content waits in a private
  // file in the destination folder, or in the temporary folder when it goes to standard output,
  // and only then takes its name or is copied out.
  PendingFile pending = job.destination.to_stdout ? PendingFile::scratch(fs::temp_directory_path())
                                                  : PendingFile(job.destination.folder);
  const RemovedOnInterrupt hidden(pending.hidden_path());
  if (!job.destination.to_stdout) report_staging(pending, job.destination.folder);
  const StoredMetadata metadata = opening.copy_to(pending);
  if (job.destination.to_stdout) {
    FdSink standard_output(STDOUT_FILENO);
    pending.copy_to(standard_output);
    return std::nullopt;
  }
  const std::string& name =
      job.destination.name.empty() ? metadata.name.value_or("") : job.destination.name;
  return wrote(pending.publish(name));
}

// Takes the content of a container checked for nothing else.
class DiscardedSink : public ByteSink {
 public:
  void write(std::span<const std::uint8_t>) override {}
};

// Checks the password and the container whole, writing nothing.
Report verify_one(const Opening& job, const std::string& password, const Follow& follow) {
  FdSource source(job.file->fd());
  PrefixedSource whole(job.header, source);
  DiscardedSink nothing;
  const std::unique_ptr<ByteSource> followed = follow(whole, job.file->size());
  open_container(*followed, password, nothing);
  return "Verified " + job.input;
}

// Runs `run` on each prepared input on up to `workers` threads at once, one password for all:
// a failure is named and ends that input alone, which leaves nothing. Says which were done and
// throws when any failed.
template <typename Job>
void run_several(const std::vector<std::string>& inputs, const CommandOptions& options,
                 Job (*prepare)(const std::string&, const CommandOptions&),
                 Report (*run)(const Job&, const std::string&, const Follow&), PassphraseUse use,
                 const char* done_verb) {
  if (options.out == "-") {
    throw UsageError("Standard output takes one result; give one input, or -o a folder.");
  }
  if (options.name) throw UsageError("--name names one file; give one input with it.");
  if (std::ranges::count(inputs, "-") > 0) {
    throw UsageError("Standard input is one input of its own; give it alone.");
  }
  if (options.out && !fs::is_directory(*options.out)) {
    throw UsageError("With several inputs, -o names a folder that exists.");
  }
  ProgressBoard board(options.quiet);
  std::vector<std::pair<std::string, Job>> jobs;
  std::size_t failed = 0;
  const auto name_failure = [&](const std::string& input, const std::string& why) {
    board.tell(input + ": " + why);
    ++failed;
  };
  for (const std::string& input : inputs) {
    try {
      jobs.emplace_back(input, prepare(input, options));
    } catch (const std::exception& error) {
      name_failure(input, error.what());
    }
  }
  if (!jobs.empty()) {
    const std::string password = read_passphrase(options.passphrase, use);
    std::mutex failures;
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
      for (std::size_t at = next++; at < jobs.size(); at = next++) {
        const auto& [input, job] = jobs[at];
        try {
          const Report report =
              run(job, password, [&, &name = input](ByteSource& inner, std::uint64_t total) {
                return board.follow(inner, total, name);
              });
          if (report && !options.quiet) board.tell(*report);
        } catch (const std::exception& error) {
          const std::lock_guard lock(failures);
          name_failure(input, error.what());
        }
      }
    };
    const std::size_t workers = std::min<std::size_t>(
        {std::max(1U, options.jobs), jobs.size(), std::size_t{kMostPendingFiles}});
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
  }
  const std::size_t done = inputs.size() - failed;
  if (!options.quiet || failed > 0) {
    board.tell(std::to_string(done) + " of " + std::to_string(inputs.size()) + " files " +
               done_verb + (failed > 0 ? "; " + std::to_string(failed) + " failed." : "."));
  }
  if (failed > 0) throw Failed();
}

// One file as it always was, its progress line its own; several with run_several. Each input
// is checked before the password is asked (a container's header is judged first).
template <typename Job>
void run_files(const std::vector<std::string>& inputs, const CommandOptions& options,
               Job (*prepare)(const std::string&, const CommandOptions&),
               Report (*run)(const Job&, const std::string&, const Follow&), PassphraseUse use,
               const char* done_verb) {
  if (inputs.size() > 1) {
    run_several(inputs, options, prepare, run, use, done_verb);
    return;
  }
  const Job job = prepare(inputs.front(), options);
  const std::string password = read_passphrase(options.passphrase, use);
  const Report report = run(job, password, progress_line(options.quiet));
  if (report && !options.quiet) tell(*report);
}

}  // namespace

void encrypt_files(const std::vector<std::string>& inputs, const CommandOptions& options) {
  run_files(inputs, options, prepare_sealing, seal_one, PassphraseUse::encrypt, "encrypted");
}

void decrypt_files(const std::vector<std::string>& inputs, const CommandOptions& options) {
  // A restore that was killed left its private folder behind, under a hidden name: swept before
  // new work, unless a living one holds it.
  if (options.out != "-") {
    const fs::path folder = resolve_destination(options.out, ".", "").folder;
    if (fs::is_directory(folder)) remove_stale_pending(folder);
    for (const fs::path& staging : staging_folders()) remove_stale_pending(staging);
  }
  run_files(inputs, options, prepare_opening, open_one, PassphraseUse::decrypt, "decrypted");
}

void verify_files(const std::vector<std::string>& inputs, const CommandOptions& options) {
  run_files(inputs, options, prepare_opening, verify_one, PassphraseUse::decrypt, "verified");
}

}  // namespace hc
