/*
 * Checks that a percent sign with two hex digits becomes one byte and anything less stays as
 * written.
 */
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
  // In "%%41" the first sign has no two hex digits after it and stays, then "%41" is decoded.
  for (const Case& c : cases) EXPECT_EQ(percent_decode(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace hc
