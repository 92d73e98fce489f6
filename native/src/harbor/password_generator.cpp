/*
 * Builds a password by drawing random 32-bit numbers and mapping each accepted one to a character
 * of the alphabet.
 */
#include "harbor/password_generator.h"

#include <array>
#include <cstdint>

#include "harbor/random_source.h"

namespace hc {

std::string generate_password() {
  constexpr std::uint64_t kRange = std::uint64_t{1} << 32;
  // With 88 characters the limit is 4294967248, so only the top 48 of the 2^32 values are redrawn.
  constexpr std::uint64_t kLimit = kRange - kRange % kPasswordAlphabet.size();
  std::string password;
  while (password.size() < kGeneratedLength) {
    std::array<std::uint8_t, 4> bytes;
    random_fill(bytes);
    const std::uint32_t value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                (std::uint32_t{bytes[2]} << 8) | bytes[3];
    if (value < kLimit) password.push_back(kPasswordAlphabet[value % kPasswordAlphabet.size()]);
  }
  return password;
}

}  // namespace hc
