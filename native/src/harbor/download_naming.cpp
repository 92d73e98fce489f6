#include "harbor/download_naming.h"

#include <algorithm>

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

}  // namespace hc
