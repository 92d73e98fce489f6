#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

// Lower-case hexadecimal, two digits a byte, no separators.
std::string bytes_to_hex(std::span<const std::uint8_t> bytes);

// Reads well-formed UTF-8 hexadecimal leniently, counting UTF-16 units as a browser does:
// whitespace anywhere is ignored, and a pair that is not two digits still gives a byte (which
// later fails authentication), so only an odd count throws EngineError.
std::vector<std::uint8_t> hex_to_bytes(std::string_view text);

}  // namespace hc
