#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/folder_archive.h"

namespace hc {

// A file or folder the user gave the window, held open from the moment it is offered: the work
// reads that very file or folder, whatever its path names later, and the page is told what it
// holds.
class PinnedFile {
 public:
  // Opens for reading the file or folder that `held` holds (a descriptor of any kind, an O_PATH
  // one too, which the caller keeps), never by a path that could name something else by now, and
  // keeps it, named after the last part of `path`, when it is a regular file or a folder; nothing
  // otherwise, and nothing else is opened. Reads a file's first bytes, and lists a folder
  // (throwing FolderArchiveError when it cannot), so it is called off the main thread.
  static std::shared_ptr<const PinnedFile> pin(int held, const std::string& path);
  // Keeps `fd`, which the caller gives up, under `name` and `type`: a file the shell wrote itself.
  // Throws std::system_error.
  static std::shared_ptr<const PinnedFile> adopt(int fd, std::string name, std::string type);

  ~PinnedFile();
  PinnedFile(const PinnedFile&) = delete;
  PinnedFile& operator=(const PinnedFile&) = delete;

  // The base name it was offered under, bytes that are no UTF-8 replaced.
  const std::string& name() const { return name_; }
  // Its type, guessed from the name as hcipher guesses it; kFolderType for a folder.
  const std::string& type() const { return type_; }
  // A file's size; a folder's files' sizes added up.
  std::uint64_t size() const { return size_; }
  // A folder's listing, read through the held folder; null for a file.
  const std::shared_ptr<const FolderArchive>& folder() const { return folder_; }
  // Whether it starts with the container signature.
  bool is_container() const { return container_; }

  // A descriptor of its own, for the caller to read with pread and close, once the file is seen
  // to still have the size it was offered with. Throws std::runtime_error when it changed, or is a
  // folder.
  int open_for_reading() const;

 private:
  PinnedFile(int fd, std::string name, std::string type, std::uint64_t size, bool container,
             std::shared_ptr<const FolderArchive> folder = nullptr);

  const int fd_;
  const std::string name_;
  const std::string type_;
  const std::uint64_t size_;
  const bool container_;
  const std::shared_ptr<const FolderArchive> folder_;
};

// The type the page is given for a folder.
inline constexpr const char* kFolderType = "inode/directory";

// The message of a file that no longer is what it was when it was offered.
inline constexpr const char* kFileChanged =
    "The file changed after it was chosen. Choose it again.";

}  // namespace hc
