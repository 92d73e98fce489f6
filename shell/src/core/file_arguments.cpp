#include "core/file_arguments.h"

#include <filesystem>
#include <system_error>

namespace hc {

std::optional<std::string> first_file_argument(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    std::error_code error;
    if (argument.empty() || !std::filesystem::is_regular_file(argument, error)) continue;
    const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
    if (!error) return absolute.lexically_normal().string();
  }
  return std::nullopt;
}

}  // namespace hc
