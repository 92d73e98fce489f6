#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hc {

// A file the user gave the window, held open from the moment it is offered: the work reads that
// very file, whatever its path names later, and the page is told what it holds.
class PinnedFile {
 public:
  // Opens the file at `path` without following a link in its last part and without waiting on a
  // FIFO or a device, and keeps it when it is a regular file; nothing otherwise. Reads its first
  // bytes, so it is called off the main thread.
  static std::shared_ptr<const PinnedFile> pin(const std::string& path);
  // Keeps `fd`, which the caller gives up, under `name` and `type`: a file the shell wrote itself.
  // Throws std::system_error.
  static std::shared_ptr<const PinnedFile> adopt(int fd, std::string name, std::string type);

  ~PinnedFile();
  PinnedFile(const PinnedFile&) = delete;
  PinnedFile& operator=(const PinnedFile&) = delete;

  // The base name it was offered under, bytes that are no UTF-8 replaced.
  const std::string& name() const { return name_; }
  // Its type, guessed from the name as hcipher guesses it.
  const std::string& type() const { return type_; }
  std::uint64_t size() const { return size_; }
  // Whether it starts with the container signature.
  bool is_container() const { return container_; }

  // A descriptor of its own, for the caller to read with pread and close, once the file is seen
  // to still have the size it was offered with. Throws std::runtime_error when it changed.
  int open_for_reading() const;

 private:
  PinnedFile(int fd, std::string name, std::string type, std::uint64_t size, bool container);

  const int fd_;
  const std::string name_;
  const std::string type_;
  const std::uint64_t size_;
  const bool container_;
};

// The message of a file that no longer is what it was when it was offered.
inline constexpr const char* kFileChanged =
    "The file changed after it was chosen. Choose it again.";

}  // namespace hc
