#pragma once

#include <string_view>

namespace hc {

// The one whitespace set of the formats: tab to carriage return, the space, the no-break and
// typographic spaces, the line and paragraph separators and the byte order mark. U+0085 and
// U+200B are deliberately not in it.
bool is_format_whitespace(char32_t code_point);

// Well-formed UTF-8 `text` without whitespace at either end.
std::string_view trim_whitespace(std::string_view text);

}  // namespace hc
