#include "core/url_path_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

struct Case {
  std::string input;
  std::string expected;
};

TEST(PercentDecode, DecodesEscapesAndKeepsBrokenOnes) {
  const Case cases[] = {
      {"/privacy%2Ehtml", "/privacy.html"},
      {"/privacy%2ehtml", "/privacy.html"},
      {"%41%42c", "ABc"},
      {"%E2%82%AC", "\xE2\x82\xAC"},
      {"%00", std::string(1, '\0')},
      {"100%", "100%"},
      {"%4", "%4"},
      {"%zz", "%zz"},
      {"%%41", "%A"},
      {"%g1%1g", "%g1%1g"},
      {"plain/path", "plain/path"},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_decode(c.input), c.expected) << c.input;
}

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
  for (const Case& c : cases) EXPECT_EQ(utf8_with_replacement(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace hc
