/*
 * Collects top-level text members from JSON through parser events, without building a document
 * tree. The input first passes through a rewrite of unpaired surrogate escapes, then the parser
 * drives a handler that tracks nesting depth and the latest top-level key. The handler fills a map
 * owned by read_text_members, which discards it when parsing fails or the root is null.
 */
#include "harbor/json_members.h"

#include <nlohmann/json.hpp>

namespace hc {
namespace {

using Json = nlohmann::json;
using Members = std::map<std::string, std::string, std::less<>>;

class TopLevelTexts : public nlohmann::json_sax<Json> {
 public:
  explicit TopLevelTexts(Members& members) : members_(members) {}

  bool null() override { return other_value(true); }
  bool boolean(bool) override { return other_value(); }
  bool number_integer(number_integer_t) override { return other_value(); }
  bool number_unsigned(number_unsigned_t) override { return other_value(); }
  bool number_float(number_float_t, const string_t&) override { return other_value(); }
  bool binary(binary_t&) override { return other_value(); }
  bool string(string_t& value) override {
    if (at_member()) members_.insert_or_assign(key_, std::move(value));
    return true;
  }
  bool start_object(std::size_t) override { return open(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& key) override {
    // Keys of nested objects are ignored, so key_ still names the top-level member while its value
    // is walked.
    if (depth_ == 1) key_ = std::move(key);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Returning false makes sax_parse report failure instead of throwing.
    return false;
  }

  bool root_is_null() const { return root_is_null_; }

 private:
  bool at_member() const { return depth_ == 1 && root_is_object_; }
  bool other_value(bool is_null = false) {
    // Depth 0 means the value is the whole document: "null" gives no result, while "5" gives an
    // empty map.
    if (depth_ == 0) root_is_null_ = is_null;
    // A later value that is not a text removes an earlier text: {"a":"x","a":1} leaves no "a".
    if (at_member()) members_.erase(key_);
    return true;
  }
  bool open() {
    if (depth_ == 0) root_is_object_ = true;
    // This must come before the depth grows, while the container still counts as the member's
    // value.
    if (at_member()) members_.erase(key_);
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  Members& members_;
  std::string key_;
  std::size_t depth_ = 0;
  bool root_is_object_ = false;
  bool root_is_null_ = false;
};

bool hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The code unit of a "\uXXXX" escape at `pos`, or -1.
long escaped_unit(std::string_view json, std::size_t pos) {
  if (pos + 6 > json.size() || json[pos] != '\\' || json[pos + 1] != 'u') return -1;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    if (!hex_digit(json[i])) return -1;
  }
  return std::stol(std::string(json.substr(pos + 2, 4)), nullptr, 16);
}

// JSON.parse takes a surrogate escape without its partner and keeps the lone code unit, which
// can only become U+FFFD in UTF-8; the parser here refuses it, so it is made U+FFFD first.
std::string with_lone_surrogates_replaced(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  bool in_string = false;
  for (std::size_t pos = 0; pos < json.size();) {
    const char c = json[pos];
    // A backslash outside a string is copied unchanged, which leaves it to the parser to refuse.
    if (!in_string || c != '\\') {
      if (c == '"') in_string = !in_string;
      out.push_back(c);
      ++pos;
      continue;
    }
    const long unit = escaped_unit(json, pos);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    // The second escape may lie past the end of the text; the length check in escaped_unit then
    // gives -1.
    const long next = high ? escaped_unit(json, pos + 6) : -1;
    if (high && next >= 0xDC00 && next <= 0xDFFF) {
      out.append(json.substr(pos, 12));
      pos += 12;
    } else if (high || (unit >= 0xDC00 && unit <= 0xDFFF)) {
      out.append("\\ufffd");
      pos += 6;
    } else {
      out.append(json.substr(pos, std::min<std::size_t>(2, json.size() - pos)));
      pos += 2;
    }
  }
  return out;
}

}  // namespace

std::optional<Members> read_text_members(std::string_view json) {
  // The parser would skip a byte order mark that JSON.parse refuses.
  if (json.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  Members members;
  TopLevelTexts handler(members);
  const std::string text = with_lone_surrogates_replaced(json);
  if (!Json::sax_parse(text, &handler) || handler.root_is_null()) return std::nullopt;
  return members;
}

}  // namespace hc
