/*
 * Picks the media type of an asset, from its leading bytes first and from its extension second.
 * Sniffing tries HTML before the binary signatures and gives an empty view when nothing matches,
 * which is the cue to use the extension table. The types returned are views of string literals, so
 * they stay valid after the path and the content are gone.
 */
#include "core/content_type.h"

#include <array>
#include <utility>

namespace hc {
namespace {

bool is_html_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// `marker` is upper case; it must be followed by ">" or a space.
bool starts_with_html_marker(std::string_view text, std::string_view marker) {
  // "<=" guarantees the byte after the marker that is read below; text that ends right after
  // "<html" does not count.
  if (text.size() <= marker.size()) return false;
  for (std::size_t i = 0; i < marker.size(); ++i) {
    if (ascii_upper(text[i]) != marker[i]) return false;
  }
  const char after = text[marker.size()];
  return after == '>' || after == ' ';
}

// Only whitespace is skipped: HTML that opens with a byte order mark or a comment is not
// recognised here and goes by its extension.
bool looks_like_html(std::string_view content) {
  std::size_t start = 0;
  while (start < content.size() && is_html_whitespace(content[start])) ++start;
  const std::string_view text = content.substr(start);
  for (std::string_view marker : {"<!DOCTYPE HTML", "<HTML", "<HEAD"}) {
    if (starts_with_html_marker(text, marker)) return true;
  }
  return false;
}

struct Signature {
  std::size_t offset;
  std::string_view bytes;
  std::string_view type;
};

using namespace std::string_view_literals;

constexpr std::array kSignatures = {
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{8, "WEBP"sv, "image/webp"sv},  // after "RIFF" and a length, checked below
    Signature{0, "%PDF-"sv, "application/pdf"sv},
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "wOF2"sv, "font/woff2"sv},
    Signature{0, "wOFF"sv, "font/woff"sv},
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kExtensionTypes = {{
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
}};

}  // namespace

std::string_view sniff_content_type(std::string_view content) {
  if (looks_like_html(content)) return "text/html";
  for (const Signature& signature : kSignatures) {
    // The size is checked first because substr throws when the offset lies past the end. The
    // "RIFF" condition applies to any signature with a nonzero offset, so a new entry of that kind
    // in the table would need it changed.
    if (content.size() >= signature.offset &&
        content.substr(signature.offset).starts_with(signature.bytes) &&
        (signature.offset == 0 || content.starts_with("RIFF"))) {
      return signature.type;
    }
  }
  return {};
}

std::string_view content_type_for_extension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // "fonts/a.woff2" gives "woff2", and "license" is looked up whole. A dot in a folder name counts
  // as well: "v1.2/readme" gives "2/readme", which no entry matches.
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& [known, type] : kExtensionTypes) {
    if (extension == known) return type;
  }
  // Also the answer for routes without an extension, such as "settings", and for extensions in
  // upper case, since the comparison is exact.
  return "text/html";
}

std::string_view content_type_for(std::string_view path, std::string_view content) {
  if (!path.ends_with(".svg")) {
    const std::string_view sniffed = sniff_content_type(content);
    if (!sniffed.empty()) return sniffed;
  }
  return content_type_for_extension(path);
}

}  // namespace hc
