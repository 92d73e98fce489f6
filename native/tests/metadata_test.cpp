/*
 * Checks both directions of the container's JSON metadata against literal bytes. Writing must give
 * one exact text per input, with name before type, while reading is tolerant: wrongly typed fields
 * become absent, and only text that fails to parse, or a bare null, gives no result.
 */
#include <gtest/gtest.h>

#include "harbor/container_metadata.h"

namespace hc {
namespace {

TEST(ContainerMetadataWriter, WritesTheShortestEscapesLikeJsonStringify) {
  // The row with control bytes passes its length, 3, because a string built from a plain literal
  // would stop at the leading NUL.
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"a", R"({"name":"a","type":"text/plain"})"},
      {"say \"hi\" \\ back", R"({"name":"say \"hi\" \\ back","type":"text/plain"})"},
      {"\b\t\n\f\r", R"({"name":"\b\t\n\f\r","type":"text/plain"})"},
      {std::string("\x00\x01\x1f", 3), R"({"name":"\u0000\u0001\u001f","type":"text/plain"})"},
      {"\x7f/ñandú 😀", "{\"name\":\"\x7f/ñandú 😀\",\"type\":\"text/plain\"}"},
      {"a\xFF"
       "b",
       "{\"name\":\"a\xEF\xBF\xBD"
       "b\",\"type\":\"text/plain\"}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_container_metadata({c.name, "text/plain"}), c.expected) << c.name;
  }
}

TEST(ContainerMetadataReader, ReadsAsABrowserDoes) {
  using Name = std::optional<std::string>;
  const struct {
    std::string bytes;
    bool valid;
    Name name;
    Name type;
  } cases[] = {
      {R"({"name":"a","type":"b"})", true, "a", "b"},
      {"\xEF\xBB\xBF { \"type\" : \"b\" , \"name\" : \"a\" } ", true, "a", "b"},
      {R"({"name":"a","name":"c","type":"b"})", true, "c", "b"},
      {R"({"name":"a","name":1})", true, std::nullopt, std::nullopt},
      {R"({"name":["a"],"type":{"name":"x"}})", true, std::nullopt, std::nullopt},
      {R"([{"name":"a"}])", true, std::nullopt, std::nullopt},
      {"42", true, std::nullopt, std::nullopt},
      {R"({"name":"na\u0000me\ud83d\ude00\udc00"})", true,
       std::string("na\0me\xF0\x9F\x98\x80\xEF\xBF\xBD", 12), std::nullopt},
      {"{\"name\":\"na\xFFme\"}", true, "na\xEF\xBF\xBDme", std::nullopt},
      {"null", false, {}, {}},
      {"", false, {}, {}},
      {"{\"name\":\"a\"}\xFF", false, {}, {}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF{}", false, {}, {}},
      {R"({"name":"a",})", false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto stored = decode_container_metadata(c.bytes);
    ASSERT_EQ(stored.has_value(), c.valid);
    // A refused input has no fields to compare, and the assertion above has already confirmed that
    // refusal was expected.
    if (!stored) continue;
    EXPECT_EQ(stored->name, c.name);
    EXPECT_EQ(stored->type, c.type);
  }
}

}  // namespace
}  // namespace hc
