#pragma once

#include <cstdint>
#include <string_view>

#include "harbor/cipher_profile.h"

namespace hc {

// Container layout: signature, version byte, salt, IV (41 bytes, not authenticated), then the
// sealed inner plaintext (metadata length as 4 bytes big-endian, the metadata JSON, the file's
// bytes) and its tag.
inline constexpr std::string_view kSignature = "HARBORCIPHER";
inline constexpr std::uint8_t kFormatVersion = 1;
inline constexpr std::size_t kVersionOffset = kSignature.size();
inline constexpr std::size_t kSaltOffset = kVersionOffset + 1;
inline constexpr std::size_t kIvOffset = kSaltOffset + kSaltLength;
inline constexpr std::size_t kHeaderLength = kIvOffset + kIvLength;
inline constexpr std::size_t kMetadataLengthBytes = 4;

// GCM seals at most 2^39 - 256 bits in one message.
inline constexpr std::uint64_t kMaxInnerPlaintext = (std::uint64_t{1} << 36) - 32;
// No writer stores metadata this large; a reader need not hold more.
inline constexpr std::uint64_t kMaxMetadataLength = std::uint64_t{1} << 20;

// Streamed pieces: large enough to make system calls rare, small enough that a piece read is
// still in the processor's cache when it is sealed (64 KiB measured fastest here). Fuzzing uses
// small ones, so short inputs cross piece boundaries.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr std::size_t kChunkSize = 256;
#else
inline constexpr std::size_t kChunkSize = std::size_t{1} << 16;
#endif

}  // namespace hc
