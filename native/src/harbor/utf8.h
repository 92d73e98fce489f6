#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hc {

// Keeps well-formed UTF-8 and puts U+FFFD in place of each maximal ill-formed subsequence, the way
// a browser's UTF-8 decoder does.
std::string utf8_with_replacement(std::string_view bytes);

// Whether `bytes` are well-formed UTF-8 throughout; read in place, so a secret is never copied.
bool is_well_formed_utf8(std::string_view bytes);

// Bytes read as text the way a browser's UTF-8 decoder reads them: one leading byte order mark
// dropped, ill-formed sequences replaced. Never fails.
std::string decode_utf8_text(std::string_view bytes);

// The code point that starts at `pos` in well-formed UTF-8, advancing `pos` past it.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// How many UTF-16 code units a code point takes, as a browser counts a text's length.
inline std::size_t utf16_units(char32_t code_point) { return code_point > 0xFFFF ? 2 : 1; }

}  // namespace hc
