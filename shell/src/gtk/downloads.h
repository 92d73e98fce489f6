#pragma once

#include <webkit/webkit.h>

#include <filesystem>

namespace hc {

// The user's download folder, where every save goes (see download_folder_of).
std::filesystem::path download_folder();

// Accepts every download started in `session` and saves it in the user's download folder under a
// free, numbered form of the page's name. A save is written inside a hidden folder of its own,
// private to the user and locked while the save runs, and takes its real name only once complete; a
// failed save leaves nothing and is reported in a message over the window.
void save_downloads(WebKitNetworkSession* session);

// Removes what a window killed while saving left in the download folder and in the staging
// folders, on a thread of its own. The saves of another window still running are locked, and
// stay.
void remove_stale_saves();

// Cancels the saves still being written and removes what they wrote, for a quit that must not
// leave a cut-off file behind.
void cancel_running_saves();

}  // namespace hc
