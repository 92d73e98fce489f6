/*
 * Encrypts a container in one pass: a header in the clear, then a single cipher stream over the
 * metadata length, the metadata and the content, then the tag. Constructing a ContainerSealer
 * already writes the header and sealed metadata to the sink; write() gathers sealed bytes into
 * chunks, and finish() must come last. seal_container runs these steps for content that is read
 * rather than pushed.
 */
#include "harbor/container_writer.h"

#include <algorithm>

#include "harbor/container_format.h"
#include "harbor/engine_error.h"
#include "harbor/random_source.h"

namespace hc {
bool fits_in_container(const ContainerMetadata& metadata, std::uint64_t size) {
  const std::uint64_t fixed = kMetadataLengthBytes + encode_container_metadata(metadata).size();
  // The first test keeps the subtraction from wrapping below zero; comparing `size` with the
  // remainder avoids a sum that a huge `size` could overflow.
  return fixed <= kMaxInnerPlaintext && size <= kMaxInnerPlaintext - fixed;
}

void refuse_if_too_large(const ContainerMetadata& metadata, std::uint64_t size) {
  if (!fits_in_container(metadata, size)) throw EngineError(failures::kTooLarge);
}

namespace {

// Writes a header with a fresh salt and IV to `out`, and starts the cipher it names.
GcmStream start_sealing(std::string_view password, ByteSink& out) {
  std::vector<std::uint8_t> header(kHeaderLength);
  std::copy(kSignature.begin(), kSignature.end(), header.begin());
  header[kVersionOffset] = kFormatVersion;
  const std::span<std::uint8_t> salt(header.data() + kSaltOffset, kSaltLength);
  const std::span<std::uint8_t, kIvLength> iv(header.data() + kIvOffset, kIvLength);
  random_fill(salt);
  random_fill(iv);
  const AesKey key(password, salt);
  GcmStream gcm = GcmStream::start_fixed(GcmStream::Direction::seal, key, iv);
  out.write(header);
  return gcm;
}

}  // namespace

ContainerSealer::ContainerSealer(const ContainerMetadata& metadata, std::string_view password,
                                 ByteSink& out)
    : out_(out), gcm_(start_sealing(password, out)) {
  const std::string encoded = encode_container_metadata(metadata);

  buffer_.resize(kMetadataLengthBytes + encoded.size());
  const auto length = static_cast<std::uint32_t>(encoded.size());
  // Most significant byte first: a length of 300 becomes 0, 0, 1, 44.
  for (std::size_t i = 0; i < kMetadataLengthBytes; ++i)
    buffer_[i] = (length >> (24 - 8 * i)) & 0xFF;
  std::copy(encoded.begin(), encoded.end(), buffer_.begin() + kMetadataLengthBytes);
  sealed_ = buffer_.size();
  gcm_.update(buffer_, buffer_.data());
  out_.write(buffer_);
  // From here on the buffer's size is the chunk capacity that write() fills up to.
  buffer_.resize(kChunkSize);
}

void ContainerSealer::write(std::span<const std::uint8_t> bytes) {
  // Sealed into whole pieces before they go out, however small the producer's writes.
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), buffer_.size() - filled_);
    sealed_ += take;
    // sealed_ started with the length prefix and metadata, so the limit covers the whole inner
    // plaintext. Chunks already written stay in the sink when this throws.
    if (sealed_ > kMaxInnerPlaintext) throw EngineError(failures::kTooLarge);
    gcm_.update(bytes.first(take), buffer_.data() + filled_);
    filled_ += take;
    bytes = bytes.subspan(take);
    if (filled_ == buffer_.size()) {
      out_.write(buffer_);
      filled_ = 0;
    }
  }
}

void ContainerSealer::finish() {
  out_.write(std::span(buffer_).first(filled_));
  out_.write(gcm_.finish_seal());
}

void seal_container(ByteSource& content, const ContainerMetadata& metadata,
                    std::string_view password, ByteSink& out) {
  ContainerSealer sealer(metadata, password, out);
  std::vector<std::uint8_t> buffer(kChunkSize);
  // Empty content skips the loop and still gives a complete container.
  while (const std::size_t got = read_fully(content, buffer)) {
    sealer.write(std::span(buffer).first(got));
  }
  sealer.finish();
}

}  // namespace hc
