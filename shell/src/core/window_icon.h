#pragma once

#include <cstdint>
#include <span>

namespace hc {

inline constexpr int kWindowIconSize = 32;

// The default window icon as straight RGBA, rows from top to bottom; defined in a source
// generated at build time.
extern const std::uint8_t kWindowIconRgba[kWindowIconSize * kWindowIconSize * 4];

// The largest application icon as a PNG, for the About panel, which shows a logo larger than
// the window icon; defined in the same generated source.
extern const std::span<const std::uint8_t> kLogo;

}  // namespace hc
