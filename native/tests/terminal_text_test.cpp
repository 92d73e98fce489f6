#include "files/terminal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hc {
namespace {

TEST(TerminalSafe, EscapesEveryControlAndKeepsPrintableText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"report (1).pdf", "report (1).pdf"},
      {"Ünïcødé 名前 😀.txt", "Ünïcødé 名前 😀.txt"},
      {"a\x1b[31mred", "a\\x1b[31mred"},
      {"line\nfeed\rtab\t", "line\\x0afeed\\x0dtab\\x09"},
      {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
      // C1 controls as characters, U+009B being the 8-bit CSI.
      {"\xc2\x80\xc2\x9b"
       "2J\xc2\x9f",
       "\\u{80}\\u{9b}2J\\u{9f}"},
      // Bytes outside well-formed UTF-8: a lone CSI byte, an overlong "/", a surrogate, a cut end.
      {"a\x9b"
       "b\xc0\xaf\xed\xa0\x80\xe2\x80",
       "a\\x9bb\\xc0\\xaf\\xed\\xa0\\x80\\xe2\\x80"},
      // Direction and invisible characters that would reorder or hide what is shown.
      {"gpj.\xe2\x80\xae"
       "exe",
       "gpj.\\u{202e}exe"},
      {"\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9\xd8\x9c\xef\xbb\xbf",
       "\\u{200e}\\u{200f}\\u{202a}\\u{2066}\\u{2069}\\u{61c}\\u{feff}"},
      // A backslash is doubled, so that an escape can never be faked by a name.
      {"C:\\x9b", "C:\\\\x9b"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(terminal_safe(text), shown) << shown;
}

}  // namespace
}  // namespace hc
