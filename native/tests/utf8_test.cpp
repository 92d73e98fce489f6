#include "harbor/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

struct Case {
  std::string input;
  std::string expected;
};

// Well-formed input is exactly what comes back unchanged.
TEST(Utf8WithReplacement, ReplacesEachMaximalIllFormedSubsequence) {
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"ascii", "ascii"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\x80", r},                // lone continuation byte
      {"a\xFFz", "a" + r + "z"},  // byte that never appears in UTF-8
      {"\xE2\x82", r},            // truncated at the end
      {"\xF0\x9F\x98"
       "A",
       r + "A"},                            // truncated, then a new character
      {"\xC0\xAF", r + r},                  // overlong form
      {"\xE0\x80\x80", r + r + r},          // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xC3\x28", r + "("},                // bad continuation is reread
      {"\xEF\xBF\xBD", r},                  // U+FFFD itself stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_with_replacement(c.input), c.expected) << c.input;
    EXPECT_EQ(is_well_formed_utf8(c.input), c.expected == c.input) << c.input;
  }
}

TEST(DecodeUtf8Text, DropsOneLeadingByteOrderMarkOnly) {
  const Case cases[] = {
      {"\xEF\xBB\xBFtext", "text"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFtext", "\xEF\xBB\xBFtext"},
      {"te\xEF\xBB\xBFxt", "te\xEF\xBB\xBFxt"},
      {"\xEF\xBB", "\xEF\xBF\xBD"},
      {"\xEF\xBB\xBF\xFF", "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf8_text(c.input), c.expected) << c.input;
}

TEST(NextCodePoint, WalksEveryLength) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::size_t pos = 0;
  for (char32_t expected : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}) {
    EXPECT_EQ(next_code_point(text, pos), expected);
  }
  EXPECT_EQ(pos, text.size());
}

}  // namespace
}  // namespace hc
