#pragma once

#include <string_view>

namespace hc {

// The private origin the page is served from. Registered as secure so the page gets the Web
// Cryptography API and the asynchronous clipboard.
inline constexpr std::string_view kOriginScheme = "hcipher";
inline constexpr std::string_view kOrigin = "hcipher://app";

}  // namespace hc
