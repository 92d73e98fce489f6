#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "harbor/byte_stream.h"

namespace hc {

// Reads a file descriptor; failures throw std::system_error.
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::size_t read(std::span<std::uint8_t> buffer) override;

 private:
  int fd_;
};

// Writes all of each piece to a file descriptor; failures throw std::system_error.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::span<const std::uint8_t> bytes) override;

 private:
  int fd_;
};

// Where a command's result goes: standard output, or a folder and a name to publish under.
struct Destination {
  bool to_stdout = false;
  std::filesystem::path folder;
  std::string name;
};

// "-o -" is standard output; "-o FOLDER" (an existing folder) keeps the default name there;
// "-o PATH" takes PATH's folder and name; no -o gives `default_folder` and `default_name`.
Destination resolve_destination(const std::optional<std::string>& out,
                                const std::filesystem::path& default_folder,
                                std::string_view default_name);

// A result written under a hidden name in its destination folder and given its real name only
// when complete and flushed, by the same rule as the window's downloads (sanitised, numbered
// when taken, never replacing a file). Removed if never published, also on an interrupt.
class PendingFile : public ByteSink {
 public:
  explicit PendingFile(const std::filesystem::path& folder);
  ~PendingFile() override;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void write(std::span<const std::uint8_t> bytes) override;
  // Flushes, closes and publishes; returns the path the file now has.
  std::filesystem::path publish(const std::filesystem::path& folder, std::string_view name);
  // Removes the name at once, keeping the open file, for a result that only ever goes to
  // standard output: nothing can then be left behind, whatever ends the process.
  void unlink_name();
  // Copies everything written so far to `fd`.
  void copy_to(int fd);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool named_ = true;
  std::uint64_t written_ = 0;
  std::uint64_t flushing_from_ = 0;
};

// Writes `bytes` to `destination`: standard output, or a published file whose path is returned.
std::optional<std::filesystem::path> deliver(const Destination& destination,
                                             std::string_view bytes);

}  // namespace hc
