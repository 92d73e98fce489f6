#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "harbor/byte_stream.h"
#include "harbor/cipher_profile.h"
#include "harbor/container_metadata.h"

namespace hc {

// Whether a file of `size` bytes with this metadata fits in one container; when it does not,
// seal_container would fail part-way.
bool fits_in_container(const ContainerMetadata& metadata, std::uint64_t size);

// Throws the engine's "too large" EngineError when a file of `size` bytes does not fit, so it is
// refused before any work starts.
void refuse_if_too_large(const ContainerMetadata& metadata, std::uint64_t size);

// A container written as its content is handed over, for a producer that pushes its bytes (an
// archive writer): the header and the sealed metadata at once, then the content sealed as it
// comes and written out in whole pieces, the rest and the tag on finish(). A new salt and IV every
// time. Throws EngineError when the content grows beyond what one container holds.
class ContainerSealer : public ByteSink {
 public:
  ContainerSealer(const ContainerMetadata& metadata, std::string_view password, ByteSink& out);
  void write(std::span<const std::uint8_t> bytes) override;
  // Writes the tag; nothing may be written after it.
  void finish();

 private:
  ByteSink& out_;
  GcmStream gcm_;
  std::vector<std::uint8_t> buffer_;
  std::size_t filled_ = 0;  // sealed bytes in buffer_ not written out yet
  std::uint64_t sealed_ = 0;
};

// Streams a container of `content`: header, the sealed inner plaintext piece by piece, the tag.
void seal_container(ByteSource& content, const ContainerMetadata& metadata,
                    std::string_view password, ByteSink& out);

}  // namespace hc
