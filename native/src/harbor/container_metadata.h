#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hc {

inline constexpr std::string_view kDefaultContentType = "application/octet-stream";
// The `archive` member's value that marks a container holding a whole folder as a pax archive.
// Readers that know no such member restore it as the archive file its name and type describe.
inline constexpr std::string_view kFolderArchiveMarker = "tar";

// The protected file's name and content type, sealed inside a container.
struct ContainerMetadata {
  std::string name;
  std::string type;
  // Empty for a file; kFolderArchiveMarker for a folder's archive.
  std::string archive = {};
};

// What a container's metadata held; a member missing or not a text is absent.
struct StoredMetadata {
  std::optional<std::string> name;
  std::optional<std::string> type;
  std::optional<std::string> archive;
};

// Whether the content is a folder's archive to restore as a folder, rather than a file.
bool holds_folder_archive(const StoredMetadata& metadata);

// `name`, `type`, then `archive` when there is one, with no whitespace and the shortest escapes (\"
// \\ \b \t \n \f \r, other controls as lower-case \uxxxx, everything else as itself), so the bytes
// match what the page writes for the same name and type. Ill-formed UTF-8 in either becomes U+FFFD
// first.
std::string encode_container_metadata(const ContainerMetadata& metadata);

// Reads stored metadata bytes as a browser would (leading byte order mark dropped, ill-formed
// UTF-8 replaced); nothing when they are not JSON or are the literal null.
std::optional<StoredMetadata> decode_container_metadata(std::string_view bytes);

}  // namespace hc
