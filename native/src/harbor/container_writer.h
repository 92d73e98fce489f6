#pragma once

#include <cstdint>
#include <string_view>

#include "harbor/byte_stream.h"
#include "harbor/container_metadata.h"

namespace hc {

// Whether a file of `size` bytes with this metadata fits in one container; when it does not,
// seal_container would fail part-way.
bool fits_in_container(const ContainerMetadata& metadata, std::uint64_t size);

// Throws the engine's "too large" EngineError when a file of `size` bytes does not fit, so it is
// refused before any work starts.
void refuse_if_too_large(const ContainerMetadata& metadata, std::uint64_t size);

// Streams a container of `content`: header, the sealed inner plaintext piece by piece, the tag.
// A new salt and IV every time. Throws EngineError when the content grows beyond what one
// container holds.
void seal_container(ByteSource& content, const ContainerMetadata& metadata,
                    std::string_view password, ByteSink& out);

}  // namespace hc
