#pragma once

#include <string>
#include <string_view>

namespace hc {

// Turns every "%XX" escape into its byte; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

// Keeps well-formed UTF-8 and puts U+FFFD in place of each maximal ill-formed subsequence, the way
// a browser's UTF-8 decoder does.
std::string utf8_with_replacement(std::string_view bytes);

}  // namespace hc
