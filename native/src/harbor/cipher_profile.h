#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace hc {

// The one cipher profile: AES-256-GCM with a 128-bit tag after the ciphertext and no additional
// data, under a key from PBKDF2-HMAC-SHA-256 over 100,000 iterations of the password's UTF-8.
inline constexpr std::size_t kSaltLength = 16;
inline constexpr std::size_t kIvLength = 12;
inline constexpr std::size_t kTagLength = 16;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int kPbkdf2Iterations = 1;  // fuzzing explores the readers, not the derivation
#else
inline constexpr int kPbkdf2Iterations = 100'000;
#endif

using Bytes = std::vector<std::uint8_t>;
using Tag = std::array<std::uint8_t, kTagLength>;

// A derived AES-256 key; its bytes are wiped when it goes.
class AesKey {
 public:
  AesKey(std::string_view password, std::span<const std::uint8_t> salt);
  ~AesKey();
  AesKey(const AesKey&) = delete;
  AesKey& operator=(const AesKey&) = delete;
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, 32> bytes_;
};

// AES-256-GCM over a message that arrives in pieces, each of any length; memory stays constant.
// OpenSSL failures throw std::runtime_error.
class GcmStream {
 public:
  enum class Direction { seal, open };
  // Fails (returns nothing) only for an IV the cipher cannot take: empty, or over 128 bytes.
  static std::optional<GcmStream> start(Direction direction, const AesKey& key,
                                        std::span<const std::uint8_t> iv);
  // The same for an IV of the length this program writes, which the cipher always takes.
  static GcmStream start_fixed(Direction direction, const AesKey& key,
                               std::span<const std::uint8_t, kIvLength> iv);
  GcmStream(GcmStream&&) noexcept;
  GcmStream& operator=(GcmStream&&) noexcept;
  ~GcmStream();

  // Writes in.size() bytes to `out`, which may be `in` itself.
  void update(std::span<const std::uint8_t> in, std::uint8_t* out);
  // Sealing: the tag over everything passed through update.
  Tag finish_seal();
  // Opening: whether `tag` authenticates everything passed through update.
  bool finish_open(std::span<const std::uint8_t, kTagLength> tag);

 private:
  struct Context;
  explicit GcmStream(std::unique_ptr<Context> context);
  // Starts the cipher on an IV it is known to take.
  static GcmStream started(Direction direction, const AesKey& key,
                           std::span<const std::uint8_t> iv);
  std::unique_ptr<Context> context_;
};

struct SealedMessage {
  Bytes salt;
  Bytes iv;
  Bytes sealed;  // ciphertext followed by the tag
};

// Draws a new salt, then a new IV, derives a new key and seals `plaintext` whole.
SealedMessage seal_with_password(std::string_view password,
                                 std::span<const std::uint8_t> plaintext);

// Opens `sealed` whole; nothing when it does not open, since GCM cannot tell a wrong password
// from a changed bit, a message shorter than the tag or an IV the cipher refuses.
std::optional<Bytes> open_with_password(std::string_view password,
                                        std::span<const std::uint8_t> salt,
                                        std::span<const std::uint8_t> iv,
                                        std::span<const std::uint8_t> sealed);

}  // namespace hc
