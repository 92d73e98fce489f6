#pragma once

#include <cstdint>

namespace hc {

inline constexpr int kWindowIconSize = 32;

// The default window icon as straight RGBA, rows from top to bottom; defined in a source
// generated at build time.
extern const std::uint8_t kWindowIconRgba[kWindowIconSize * kWindowIconSize * 4];

}  // namespace hc
