// The text block reader, as docs/format.md describes it ("The text block").
#include <span>

#include "harbor/cipher_profile.h"
#include "harbor/engine_error.h"
#include "harbor/hex.h"
#include "harbor/json_members.h"
#include "harbor/text_block.h"
#include "harbor/utf8.h"
#include "harbor/whitespace.h"

namespace hc {
namespace {

struct HexPayload {
  std::string salt;
  std::string iv;
  std::string ciphertext;
};

// Header lines are skipped, the payload starts after the first empty line and may be split over
// several lines, and everything after the end marker is ignored.
HexPayload read_block_lines(std::string_view text) {
  HexPayload payload;
  bool in_payload = false;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = trim_whitespace(text.substr(start, end - start));
    start = end + 1;
    if (line == kBeginMarker) continue;
    if (line == kEndMarker) break;
    if (line.starts_with(kSaltLabel)) {
      payload.salt = trim_whitespace(line.substr(kSaltLabel.size()));
    } else if (line.starts_with(kIvLabel)) {
      payload.iv = trim_whitespace(line.substr(kIvLabel.size()));
    } else if (line.empty()) {
      in_payload = true;
    } else if (in_payload) {
      payload.ciphertext.append(line);
    }
  }
  if (payload.salt.empty() || payload.iv.empty() || payload.ciphertext.empty()) {
    throw EngineError(failures::kMissingMetadata);
  }
  return payload;
}

HexPayload read_json_form(std::string_view text) {
  const auto members = read_text_members(text);
  const auto member = [&members](std::string_view name) {
    if (members) {
      const auto it = members->find(name);
      if (it != members->end() && !it->second.empty()) return it->second;
    }
    throw EngineError(failures::kNotABlock);
  };
  // Braced initialisers run in order: salt, then IV, then ciphertext.
  return {member("salt"), member("iv"), member("ciphertext")};
}

}  // namespace

std::string decrypt_text_block(std::string_view input, std::string_view password) {
  const std::string decoded = decode_utf8_text(input);
  const std::string_view text = trim_whitespace(decoded);
  const HexPayload payload = text.find(kBeginMarker) != std::string_view::npos &&
                                     text.find(kEndMarker) != std::string_view::npos
                                 ? read_block_lines(text)
                                 : read_json_form(text);
  // All three decode, in this order, before any key is derived.
  const Bytes salt = hex_to_bytes(payload.salt);
  const Bytes iv = hex_to_bytes(payload.iv);
  const Bytes sealed = hex_to_bytes(payload.ciphertext);
  const auto plaintext = open_with_password(password, salt, iv, sealed);
  if (!plaintext) throw EngineError(failures::kTextOpenFailed);
  return decode_utf8_text(
      std::string_view(reinterpret_cast<const char*>(plaintext->data()), plaintext->size()));
}

}  // namespace hc
