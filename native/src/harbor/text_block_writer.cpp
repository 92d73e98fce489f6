/*
 * Seals a text under a password and lays the result out as lines: begin marker, three fixed
 * description lines, salt and IV in hex, a blank line, the sealed bytes in hex and the end marker,
 * with no newline after it.
 */
#include <span>

#include "harbor/cipher_profile.h"
#include "harbor/hex.h"
#include "harbor/text_block.h"
#include "harbor/utf8.h"

namespace hc {

std::string encrypt_text_block(std::string_view text, std::string_view password) {
  // Ill-formed input is replaced before sealing, so the encrypted bytes are well-formed UTF-8.
  const std::string encoded = utf8_with_replacement(text);
  const SealedMessage message = seal_with_password(
      password, std::span(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size()));
  std::string block;
  for (const std::string_view line :
       {kBeginMarker, std::string_view("Version: 1.0"), std::string_view("Algorithm: AES-GCM-256"),
        std::string_view("KDF: PBKDF2-HMAC-SHA256 (100000 iter)")}) {
    block.append(line).push_back('\n');
  }
  block.append(kSaltLabel).append(" ").append(bytes_to_hex(message.salt)).push_back('\n');
  block.append(kIvLabel).append(" ").append(bytes_to_hex(message.iv)).append("\n\n");
  block.append(bytes_to_hex(message.sealed)).push_back('\n');
  block.append(kEndMarker);
  return block;
}

}  // namespace hc
