#include "harbor/download_naming.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include "harbor/utf8.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

// Longest file name, in bytes, that common Linux file systems accept.
constexpr std::size_t kMaxNameBytes = 255;
// A dotted part at the end counts as an extension up to this length; longer ones, or ones with
// a space, are words of the name ("v1.2 Quarterly board report.pdf" has one extension).
constexpr std::size_t kMaxExtensionBytes = 16;
constexpr std::size_t kMaxExtensionsBytes = 32;

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts `text` to at most `bytes` bytes, but never below its first character, without splitting
// a UTF-8 character; a cut name loses the spaces and dots it would otherwise end with.
void shorten_utf8(std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return;
  while (bytes > 0 && is_utf8_continuation(text[bytes])) --bytes;
  if (bytes == 0) {
    bytes = 1;
    while (bytes < text.size() && is_utf8_continuation(text[bytes])) ++bytes;
  }
  text.resize(bytes);
  while (text.size() > 1 && (text.back() == ' ' || text.back() == '.')) text.pop_back();
}

// Where the extensions at the end of `name` begin (its size when it has none). A leading dot
// starts no extension: ".env" is a name.
std::size_t extensions_start(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0) {
    const std::size_t dot = name.rfind('.', start - 1);
    if (dot == std::string_view::npos || dot == 0) break;
    const std::string_view part = name.substr(dot, start - dot);
    if (part.size() > kMaxExtensionBytes || part.find(' ') != std::string_view::npos ||
        name.size() - dot > kMaxExtensionsBytes) {
      break;
    }
    start = dot;
  }
  return start;
}

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Creates `path` as a new empty file; false when something is there already.
bool create_exclusive(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EEXIST) return false;
  fail("cannot create", path);
}

// Moves `from` to `to` unless something is there already; false when it is.
bool move_if_free(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) fail("cannot save as", to);
  // A file system without an exclusive rename: an exclusive create reserves the name, and only
  // this save then replaces that empty file.
  if (!create_exclusive(to)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int cause = errno;
    ::unlink(to.c_str());
    errno = cause;
    fail("cannot save as", to);
  }
  return true;
}

}  // namespace

std::string plain_file_name(std::string_view suggested) {
  std::string name = utf8_with_replacement(suggested);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "download";
  return numbered_file_name(name, 0);
}

std::string numbered_file_name(std::string_view name, unsigned counter) {
  const std::size_t first_dot = std::min(name.find('.'), name.size());
  const std::string number = counter == 0 ? "" : " (" + std::to_string(counter) + ")";
  std::string numbered = std::string(name.substr(0, first_dot)) + number;
  numbered += name.substr(first_dot);
  if (numbered.size() <= kMaxNameBytes) return numbered;

  const std::size_t kept = extensions_start(name);
  std::string body(name.substr(0, kept));
  shorten_utf8(body, kMaxNameBytes - number.size() - (name.size() - kept));
  body.insert(std::min(first_dot, body.size()), number);
  return body + std::string(name.substr(kept));
}

fs::path create_download_temp(const fs::path& folder) {
  fs::create_directories(folder);
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> draw;
  for (;;) {
    fs::path temp = folder / (".harbor-cipher-" + std::to_string(draw(random)) + ".part");
    if (create_exclusive(temp)) return temp;
  }
}

fs::path publish_download(const fs::path& temp, const fs::path& folder,
                          std::string_view suggested) {
  const std::string name = plain_file_name(suggested);
  for (unsigned counter = 0;; ++counter) {
    fs::path candidate = folder / numbered_file_name(name, counter);
    if (move_if_free(temp, candidate)) return candidate;
  }
}

}  // namespace hc
