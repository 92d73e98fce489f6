#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harbor/byte_stream.h"
#include "harbor/cipher_profile.h"
#include "harbor/container_metadata.h"

namespace hc {

// Checks the 41-byte header, or as much of a file as there is when it is shorter, without any
// key derivation; throws EngineError for a file too small, a wrong signature or another version.
void check_container_header(std::span<const std::uint8_t> header);

// A container opened as it is read, for a consumer that pulls the file's bytes (an archive
// reader): the header is checked before any key is derived, then read() gives the file's bytes.
// They come before the tag has been checked, so the consumer holds them back until read() has
// returned 0, which it does only once the tag has verified and the metadata has been read;
// every failure throws EngineError with the fixed messages.
class ContainerOpening : public ByteSource {
 public:
  ContainerOpening(ByteSource& in, std::string_view password);
  // The metadata as the inner plaintext states it, read ahead of the file's bytes: enough to
  // choose where they go, but not verified yet, so never to be trusted before read() ends.
  // Nothing when it cannot be read; that failure is thrown once the tag has verified.
  std::optional<StoredMetadata> metadata_ahead();
  std::size_t read(std::span<std::uint8_t> buffer) override;
  // The metadata, once read() has returned 0.
  StoredMetadata metadata() const;
  // Reads the rest of the file's bytes into `content`, and returns the metadata.
  StoredMetadata copy_to(ByteSink& content);

 private:
  bool fill();
  void read_metadata();

  ByteSource& in_;
  std::vector<std::uint8_t> buffer_;  // the header first, then the pieces read
  GcmStream gcm_;
  std::size_t held_ = 0;   // bytes read into buffer_, the last 16 of which may be the tag
  std::size_t ready_ = 0;  // opened bytes at the start of buffer_ not taken yet
  std::size_t taken_ = 0;
  bool verified_ = false;
  std::uint64_t seen_ = 0;
  std::uint64_t length_ = 0;
  std::string metadata_;
};

// Streams a container from `in` into `content` (ContainerOpening::copy_to): the caller holds the
// bytes back (in a temporary file) until this returns, and discards them when it throws.
StoredMetadata open_container(ByteSource& in, std::string_view password, ByteSink& content);

}  // namespace hc
