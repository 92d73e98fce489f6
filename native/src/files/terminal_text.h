#pragma once

#include <string>
#include <string_view>

namespace hc {

// `text` as it may be shown on a terminal, where a name (chosen by whoever named a file or wrote
// a container) must not move the cursor, recolour, reorder what is shown or pass for something
// else. Well-formed printable UTF-8 stays as it is; a byte outside well-formed UTF-8, a C0
// control and DEL become "\xHH"; a C1 control (U+0080 to U+009F), U+061C, U+200B to U+200F,
// U+2028 to U+202E, U+2060 to U+206F and U+FEFF become "\u{HHHH}"; a backslash becomes "\\".
std::string terminal_safe(std::string_view text);

// Prints `line`, made terminal_safe, and a line end on standard error.
void tell(std::string_view line);

}  // namespace hc
