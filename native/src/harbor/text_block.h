#pragma once

#include <string>
#include <string_view>

namespace hc {

// The armoured text block: nine ASCII lines joined by line feeds (no line feed after the last):
// the begin marker, three header lines for people, the salt and IV in hexadecimal, an empty
// line, the sealed text in hexadecimal on one line, the end marker.
inline constexpr std::string_view kBeginMarker = "-----BEGIN HARBOR CIPHER TEXT-----";
inline constexpr std::string_view kEndMarker = "-----END HARBOR CIPHER TEXT-----";
inline constexpr std::string_view kSaltLabel = "Salt:";
inline constexpr std::string_view kIvLabel = "IV:";

// Seals the text exactly as given (ill-formed UTF-8 becomes U+FFFD) into a new block.
std::string encrypt_text_block(std::string_view text, std::string_view password);

// Decrypts what a user pasted or saved: a block when both markers occur anywhere in it,
// otherwise the JSON form {salt, iv, ciphertext}. Reads `input` as a browser reads a text file
// and returns the text as a browser decodes it. Throws EngineError with the fixed messages.
std::string decrypt_text_block(std::string_view input, std::string_view password);

}  // namespace hc
