/*
 * Checks that read_desktop_notice accepts a JSON object with a title and a body, and returns no
 * value for malformed or unexpected messages.
 */
#include "core/native/desktop_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

TEST(DesktopNotice, ReadsTheTitleAndBodyThePageSends) {
  const auto notice =
      read_desktop_notice(R"({"title":"Archivo cifrado","body":"Vuelve a Harbor Cipher."})");
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->title, "Archivo cifrado");
  EXPECT_EQ(notice->body, "Vuelve a Harbor Cipher.");
}

// Each message breaks one rule: a missing, empty or non-string field, an extra key, or a
// 201-character body, for example. The last holds the byte FF, which never occurs in valid UTF-8.
TEST(DesktopNotice, RefusesAnythingButTwoShortTexts) {
  const std::string long_text(201, 'a');
  for (const std::string& body : {
           std::string(),
           std::string("not json"),
           std::string(R"(["title","body"])"),
           std::string(R"({"title":"t"})"),
           std::string(R"({"title":"","body":"b"})"),
           std::string(R"({"title":"t","body":1})"),
           std::string(R"({"title":"t","body":"b","icon":"file:///etc/passwd"})"),
           R"({"title":"t","body":")" + long_text + R"("})",
           std::string("{\"title\":\"t\",\"body\":\"\xff\"}"),
       }) {
    EXPECT_FALSE(read_desktop_notice(body).has_value()) << body;
  }
}

}  // namespace
}  // namespace hc
