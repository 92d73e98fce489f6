/*
 * Checks how a stored name becomes one that can be saved, and how a counter is put into it.
 * plain_file_name first replaces what cannot stay and shortens the name, and numbered_file_name
 * then works on its result. Overlong names go through both in that order, and each numbered name
 * must stay within 255 bytes, be unbroken UTF-8 and differ from the others.
 */
#include "files/download_naming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "vectors.h"

namespace hc {
namespace {

bool valid_utf8(const std::string& text);

TEST(NumberedFileName, SplitsAtTheFirstDot) {
  // Counter 0 leaves the name alone. Any other goes before the first dot, so that both extensions
  // of "report.pdf.hcipher" stay together; ".env" has nothing before its dot, and the number comes
  // first.
  const struct {
    std::string name;
    unsigned counter;
    std::string expected;
  } cases[] = {
      {"report.pdf.hcipher", 0, "report.pdf.hcipher"},
      {"report.pdf.hcipher", 1, "report (1).pdf.hcipher"},
      {"report.pdf.hcipher", 2, "report (2).pdf.hcipher"},
      {"harbor-cipher-secure-block.txt", 12, "harbor-cipher-secure-block (12).txt"},
      {"notes", 3, "notes (3)"},
      {".env", 1, " (1).env"},
      {"archive.", 1, "archive (1)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbered_file_name(c.name, c.counter), c.expected) << c.name << " " << c.counter;
  }
}

TEST(PlainFileName, SavesEachStoredNameAsTheSharedTableSays) {
  for (const auto& vector : testing::saved_name_vectors()) {
    EXPECT_EQ(plain_file_name(vector.stored), vector.saved) << vector.name_of_case;
  }
}

TEST(PlainFileName, ReadsIllFormedUtf8AsReplacementCharacters) {
  // Neither FF nor FE can begin a UTF-8 sequence, so each gives a replacement character of its
  // own.
  const std::pair<std::string, std::string> cases[] = {
      {"\xff\xfe.txt", "\uFFFD\uFFFD.txt"},
      {"\x80", "\uFFFD"},
      // A lone C1 byte is ill-formed, not a control; its two-byte form is the control.
      {"a\xc2\x9b.txt", "a_.txt"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(plain_file_name(suggested), expected) << suggested;
  }
}

TEST(PlainFileName, ShortensOverlongNamesKeepingExtensionsAndNumbers) {
  std::string words;
  while (words.size() < 300) words += " with the auditors' comments";
  std::string accented;
  for (int i = 0; i < 200; ++i) accented += "é";  // two bytes each
  // Lengths count in bytes: 200 "é" are 400 bytes, and 300 stray 80 bytes grow to 900 once each
  // becomes a three-byte U+FFFD. After 254 letters, "é" would take bytes 255 and 256, and it must
  // go whole. A 300-letter tail after a dot is too long to keep as an extension, so nothing is
  // expected to survive with every number there.
  const struct {
    std::string name;
    std::string starts;      // of the shortened name
    std::string ends;        // of the shortened name
    std::string extensions;  // kept with every number
  } cases[] = {
      {"v1.2 Quarterly board report" + words + ".pdf", "v1.2 Quarterly board report", "s.pdf",
       ".pdf"},
      {std::string(300, 'a') + ".pdf.hcipher", "aaaa", "a.pdf.hcipher", ".pdf.hcipher"},
      {accented + ".txt", "éé", "é.txt", ".txt"},
      {"x." + std::string(300, 'e'), "x.eee", "eee", ""},
      {"a." + std::string(300, 'b') + ".tar.gz", "a.bbb", "b.tar.gz", ".tar.gz"},
      {std::string(300, '\x80') + ".txt", "\uFFFD", "\uFFFD.txt", ".txt"},
      {"." + std::string(300, 'h'), "hhh", "hhh", ""},
      {std::string(254, 'a') + "é.txt", "aaa", "a.txt", ".txt"},
  };
  for (const auto& c : cases) {
    const std::string plain = plain_file_name(c.name);
    EXPECT_TRUE(plain.starts_with(c.starts)) << plain;
    EXPECT_TRUE(plain.ends_with(c.ends)) << plain;
    std::set<std::string> seen;
    // The counters cross from one digit to two and three, up to the largest 32-bit value, whose "
    // (4294967295)" takes 13 bytes.
    for (unsigned counter : {0u, 1u, 9u, 10u, 100u, 4294967295u}) {
      const std::string numbered = numbered_file_name(plain, counter);
      EXPECT_LE(numbered.size(), 255u) << numbered;
      EXPECT_TRUE(valid_utf8(numbered)) << numbered;
      EXPECT_TRUE(numbered.ends_with(c.extensions)) << numbered;
      EXPECT_NE(numbered.front(), '.') << numbered;
      if (counter != 0) {
        EXPECT_NE(numbered.find(" (" + std::to_string(counter) + ")"), std::string::npos);
      }
      // Insertion fails for a name already seen, as when shortening cuts the number off.
      EXPECT_TRUE(seen.insert(numbered).second) << "counter " << counter << " repeats a name";
    }
  }
  // The first dot is the one in "v1.2", so the number lands there although ".pdf" is the extension
  // kept.
  EXPECT_EQ(numbered_file_name(plain_file_name("v1.2 Quarterly board report" + words + ".pdf"), 3)
                .substr(0, 20),
            "v1 (3).2 Quarterly b");
}

// Checks sequence lengths and continuation bytes, which is what a cut inside a character breaks: a
// name that ends in C3, the first half of "é", announces two bytes and has one.
bool valid_utf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace
}  // namespace hc
