#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hc {

inline constexpr std::string_view kDefaultContentType = "application/octet-stream";

// The protected file's name and content type, sealed inside a container.
struct ContainerMetadata {
  std::string name;
  std::string type;
};

// What a container's metadata held; a member missing or not a text is absent.
struct StoredMetadata {
  std::optional<std::string> name;
  std::optional<std::string> type;
};

// `name` then `type` with no whitespace and the shortest escapes (\" \\ \b \t \n \f \r, other
// controls as lower-case \uxxxx, everything else as itself), so the bytes match what the page
// writes for the same name and type. Ill-formed UTF-8 in either becomes U+FFFD first.
std::string encode_container_metadata(const ContainerMetadata& metadata);

// Reads stored metadata bytes as a browser would (leading byte order mark dropped, ill-formed
// UTF-8 replaced); nothing when they are not JSON or are the literal null.
std::optional<StoredMetadata> decode_container_metadata(std::string_view bytes);

}  // namespace hc
