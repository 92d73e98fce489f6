/*
 * Decides from a sorted table whether a code point is whitespace, and trims a text one code point
 * at a time, first from the front and then from the back.
 */
#include "harbor/whitespace.h"

#include <array>
#include <utility>

#include "harbor/utf8.h"

namespace hc {
namespace {

// Inclusive ranges in ascending order: the lookup gives up at the first range that begins above
// the code point.
constexpr std::array<std::pair<char32_t, char32_t>, 10> kRanges{{
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
    {0xFEFF, 0xFEFF},
}};

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool is_format_whitespace(char32_t code_point) {
  for (const auto& [first, last] : kRanges) {
    if (code_point < first) return false;
    if (code_point <= last) return true;
  }
  return false;
}

std::string_view trim_whitespace(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    if (!is_format_whitespace(next_code_point(text, next))) break;
    start = next;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Steps back to the lead byte: U+00A0 is C2 A0, so from A0 to C2.
    std::size_t last = end - 1;
    while (last > start && is_continuation(text[last])) --last;
    std::size_t next = last;
    if (!is_format_whitespace(next_code_point(text, next))) break;
    end = last;
  }
  return text.substr(start, end - start);
}

}  // namespace hc
