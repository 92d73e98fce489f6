#include "files/download_naming.h"

#include <algorithm>

#include "files/invisible_characters.h"
#include "harbor/utf8.h"

namespace hc {
namespace {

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

// "/" would name another folder; the rest hides, spoofs or breaks what a name shows.
bool needs_replacing(char32_t c) { return c == '/' || shows_as_nothing(c); }

}  // namespace

bool shows_as_nothing(char32_t c) {
  const auto after = std::ranges::upper_bound(kInvisibleRanges, c, {}, &CodePointRange::first);
  return after != kInvisibleRanges.begin() && c <= std::prev(after)->last;
}

std::string plain_file_name(std::string_view suggested) {
  const std::string repaired = utf8_with_replacement(suggested);
  std::string name;
  for (std::size_t pos = 0; pos < repaired.size();) {
    const std::size_t start = pos;
    if (needs_replacing(next_code_point(repaired, pos))) {
      name += '_';
    } else {
      name.append(repaired, start, pos - start);
    }
  }
  // Leading dots would hide the file, or make it one a shell reads at start-up.
  name.erase(0, name.find_first_not_of('.'));
  if (name.empty()) name = "download";
  // A leading "-" reads as an option and "~" as the home folder to the commands that meet it.
  if (name.front() == '-' || name.front() == '~') name.front() = '_';
  return numbered_file_name(name, 0);
}

bool keeps_its_characters(std::string_view part) {
  if (utf8_with_replacement(part) != part) return false;
  for (std::size_t pos = 0; pos < part.size();) {
    if (needs_replacing(next_code_point(part, pos))) return false;
  }
  return true;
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

}  // namespace hc
