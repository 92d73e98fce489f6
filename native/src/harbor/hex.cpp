/*
 * Converts between bytes and hexadecimal text. Decoding first reduces the text to UTF-16 units
 * without whitespace, then checks that their count is even, and only then turns each pair into a
 * byte.
 */
#include "harbor/hex.h"

#include <optional>

#include "harbor/engine_error.h"
#include "harbor/utf8.h"
#include "harbor/whitespace.h"

namespace hc {
namespace {

// Stands for a unit that is neither a digit nor a sign: only ASCII ones give a byte value.
constexpr char16_t kOther = 0xFFFF;

std::optional<int> digit_value(char16_t unit) {
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
  if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
  return std::nullopt;
}

// A valid first digit followed by a bad one counts alone, so "4g" gives 4, while "g4" gives 0. A
// sign before a digit is applied modulo 256: "+a" gives 10, "-1" gives 255 and "-0" gives 0.
std::uint8_t pair_to_byte(char16_t first, char16_t second) {
  const auto high = digit_value(first);
  const auto low = digit_value(second);
  if (high) return static_cast<std::uint8_t>(low ? *high * 16 + *low : *high);
  if (!low) return 0;
  if (first == '+') return static_cast<std::uint8_t>(*low);
  if (first == '-') return static_cast<std::uint8_t>((256 - *low) % 256);
  return 0;
}

}  // namespace

std::string bytes_to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

std::vector<std::uint8_t> hex_to_bytes(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t code_point = next_code_point(text, pos);
    if (is_format_whitespace(code_point)) continue;
    // A character beyond U+FFFF adds two units, so a lone emoji passes the even-count check and
    // decodes to one zero byte.
    units.append(utf16_units(code_point), code_point < 0x80 ? char16_t(code_point) : kOther);
  }
  if (units.size() % 2 != 0) throw EngineError(failures::kInvalidHex);
  std::vector<std::uint8_t> bytes(units.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = pair_to_byte(units[2 * i], units[2 * i + 1]);
  }
  return bytes;
}

}  // namespace hc
