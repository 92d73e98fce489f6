#pragma once

#include <string>
#include <string_view>

namespace hc {

inline constexpr std::string_view kPasswordAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+-=[]{}|;:,.<>?";
inline constexpr std::size_t kGeneratedLength = 16;

// Sixteen characters from the 88-character alphabet, every character equally likely: 32-bit
// draws at or above the largest multiple of 88 are drawn again rather than reduced, so unlike
// the page's plain modulo no character is favoured. No class is forced.
std::string generate_password();

}  // namespace hc
