/*
 * Derives AES keys from passwords and runs AES-256-GCM through OpenSSL's EVP interface, in pieces
 * or over a whole message. A stream is started with a direction, a key and an IV, fed through
 * update, and ended by the finish call that matches its direction. The whole-message functions
 * take the same path and place or split off the tag themselves. OpenSSL errors while starting,
 * updating or sealing are thrown, whereas a message that does not open is an ordinary result.
 */
#include "harbor/cipher_profile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "harbor/random_source.h"

namespace hc {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string("OpenSSL failed to ") + what);
}

// EVP takes int lengths; larger pieces go through in slices.
constexpr std::size_t kMaxSlice = std::size_t{1} << 30;
// OpenSSL's GCM takes IVs of 1 to 128 bytes.
constexpr std::size_t kMaxIvLength = 128;

}  // namespace

AesKey::AesKey(std::string_view password, std::span<const std::uint8_t> salt) {
  // The sizes are checked first because the casts to int would otherwise change a larger length.
  if (password.size() > INT_MAX || salt.size() > INT_MAX ||
      PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), kPbkdf2Iterations, EVP_sha256(),
                        static_cast<int>(bytes_.size()), bytes_.data()) != 1) {
    fail("derive the key");
  }
}

// A plain memset just before the object dies could be optimised away; OPENSSL_cleanse is not.
AesKey::~AesKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

struct GcmStream::Context {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~Context() { EVP_CIPHER_CTX_free(ctx); }
};

GcmStream::GcmStream(std::unique_ptr<Context> context) : context_(std::move(context)) {}
// Defaulted here rather than in the header because deleting a Context through unique_ptr needs its
// full definition.
GcmStream::GcmStream(GcmStream&&) noexcept = default;
GcmStream& GcmStream::operator=(GcmStream&&) noexcept = default;
GcmStream::~GcmStream() = default;

std::optional<GcmStream> GcmStream::start(Direction direction, const AesKey& key,
                                          std::span<const std::uint8_t> iv) {
  if (iv.empty() || iv.size() > kMaxIvLength) return std::nullopt;
  return started(direction, key, iv);
}

GcmStream GcmStream::start_fixed(Direction direction, const AesKey& key,
                                 std::span<const std::uint8_t, kIvLength> iv) {
  return started(direction, key, iv);
}

GcmStream GcmStream::started(Direction direction, const AesKey& key,
                             std::span<const std::uint8_t> iv) {
  auto context = std::make_unique<Context>();
  EVP_CIPHER_CTX* ctx = context->ctx;
  if (ctx == nullptr) fail("allocate a cipher");
  const int encrypting = direction == Direction::seal ? 1 : 0;
  // The order matters: the cipher is chosen first so that its IV length can be set, and the IV is
  // passed last because OpenSSL reads as many bytes as that length says.
  if (EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypting) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1 ||
      EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), iv.data(), encrypting) != 1) {
    fail("start AES-256-GCM");
  }
  return GcmStream(std::move(context));
}

void GcmStream::update(std::span<const std::uint8_t> in, std::uint8_t* out) {
  while (!in.empty()) {
    // An input of 2.5 GiB goes through as 1, 1 and 0.5 GiB, each of which fits an int.
    const std::size_t slice = std::min(in.size(), kMaxSlice);
    int written = 0;
    if (EVP_CipherUpdate(context_->ctx, out, &written, in.data(), static_cast<int>(slice)) != 1) {
      fail("run AES-256-GCM");
    }
    in = in.subspan(slice);
    out += slice;
  }
}

Tag GcmStream::finish_seal() {
  int written = 0;
  Tag tag{};
  // GCM's final step writes no output, so the tag's buffer merely serves as a valid pointer; the
  // tag can be fetched only after it.
  if (EVP_CipherFinal_ex(context_->ctx, tag.data(), &written) != 1 ||
      EVP_CIPHER_CTX_ctrl(context_->ctx, EVP_CTRL_GCM_GET_TAG, kTagLength, tag.data()) != 1) {
    fail("finish AES-256-GCM");
  }
  return tag;
}

bool GcmStream::finish_open(std::span<const std::uint8_t, kTagLength> tag) {
  // The control call takes a non-const pointer, hence the copy. The expected tag must be set
  // before the final step, which does the comparison.
  Tag copy;
  std::copy(tag.begin(), tag.end(), copy.begin());
  int written = 0;
  return EVP_CIPHER_CTX_ctrl(context_->ctx, EVP_CTRL_GCM_SET_TAG, kTagLength, copy.data()) == 1 &&
         EVP_CipherFinal_ex(context_->ctx, copy.data(), &written) == 1;
}

SealedMessage seal_with_password(std::string_view password,
                                 std::span<const std::uint8_t> plaintext) {
  // GCM ciphertext is as long as its plaintext, so 100 bytes seal to 116 with the tag.
  SealedMessage message{Bytes(kSaltLength), Bytes(kIvLength), Bytes(plaintext.size() + kTagLength)};
  random_fill(message.salt);
  random_fill(message.iv);
  const AesKey key(password, message.salt);
  auto gcm = GcmStream::start_fixed(GcmStream::Direction::seal, key,
                                    std::span<const std::uint8_t, kIvLength>(message.iv));
  gcm.update(plaintext, message.sealed.data());
  const Tag tag = gcm.finish_seal();
  std::copy(tag.begin(), tag.end(), message.sealed.end() - kTagLength);
  return message;
}

std::optional<Bytes> open_with_password(std::string_view password,
                                        std::span<const std::uint8_t> salt,
                                        std::span<const std::uint8_t> iv,
                                        std::span<const std::uint8_t> sealed) {
  // Without this check the subtraction below would wrap around for a short message.
  if (sealed.size() < kTagLength) return std::nullopt;
  const AesKey key(password, salt);
  auto gcm = GcmStream::start(GcmStream::Direction::open, key, iv);
  if (!gcm) return std::nullopt;
  const std::size_t length = sealed.size() - kTagLength;
  Bytes plaintext(length);
  gcm->update(sealed.first(length), plaintext.data());
  // The decrypted bytes are unauthenticated until this succeeds, so on failure they are dropped
  // and not returned.
  if (!gcm->finish_open(sealed.subspan(length).first<kTagLength>())) return std::nullopt;
  return plaintext;
}

}  // namespace hc
