#pragma once

#include <optional>
#include <span>
#include <string>

namespace hc {

// The file the window opens with: the first argument that names an existing regular file, made
// absolute against the working folder. Every other argument, an option included, is ignored,
// since the desktop passes files alone.
std::optional<std::string> first_file_argument(std::span<const std::string> arguments);

}  // namespace hc
