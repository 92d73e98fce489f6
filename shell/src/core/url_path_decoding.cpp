/*
 * Two separate passes over bytes: one turns percent escapes into raw bytes, the other makes a byte
 * string well-formed UTF-8. Decoding does not check what it yields: "%FF" becomes a lone 0xFF
 * byte, which the second pass would replace.
 */
#include "core/url_path_decoding.h"

#include <optional>

namespace hc {
namespace {

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is copied as it stands. "%41" gives
    // 4 * 16 + 1 = 65, "A". Output is not scanned again: "%2541" becomes "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        out.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string utf8_with_replacement(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(bytes[i]);
      ++i;
      continue;
    }
    int needed = 0;
    // The range allowed for the next byte. Some leads narrow it for the first continuation byte
    // only; the loop below widens it again after that byte.
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) lower = 0xA0;  // no overlong forms
      if (lead == 0xED) upper = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) lower = 0x90;  // no overlong forms
      if (lead == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
    } else {
      out.append(kReplacementCharacter);
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    bool complete = true;
    for (int k = 0; k < needed; ++k, ++next) {
      const auto byte = next < bytes.size() ? static_cast<unsigned char>(bytes[next]) : 0;
      if (next >= bytes.size() || byte < lower || byte > upper) {
        complete = false;
        break;
      }
      lower = 0x80;
      upper = 0xBF;
    }
    if (complete) {
      out.append(bytes.substr(i, next - i));
    } else {
      // The byte that broke the sequence starts the next one.
      out.append(kReplacementCharacter);
    }
    // After a break, `next` is at the offending byte, which is then read as a lead: E2 82 41 gives
    // one replacement character and "A". It is at least i + 1, so the loop moves on.
    i = next;
  }
  return out;
}

}  // namespace hc
