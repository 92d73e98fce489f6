#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hc {

// The text members of the top-level object of the JSON text `json` (well-formed UTF-8), by name,
// read the way a browser's JSON.parse reads them: a member given twice counts with its last
// value, and a member whose value is not a text is absent; any other top-level value gives no
// members. Nothing when `json` is not JSON or is the literal null. Nested values are walked, not
// built, so memory stays at the size of the members kept.
std::optional<std::map<std::string, std::string, std::less<>>> read_text_members(
    std::string_view json);

}  // namespace hc
