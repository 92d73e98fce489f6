/*
 * Checks the hex codec and whitespace trimming against tables of UTF-8 text. Decoding drops
 * whitespace and takes the rest as UTF-16 units in pairs, so a bad digit still yields a byte,
 * while an odd count throws.
 */
#include "harbor/hex.h"

#include <gtest/gtest.h>

#include "harbor/engine_error.h"
#include "harbor/whitespace.h"

namespace hc {
namespace {

TEST(BytesToHex, WritesTwoLowerCaseDigitsPerByte) {
  EXPECT_EQ(bytes_to_hex(std::vector<std::uint8_t>{0x00, 0x0F, 0xA0, 0xFF}), "000fa0ff");
  EXPECT_EQ(bytes_to_hex({}), "");
}

TEST(HexToBytes, ReadsLenientlyByUtf16Units) {
  // Each pair parses like a signed number that stops at the first bad digit: "az" keeps 0x0A, and
  // "-f" is -15, which wraps to 256 - 15 = 0xF1.
  const struct {
    std::string text;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"0A ff\n10", {0x0A, 0xFF, 0x10}},
      {"", {}},
      {" \t\r\n", {}},
      {"zz", {0x00}},
      {"az", {0x0A}},
      {"-1", {0xFF}},
      {"-0", {0x00}},
      {"-f", {0xF1}},
      {"+f", {0x0F}},
      {"AbCd", {0xAB, 0xCD}},
      {"a\u3000b\u00A0c\uFEFFd", {0xAB, 0xCD}},  // typographic spaces and the mark are whitespace
      {"\u00E9a", {0x00}},                       // one unit, not a digit
      {"\U0001F600", {0x00}},                    // two units, neither a digit
      {"\U0001F600ab", {0x00, 0xAB}},
  };
  for (const auto& c : cases) EXPECT_EQ(hex_to_bytes(c.text), c.bytes) << c.text;
}

TEST(HexToBytes, RefusesAnOddNumberOfUnits) {
  // U+200B and U+0085 are not whitespace here, so they count: three units. The emoji takes two,
  // plus "a" makes three.
  for (const std::string text : {"abc", "a\u200Bb", "a\u0085b", "\U0001F600a"}) {
    EXPECT_THROW(hex_to_bytes(text), EngineError) << text;
  }
}

TEST(TrimWhitespace, TrimsTheFormatsOwnSetOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {" \t\r\n\v\f text \u3000\u2028\uFEFF", "text"},
      {"\u00A0\u1680\u2000\u200A\u202F\u205F a b \u2029", "a b"},
      {"\u200Btext\u0085", "\u200Btext\u0085"},
      {"   ", ""},
      {"é", "é"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_whitespace(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace hc
