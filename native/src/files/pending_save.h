#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "harbor/byte_stream.h"

namespace hc {

// Whatever is written before it is published is private: created 0600 (a folder 0700) by an
// exclusive creation and used only through the descriptor that creation gave, never reopened by
// name, so no other user can read it or have it written through a link of theirs. Names appear
// only when the content is complete and flushed, and never replace anything. A named pending
// entry is called ".harbor-cipher-<random>.part" and is locked (flock) by its writer while it
// lives, so that remove_stale_pending can tell what killed programs left behind.

// A file that this process writes itself, then publishes in its folder or copies elsewhere.
class PendingFile : public ByteSink {
 public:
  // Where the file system allows (O_TMPFILE) the file has no name at all until published;
  // elsewhere it has a hidden name. `hidden_name` takes the latter at once.
  enum class Naming { nameless_when_possible, hidden_name };

  // A file to publish in `folder`, which is created when missing. Throws std::system_error.
  explicit PendingFile(const std::filesystem::path& folder,
                       Naming naming = Naming::nameless_when_possible);
  // A file never published, for a result copied elsewhere once complete: it never has a name in
  // `folder` (a hidden name is removed as soon as it is made), so nothing can be left behind,
  // whatever ends the process. Throws std::system_error.
  static PendingFile scratch(const std::filesystem::path& folder,
                             Naming naming = Naming::nameless_when_possible);
  ~PendingFile() override;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void write(std::span<const std::uint8_t> bytes) override;
  // How many bytes have been written.
  std::uint64_t size() const { return written_; }
  // The hidden name while the file has one, for a signal handler to remove; empty otherwise.
  const std::filesystem::path& hidden_path() const { return hidden_path_; }
  // Flushes the file and gives it the first free numbered form of plain_file_name(suggested)
  // in its folder, with the mode a new file gets (0666 less the umask). Returns the path.
  // Throws std::system_error; then nothing is published.
  std::filesystem::path publish(std::string_view suggested);
  // A path to this very file through its descriptor (under /proc/self/fd), for a reader that
  // opens its own: it reaches the content whatever name the file has, or none.
  std::filesystem::path reading_path() const;
  // Copies everything written so far to `sink`. Throws std::system_error.
  void copy_to(ByteSink& sink) const;

 private:
  PendingFile(const std::filesystem::path& folder, Naming naming, bool publishable);
  bool link_if_free(const std::string& name) const;

  std::filesystem::path folder_;
  std::string write_failure_;
  std::filesystem::path hidden_path_;
  std::string hidden_name_;
  int folder_fd_ = -1;
  int fd_ = -1;
  bool publishable_;
  std::uint64_t written_ = 0;
  std::uint64_t flushing_from_ = 0;
};

// A private folder for a writer that can only be given a path (the web engine's downloads):
// a hidden ".harbor-cipher-<random>.part" folder created 0700 in `folder` (created when missing),
// held open and locked (flock) while this object lives; the writer writes file() inside it.
// Destroyed unpublished, it removes itself and what it holds. Throws std::system_error.
class PendingFolder {
 public:
  explicit PendingFolder(const std::filesystem::path& folder);
  ~PendingFolder();
  PendingFolder(const PendingFolder&) = delete;
  PendingFolder& operator=(const PendingFolder&) = delete;
  const std::filesystem::path& file() const { return file_; }  // where the writer writes
  // Moves file() out to the first free numbered form of plain_file_name(suggested) in the
  // folder (renameat2 RENAME_NOREPLACE from the held folder descriptor, never replacing
  // anything; the file must be a regular file, not a link), removes the private folder,
  // and returns the published path. Throws std::system_error; then nothing is published.
  std::filesystem::path publish(std::string_view suggested);

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::string name_;
  int folder_fd_ = -1;
  int private_fd_ = -1;
  bool published_ = false;
};

// Removes what killed programs left in `folder`: every ".harbor-cipher-*.part" file or folder
// there that no living writer holds locked (try flock LOCK_EX|LOCK_NB on an O_NOFOLLOW open).
// Never follows links; ignores what it cannot remove.
void remove_stale_pending(const std::filesystem::path& folder);

}  // namespace hc
