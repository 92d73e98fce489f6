#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/descriptor.h"
#include "harbor/byte_stream.h"
#include "harbor/container_metadata.h"

namespace hc {

// A whole folder sealed in one container is a POSIX tar (pax) archive of it, made and read with
// libarchive and streamed, so it is never written to disk nor held whole in memory. Every entry's
// path starts with the folder's name ("Photos/", "Photos/a.jpg"), as `tar c Photos` writes it,
// so the archive unpacked by tar makes the folder itself.

// Why a folder could not be sealed or restored: a kind for code to act on, and the message, which
// names the entry.
class FolderArchiveError : public std::runtime_error {
 public:
  enum class Kind {
    unreadable,        // sealing: a file or folder that cannot be read
    changed,           // sealing: a file that changed while it was read
    refused_entry,     // restoring: an entry that would reach, or be, something other than
                       // a plain file or folder inside the new folder
    damaged_archive,   // restoring: not a tar archive, or one cut short
    too_many_entries,  // restoring: more entries than a restore takes
  };
  FolderArchiveError(Kind kind, std::string_view entry, std::string_view detail = {});
  Kind kind() const { return kind_; }
  // The kind's name, the same in every program ("refused-entry", ...).
  std::string_view kind_name() const;

 private:
  Kind kind_;
};

// What a left-out entry is said with: only files and folders are sealed.
std::string left_out_notice(std::string_view entry);

// The metadata of a folder's container: stored as "NAME.tar" of type application/x-tar, so that
// a reader that knows no folders restores the archive as a file, and marked to restore as a folder.
ContainerMetadata folder_container_metadata(std::string_view folder_name);
// The name a folder's container restores its folder under: the stored name less ".tar".
std::string restored_folder_name(const StoredMetadata& metadata);

// A folder listed for sealing, its files read only when written.
class FolderArchive {
 public:
  // Lists `folder`, whose entries go under `name`, one folder at a time, each opened from the
  // one above it by its name alone, so that no link is followed at any depth: a folder swapped
  // meanwhile fails the listing. Symbolic links and special files are left out, and named in
  // left_out(). Throws FolderArchiveError (unreadable or changed).
  FolderArchive(const std::filesystem::path& folder, std::string name);
  // Lists the folder open as `folder_fd` (the caller keeps its descriptor; a copy is held), so
  // that what is listed and read is that very folder, whatever its path names meanwhile.
  FolderArchive(int folder_fd, std::string name);
  // The entries left out, as paths in the archive.
  const std::vector<std::string>& left_out() const { return left_out_; }
  // The most bytes the archive can take, to refuse a folder too large before any work.
  std::uint64_t size_bound() const;
  // The sum of the listed files' sizes: the bytes write_to reads.
  std::uint64_t files_size() const;
  // Streams the archive to `sink`. Each folder on the way to a file is opened from the one above it
  // by its name alone and must be the very folder listed, and each file is read through a
  // descriptor opened from its folder's, following no link, that must be the very file listed,
  // unchanged in size and time from listing to end of reading; otherwise throws
  // FolderArchiveError (unreadable or changed) naming it. `file_bytes_read`,
  // when given, hears of each piece of a file read, for a progress that counts files' bytes.
  void write_to(ByteSink& sink,
                const std::function<void(std::size_t)>& file_bytes_read = nullptr) const;
  // Copies the listed files and folders, with their permission bits and modification times, into
  // the empty folder open as `folder_fd`, each file read as write_to reads it. Throws
  // FolderArchiveError for what cannot be read, std::system_error for what cannot be written.
  void copy_into(int folder_fd) const;

 private:
  struct Entry {
    std::string path;  // relative to the folder; empty for the folder itself
    struct stat status;
  };
  void list_root();
  void list(int folder, const std::filesystem::path& relative, const struct stat& status);
  // Calls `visit` with each entry but the folder itself, in the listing's order, and the folder
  // that holds it, opened as the listing was.
  void walk(
      const std::function<void(const Entry&, int folder, const std::string& name)>& visit) const;

  Descriptor root_;
  std::string name_;
  std::vector<Entry> entries_;
  std::vector<std::string> left_out_;
};

// What a restore takes at most.
struct RestoreLimits {
  std::uint64_t entries = 1'000'000;
};

// Unpacks the archive read from `archive` into the empty folder open as `folder_fd`, then reads
// `archive` to its end (so that a container's tag is checked), and only then gives the folders
// their modes, so that what a failure leaves can always be removed. Only plain files and folders
// under the archive's one top folder are made, each through descriptors that follow no link,
// never replacing anything, with their permission bits less setuid, setgid, sticky and the
// umask, and their modification times. Any other entry (a link, a device, a pipe, a socket, a
// path out of the folder, a name part with control, direction or invisible characters or too
// long, an entry given twice, a file where a folder is, a sparse file, whose holes would take
// more room than the archive) fails the whole restore:
// throws FolderArchiveError, and the caller removes what was made. A file that cannot be written
// throws std::system_error naming it and `shown_folder`, the folder the user restores into.
void restore_folder_archive(ByteSource& archive, int folder_fd, const std::string& shown_folder,
                            const RestoreLimits& limits = {});

}  // namespace hc
