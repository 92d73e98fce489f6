#pragma once

#include <filesystem>

namespace hc {

// Opens the desktop's file manager with `item` selected, through the freedesktop file manager
// service on the session bus; where no file manager answers it, opens the folder that holds `item`
// with the desktop's handler for folders. Returns at once; the desktop does the rest.
void show_in_files(const std::filesystem::path& item);

}  // namespace hc
