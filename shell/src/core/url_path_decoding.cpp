/*
 * Decodes in a single left-to-right pass, never rereading its own output, so "%2541" becomes "%41"
 * and not "A".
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

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Keeps both digit reads in bounds: for "%4", i + 2 equals the size.
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        // "%4a" gives 4 * 16 + 10 = 74, "J"; "%00" gives a NUL byte.
        out.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace hc
