/*
 * Turns text into a form fit to show on a terminal, and prints such lines on standard error. The
 * text is walked from left to right: each position either starts a well-formed UTF-8 sequence,
 * which is decoded to choose between copying and escaping it, or holds a stray byte, which is
 * escaped alone.
 */
#include "files/terminal_text.h"

#include <cstdint>
#include <cstdio>

#include "files/download_naming.h"

namespace hc {
namespace {

// How long the well-formed UTF-8 sequence at `pos` is, 0 when none starts there (Unicode's
// table of well-formed byte sequences: no overlong forms, surrogates or values past U+10FFFF).
std::size_t sequence_length(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) {
    // Past the end this gives 0, which is no continuation byte, so a sequence cut off by the end
    // of the text is refused without reading out of bounds.
    return pos + i < text.size() ? static_cast<std::uint8_t>(text[pos + i]) : 0;
  };
  const std::uint8_t lead = byte(0);
  const auto continues = [&](std::size_t i, std::uint8_t low = 0x80, std::uint8_t high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continues(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const std::uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
    const std::uint8_t high = lead == 0xED ? 0x9F : 0xBF;
    return continues(1, low, high) && continues(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const std::uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
    const std::uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
    return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
  }
  return 0;
}

// Needs a whole sequence accepted by sequence_length, since its size picks the mask for the lead
// byte: E2 80 AE gives 0x2, then 0x80, then 0x202E.
char32_t decode(std::string_view sequence) {
  if (sequence.size() == 1) return static_cast<std::uint8_t>(sequence[0]);
  const std::uint8_t lead_bits[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t code_point = static_cast<std::uint8_t>(sequence[0]) & lead_bits[sequence.size()];
  for (const char c : sequence.substr(1)) {
    code_point = (code_point << 6) | (static_cast<std::uint8_t>(c) & 0x3F);
  }
  return code_point;
}

void append_hex(std::string& out, const char* format, unsigned value) {
  char escaped[16];
  std::snprintf(escaped, sizeof escaped, format, value);
  out += escaped;
}

}  // namespace

std::string terminal_safe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = sequence_length(text, pos);
    if (length == 0) {
      append_hex(out, "\\x%02x", static_cast<std::uint8_t>(text[pos]));
      // Moving on by one byte lets a valid sequence right after a bad byte still be recognised.
      ++pos;
      continue;
    }
    const std::string_view sequence = text.substr(pos, length);
    const char32_t c = decode(sequence);
    pos += length;
    if (c == U'\\') {
      // Doubled so that a literal \x1b in the text cannot be mistaken for an escaped control.
      out += "\\\\";
    } else if (!shows_as_nothing(c)) {
      out += sequence;
    } else {
      append_hex(out, c < 0x80 ? "\\x%02x" : "\\u{%x}", static_cast<unsigned>(c));
    }
  }
  return out;
}

void tell(std::string_view line) { std::fprintf(stderr, "%s\n", terminal_safe(line).c_str()); }

}  // namespace hc
