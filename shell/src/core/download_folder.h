#pragma once

#include <filesystem>

namespace hc {

// Where saves go: the desktop's configured download folder (`configured`, null or empty when the
// user folders are not set up), else `home`/Downloads, made if missing with the user's umask as
// browsers do; `home` itself only when that cannot be made. Never the working folder, which is
// wherever a launcher or a terminal happened to start the program.
std::filesystem::path download_folder_of(const char* configured, const std::filesystem::path& home);

}  // namespace hc
