// The container reader, as docs/format.md describes it ("The container").
#include "harbor/container_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "harbor/container_format.h"
#include "harbor/engine_error.h"

namespace hc {
namespace {

[[noreturn]] void fail(const EngineFailure& failure) { throw EngineError(failure); }

// Splits the opened inner plaintext as it streams past: length, metadata, then file content.
class InnerPlaintext {
 public:
  explicit InnerPlaintext(ByteSink& content) : content_(content) {}

  void take(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty() && seen_ < kMetadataLengthBytes) {
      length_ = (length_ << 8) | bytes.front();
      bytes = bytes.subspan(1);
      ++seen_;
    }
    seen_ += bytes.size();
    if (bytes.empty() || length_ > kMaxMetadataLength) return;
    const std::size_t missing = length_ - metadata_.size();
    const std::size_t to_metadata = std::min(missing, bytes.size());
    metadata_.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(to_metadata));
    if (to_metadata < bytes.size()) content_.write(bytes.subspan(to_metadata));
  }

  // Called once the tag has verified.
  StoredMetadata finish() const {
    if (seen_ < kMetadataLengthBytes || kMetadataLengthBytes + length_ > seen_)
      fail(failures::kContainerOpenFailed);
    if (length_ > kMaxMetadataLength) fail(failures::kMetadataTooLarge);
    auto metadata = decode_container_metadata(metadata_);
    if (!metadata) fail(failures::kContainerOpenFailed);
    return *std::move(metadata);
  }

 private:
  ByteSink& content_;
  std::uint64_t seen_ = 0;
  std::uint64_t length_ = 0;
  std::string metadata_;
};

}  // namespace

void check_container_header(std::span<const std::uint8_t> header) {
  if (header.size() < kHeaderLength) fail(failures::kTooSmall);
  if (!std::equal(kSignature.begin(), kSignature.end(), header.begin()))
    fail(failures::kBadSignature);
  if (header[kVersionOffset] != kFormatVersion) {
    throw EngineError(failures::kUnsupportedVersion, header[kVersionOffset]);
  }
}

StoredMetadata open_container(ByteSource& in, std::string_view password, ByteSink& content) {
  std::vector<std::uint8_t> buffer(kChunkSize + kTagLength);
  check_container_header(
      std::span(buffer).first(read_fully(in, std::span(buffer).first(kHeaderLength))));
  const AesKey key(password, std::span(buffer).subspan(kSaltOffset, kSaltLength));
  auto gcm = GcmStream::start(GcmStream::Direction::open, key,
                              std::span(buffer).subspan(kIvOffset, kIvLength));

  // The last 16 bytes read so far may be the tag, so they are always held back.
  InnerPlaintext inner(content);
  std::size_t held = 0;
  while (const std::size_t got = read_fully(in, std::span(buffer).subspan(held))) {
    held += got;
    if (held <= kTagLength) continue;
    const std::span<std::uint8_t> ready(buffer.data(), held - kTagLength);
    gcm->update(ready, ready.data());
    inner.take(ready);
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(ready.size()),
              buffer.begin() + static_cast<std::ptrdiff_t>(held), buffer.begin());
    held = kTagLength;
  }
  if (held < kTagLength || !gcm->finish_open(std::span(buffer).first<kTagLength>())) {
    fail(failures::kContainerOpenFailed);
  }
  return inner.finish();
}

}  // namespace hc
