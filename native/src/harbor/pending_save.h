#pragma once

#include <filesystem>
#include <string_view>

namespace hc {

// Creates an empty hidden file in `folder` (creating the folder when it is missing) for a save
// to be written into, so the real name never holds a partial file. Throws std::system_error.
std::filesystem::path create_download_temp(const std::filesystem::path& folder);

// Moves the finished save `temp` to the first free numbered name for `suggested` in `folder`
// and returns that path. The move never replaces an existing file, so neither a file already
// there nor a concurrent save is ever overwritten. Throws std::system_error; `temp` then stays.
std::filesystem::path publish_download(const std::filesystem::path& temp,
                                       const std::filesystem::path& folder,
                                       std::string_view suggested);

}  // namespace hc
