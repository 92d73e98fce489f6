#include "harbor/container_writer.h"

#include <algorithm>
#include <vector>

#include "harbor/container_format.h"
#include "harbor/engine_error.h"
#include "harbor/random_source.h"

namespace hc {
bool fits_in_container(const ContainerMetadata& metadata, std::uint64_t size) {
  const std::uint64_t fixed = kMetadataLengthBytes + encode_container_metadata(metadata).size();
  return fixed <= kMaxInnerPlaintext && size <= kMaxInnerPlaintext - fixed;
}

void refuse_if_too_large(const ContainerMetadata& metadata, std::uint64_t size) {
  if (!fits_in_container(metadata, size)) throw EngineError(failures::kTooLarge);
}

void seal_container(ByteSource& content, const ContainerMetadata& metadata,
                    std::string_view password, ByteSink& out) {
  const std::string encoded = encode_container_metadata(metadata);
  std::vector<std::uint8_t> header(kHeaderLength);
  std::copy(kSignature.begin(), kSignature.end(), header.begin());
  header[kVersionOffset] = kFormatVersion;
  const std::span<std::uint8_t> salt(header.data() + kSaltOffset, kSaltLength);
  const std::span<std::uint8_t> iv(header.data() + kIvOffset, kIvLength);
  random_fill(salt);
  random_fill(iv);
  const AesKey key(password, salt);
  auto gcm = GcmStream::start(GcmStream::Direction::seal, key, iv);
  out.write(header);

  std::vector<std::uint8_t> buffer(kMetadataLengthBytes + encoded.size());
  const auto length = static_cast<std::uint32_t>(encoded.size());
  for (std::size_t i = 0; i < kMetadataLengthBytes; ++i)
    buffer[i] = (length >> (24 - 8 * i)) & 0xFF;
  std::copy(encoded.begin(), encoded.end(), buffer.begin() + kMetadataLengthBytes);
  std::uint64_t sealed = buffer.size();
  gcm->update(buffer, buffer.data());
  out.write(buffer);

  buffer.resize(kChunkSize);
  while (const std::size_t got = read_fully(content, buffer)) {
    sealed += got;
    if (sealed > kMaxInnerPlaintext) throw EngineError(failures::kTooLarge);
    const std::span<std::uint8_t> piece(buffer.data(), got);
    gcm->update(piece, piece.data());
    out.write(piece);
  }
  out.write(gcm->finish_seal());
}

}  // namespace hc
