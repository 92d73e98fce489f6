#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "harbor/byte_stream.h"
#include "harbor/container_metadata.h"

namespace hc {

// Checks the 41-byte header, or as much of a file as there is when it is shorter, without any
// key derivation; throws EngineError for a file too small, a wrong signature or another version.
void check_container_header(std::span<const std::uint8_t> header);

// Streams a container from `in`, checking the header before any key is derived. The file's
// bytes go to `content` before the tag has been checked: the caller holds them back (in a
// temporary file) until this returns, and discards them when it throws. Throws EngineError with
// the fixed messages; metadata over 1 MiB is refused once the tag has verified.
StoredMetadata open_container(ByteSource& in, std::string_view password, ByteSink& content);

}  // namespace hc
