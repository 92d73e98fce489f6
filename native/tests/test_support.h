#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "harbor/byte_stream.h"
#include "harbor/cipher_profile.h"
#include "harbor/container_format.h"
#include "harbor/engine_error.h"

namespace hc::testing {

// Hands out `bytes` at most `piece` bytes per read, so readers meet every boundary.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, std::size_t piece = SIZE_MAX)
      : bytes_(std::move(bytes)), piece_(piece) {}
  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::size_t n = std::min({buffer.size(), piece_, bytes_.size() - offset_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_), n, buffer.begin());
    offset_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t offset_ = 0;
};

class MemorySink : public ByteSink {
 public:
  void write(std::span<const std::uint8_t> bytes) override {
    bytes_.append(bytes.begin(), bytes.end());
  }
  std::string bytes_;
};

// A failure as the tests compare it: its kind and its message.
inline std::string described(const EngineError& error) {
  return std::string(kind_name(error.kind())) + ": " + error.what();
}
inline std::string described(const EngineFailure& failure, long long number = 0) {
  return std::string(kind_name(failure.kind)) + ": " + failure_message(failure, number);
}
inline std::string described(const std::string& kind, const std::string& message) {
  return kind + ": " + message;
}

// A container of any inner plaintext at all, as a writer other than this one might make it.
inline std::string container_of_inner(std::string_view inner, std::string_view password) {
  const SealedMessage message = seal_with_password(
      password, std::span(reinterpret_cast<const std::uint8_t*>(inner.data()), inner.size()));
  std::string container(kSignature);
  container.push_back(static_cast<char>(kFormatVersion));
  for (const Bytes* part : {&message.salt, &message.iv, &message.sealed}) {
    container.append(part->begin(), part->end());
  }
  return container;
}

// What a tree holds, as one line per entry: path, type, permission bits, modification time,
// content.
inline std::map<std::string, std::string> folder_tree(const std::filesystem::path& top) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    struct stat status = {};
    ::lstat(entry.path().c_str(), &status);
    std::string line = std::to_string(status.st_mode) + " " + std::to_string(status.st_mtime);
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      line += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    entries[std::filesystem::relative(entry.path(), top).string()] = line;
  }
  return entries;
}

}  // namespace hc::testing
