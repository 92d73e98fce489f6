/*
 * Exercises the text block reader and writer from both ends: stored vectors fix what must decrypt
 * or be refused, and fresh blocks from encrypt_text_block are split into lines, checked and read
 * back. Failures are compared as one "kind: message" string, so a changed kind and a changed
 * message both show. The JSON test takes its salt, IV and sealed text from a block written moments
 * before, so it relies on the writer's line order.
 */
#include "harbor/text_block.h"

#include <gtest/gtest.h>

#include "harbor/engine_error.h"
#include "test_support.h"
#include "vectors.h"

namespace hc {
namespace {

std::string error_of(std::string_view input, std::string_view password) {
  try {
    decrypt_text_block(input, password);
  } catch (const EngineError& error) {
    return testing::described(error);
  }
  // Holds no "kind: message", so a block that opens against expectation can't pass for a failure.
  // Exceptions other than EngineError go through to the test runner.
  return "(decrypted)";
}

std::vector<std::string> lines_of(const std::string& block) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // What follows the last line feed is kept even when empty: "a\nb\n" gives "a", "b" and "". The
  // count of nine below therefore also proves that a block doesn't end in a line feed.
  for (std::size_t feed; (feed = block.find('\n', start)) != std::string::npos; start = feed + 1) {
    lines.push_back(block.substr(start, feed - start));
  }
  lines.push_back(block.substr(start));
  return lines;
}

TEST(TextBlockReader, DecryptsOrRefusesEverySharedVector) {
  for (const auto& vector : testing::text_block_vectors()) {
    SCOPED_TRACE(vector.file + " / " + vector.password);
    const std::string input = testing::read_vector_file(vector.file);
    if (vector.error) {
      // An index entry with an error must also have a kind, and one without must have a text,
      // since both are dereferenced unchecked.
      EXPECT_EQ(error_of(input, vector.password), testing::described(*vector.kind, *vector.error));
    } else {
      EXPECT_EQ(decrypt_text_block(input, vector.password), *vector.text);
    }
  }
}

TEST(TextBlockWriter, WritesNineLinesThatReadBack) {
  const std::string texts[] = {"", "Meet at dawn.", "  Grüße, 世界 😀\nline two\r\n\ttabbed  "};
  for (const std::string& text : texts) {
    const std::string block = encrypt_text_block(text, "Pässwörd 🔑 ");
    const auto lines = lines_of(block);
    // Stops the test here on a wrong count, as the indexes below would run past the end.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], kBeginMarker);
    EXPECT_EQ(lines[1], "Version: 1.0");
    EXPECT_EQ(lines[2], "Algorithm: AES-GCM-256");
    EXPECT_EQ(lines[3], "KDF: PBKDF2-HMAC-SHA256 (100000 iter)");
    EXPECT_EQ(lines[4].size(), 6u + 32u);
    EXPECT_EQ(lines[5].size(), 4u + 24u);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[8], kEndMarker);
    // Each UTF-8 byte of text adds two hex digits: the 13 bytes of "Meet at dawn." make 243 + 26 =
    // 269.
    EXPECT_EQ(block.size(), 243 + 2 * text.size());
    EXPECT_EQ(lines[7].find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(decrypt_text_block(block, "Pässwörd 🔑 "), text);
    // Only the trailing space is missing, so passwords must not be trimmed.
    EXPECT_EQ(error_of(block, "Pässwörd 🔑"), testing::described(failures::kTextOpenFailed));
  }
}

TEST(TextBlockWriter, SealsIllFormedUtf8AsReplacementCharacters) {
  const std::string block = encrypt_text_block(
      "a\xFF"
      "b",
      "pw");
  EXPECT_EQ(decrypt_text_block(block, "pw"),
            "a\xEF\xBF\xBD"
            "b");
}

// Text and password are the same on both sides, so only fresh random values can make the lines
// differ. Repeating an IV under one key would break AES-GCM.
TEST(TextBlockWriter, NewSaltAndIvEveryTime) {
  EXPECT_NE(lines_of(encrypt_text_block("same", "pw"))[4],
            lines_of(encrypt_text_block("same", "pw"))[4]);
  EXPECT_NE(lines_of(encrypt_text_block("same", "pw"))[5],
            lines_of(encrypt_text_block("same", "pw"))[5]);
}

TEST(TextBlockReader, ReadsTheJsonFormAsBrowsersParseIt) {
  const auto lines = lines_of(encrypt_text_block("json", "pw"));
  const std::string salt = lines[4].substr(6);
  const std::string iv = lines[5].substr(4);
  const std::string& sealed = lines[7];
  const std::string not_a_block = testing::described(failures::kNotABlock);
  // `expected` holds either the decrypted text or a described failure. In the surrogate cases the
  // parity decides: the sealed text has an even number of digits, so one extra unit makes it odd
  // and invalid hex, while the added "0" makes it even again and the failure comes only on
  // opening.
  const struct {
    std::string json;
    std::string expected;
  } cases[] = {
      {R"({"salt":")" + salt + R"(","iv":")" + iv + R"(","ciphertext":")" + sealed + R"("})",
       "json"},
      {"\xEF\xBB\xBF {\"ciphertext\":\"" + sealed + "\",\"iv\":\"" + iv + "\",\"salt\":\"" + salt +
           "\",\"x\":[1,{\"salt\":2}]}\n",
       "json"},
      // A lone surrogate escape is one unit that is not a digit, as in a browser.
      {R"({"salt":")" + salt + R"(","iv":")" + iv + R"(","ciphertext":"\ud800)" + sealed + R"(0"})",
       testing::described(failures::kTextOpenFailed)},
      {R"({"salt":")" + salt + R"(","iv":")" + iv + R"(","ciphertext":"\ud800)" + sealed + R"("})",
       testing::described(failures::kInvalidHex)},
      {R"({"salt":")" + salt + R"(","iv":1,"ciphertext":")" + sealed + R"("})", not_a_block},
      {"null", not_a_block},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]",
       not_a_block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      EXPECT_EQ(decrypt_text_block(c.json, "pw"), c.expected);
    } catch (const EngineError& error) {
      EXPECT_EQ(testing::described(error), c.expected);
    }
  }
}

}  // namespace
}  // namespace hc
