#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/asset_request.h"

namespace hc {

// Where the page asks, before it reads a file whole into memory, how much memory is available.
inline constexpr std::string_view kMemoryReportPath = "/system/memory";

// The "MemAvailable" figure of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> available_memory(std::string_view meminfo);

// The answer at kMemoryReportPath: {"availableBytes": N} from /proc/meminfo, or 503 when the
// system does not say.
AssetResponse answer_memory_request();

}  // namespace hc
