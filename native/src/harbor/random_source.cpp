/*
 * Fills buffers from OpenSSL's generator, whose int length is why sizes above INT_MAX are refused
 * before the cast.
 */
#include "harbor/random_source.h"

#include <openssl/rand.h>

#include <climits>
#include <stdexcept>

namespace hc {

void random_fill(std::span<std::uint8_t> out) {
  if (out.size() > INT_MAX || RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
}

}  // namespace hc
