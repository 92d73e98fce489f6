#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace hc {

// Why a save of `bytes` into `folder` could not be written, for when the web engine says only
// that the save stopped: its file system has less room left than the save needs, or a small
// write there fails now. Nothing when writing there looks possible.
std::optional<std::error_code> write_failure_reason(const std::filesystem::path& folder,
                                                    std::uint64_t bytes);

}  // namespace hc
