/*
 * Turns a suggested name into one valid file name and claims it on disk. The cleaned name is tried
 * with the counters 0, 1, 2 and so on until an exclusive create succeeds, and the empty file this
 * leaves behind holds the name for the caller.
 */
#include "core/download_naming.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hc {
namespace {

// Longest file name, in bytes, that common Linux file systems accept.
constexpr std::size_t kMaxNameBytes = 255;

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 character.
void truncate_utf8(std::string& text, std::size_t bytes) {
  // A continuation byte at the cut means that a character straddles it, so the cut moves back to
  // that character's first byte: "aé" is 3 bytes, and cut to 2 it becomes "a".
  if (text.size() <= bytes) return;
  while (bytes > 0 && is_utf8_continuation(text[bytes])) --bytes;
  text.resize(bytes);
}

}  // namespace

std::string plain_file_name(std::string_view suggested) {
  std::string name(suggested);
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "download";
  return numbered_file_name(name, 0);
}

std::string numbered_file_name(std::string_view name, unsigned counter) {
  // A name that starts with its dot has an empty stem, so ".profile" becomes " (1).profile".
  const std::size_t dot = name.find('.');
  std::string stem(name.substr(0, dot));
  std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot));
  const std::string number = counter == 0 ? "" : " (" + std::to_string(counter) + ")";

  // The number always survives, so different counters never give the same name.
  truncate_utf8(extension, kMaxNameBytes - number.size());
  // The extension is already cut to fit beside the number, so this subtraction cannot wrap below
  // zero. For counter 12 the number takes 5 bytes, which leaves 250 for the extension and the stem
  // together.
  truncate_utf8(stem, kMaxNameBytes - number.size() - extension.size());
  return stem + number + extension;
}

std::filesystem::path reserve_download_file(const std::filesystem::path& folder,
                                            std::string_view suggested) {
  std::filesystem::create_directories(folder);
  const std::string name = plain_file_name(suggested);
  for (unsigned counter = 0;; ++counter) {
    std::filesystem::path candidate = folder / numbered_file_name(name, counter);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    // Only a taken name is worth another number; an error such as a missing permission would come
    // back for every counter.
    if (errno != EEXIST) {
      throw std::system_error(errno, std::generic_category(),
                              "cannot create " + candidate.string());
    }
  }
}

}  // namespace hc
