// The container reader, as docs/format.md describes it ("The container").
#include "harbor/container_reader.h"

#include <algorithm>

#include "harbor/container_format.h"
#include "harbor/engine_error.h"

namespace hc {
namespace {

[[noreturn]] void fail(const EngineFailure& failure) { throw EngineError(failure); }

}  // namespace

void check_container_header(std::span<const std::uint8_t> header) {
  if (header.size() < kHeaderLength) fail(failures::kTooSmall);
  if (!std::equal(kSignature.begin(), kSignature.end(), header.begin()))
    fail(failures::kBadSignature);
  if (header[kVersionOffset] != kFormatVersion) {
    throw EngineError(failures::kUnsupportedVersion, header[kVersionOffset]);
  }
}

namespace {

// Reads and checks the header from `in` into `buffer`, and starts the cipher it names.
GcmStream start_opening(ByteSource& in, std::string_view password, std::span<std::uint8_t> buffer) {
  check_container_header(buffer.first(read_fully(in, buffer.first(kHeaderLength))));
  const AesKey key(password, buffer.subspan(kSaltOffset, kSaltLength));
  return GcmStream::start_fixed(GcmStream::Direction::open, key,
                                buffer.subspan<kIvOffset, kIvLength>());
}

}  // namespace

ContainerOpening::ContainerOpening(ByteSource& in, std::string_view password)
    : in_(in), buffer_(kChunkSize + kTagLength), gcm_(start_opening(in, password, buffer_)) {}

// Opens the next piece into the start of the buffer; false at the end, once the tag verified.
// The last 16 bytes read so far may be the tag, so they are always held back.
bool ContainerOpening::fill() {
  if (verified_) return false;
  std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(ready_),
            buffer_.begin() + static_cast<std::ptrdiff_t>(held_), buffer_.begin());
  held_ -= ready_;
  ready_ = taken_ = 0;
  while (const std::size_t got = read_fully(in_, std::span(buffer_).subspan(held_))) {
    held_ += got;
    if (held_ <= kTagLength) continue;
    ready_ = held_ - kTagLength;
    gcm_.update(std::span(buffer_).first(ready_), buffer_.data());
    seen_ += ready_;
    return true;
  }
  if (held_ < kTagLength || !gcm_.finish_open(std::span(buffer_).first<kTagLength>())) {
    fail(failures::kContainerOpenFailed);
  }
  verified_ = true;
  return false;
}

// Takes the metadata's length and the metadata (up to the most a reader holds) from the opened
// bytes; beyond that limit, everything is passed over until the end.
void ContainerOpening::read_metadata() {
  const auto metadata_end = [&] { return kMetadataLengthBytes + length_; };
  std::uint64_t at = seen_ - (ready_ - taken_);  // inner offset of the next byte not taken
  while (at < kMetadataLengthBytes || at < metadata_end() || length_ > kMaxMetadataLength) {
    if (taken_ == ready_ && !fill()) return;
    at = seen_ - (ready_ - taken_);
    while (taken_ < ready_ && at < kMetadataLengthBytes) {
      length_ = (length_ << 8) | buffer_[taken_++];
      ++at;
    }
    if (length_ > kMaxMetadataLength) {
      taken_ = ready_;
      continue;
    }
    const std::size_t to_metadata =
        static_cast<std::size_t>(std::min<std::uint64_t>(metadata_end() - at, ready_ - taken_));
    if (at >= kMetadataLengthBytes) {
      metadata_.append(buffer_.begin() + static_cast<std::ptrdiff_t>(taken_),
                       buffer_.begin() + static_cast<std::ptrdiff_t>(taken_ + to_metadata));
      taken_ += to_metadata;
      at += to_metadata;
    }
  }
}

std::optional<StoredMetadata> ContainerOpening::metadata_ahead() {
  read_metadata();
  if (metadata_.size() != length_) return std::nullopt;
  return decode_container_metadata(metadata_);
}

std::size_t ContainerOpening::read(std::span<std::uint8_t> buffer) {
  read_metadata();
  if (taken_ == ready_ && !fill()) {
    metadata();  // throws for a cut inner plaintext or metadata that cannot be read
    return 0;
  }
  const std::size_t n = std::min(buffer.size(), ready_ - taken_);
  std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(taken_), n, buffer.begin());
  taken_ += n;
  return n;
}

StoredMetadata ContainerOpening::metadata() const {
  if (seen_ < kMetadataLengthBytes || kMetadataLengthBytes + length_ > seen_)
    fail(failures::kContainerOpenFailed);
  if (length_ > kMaxMetadataLength) fail(failures::kMetadataTooLarge);
  auto metadata = decode_container_metadata(metadata_);
  if (!metadata) fail(failures::kContainerOpenFailed);
  return *std::move(metadata);
}

StoredMetadata ContainerOpening::copy_to(ByteSink& content) {
  std::vector<std::uint8_t> buffer(kChunkSize);
  while (const std::size_t got = read(buffer)) content.write(std::span(buffer).first(got));
  return metadata();
}

StoredMetadata open_container(ByteSource& in, std::string_view password, ByteSink& content) {
  return ContainerOpening(in, password).copy_to(content);
}

}  // namespace hc
