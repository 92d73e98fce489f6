#pragma once

#include <cstdint>
#include <span>

namespace hc {

// Fills `out` from the system's cryptographically strong generator; throws std::runtime_error
// when it cannot.
void random_fill(std::span<std::uint8_t> out);

}  // namespace hc
