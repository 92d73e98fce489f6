#pragma once

#include <string>
#include <string_view>

#include "core/native/pinned_file.h"

namespace hc {

// How a file reached the window: dropped on it, or opened with it from the desktop.
enum class FileArrival { drop, open };

// The events the page's poll of "/native/offers" reads, as JSON text.
std::string drop_enter_event();
std::string drop_leave_event();

// The event announcing `file` under `handle`: its base name, size, type (guessed from the name as
// hcipher guesses it) and the module that takes it, chosen by whether it starts with the
// container signature.
std::string file_event(const PinnedFile& file, std::string_view handle, FileArrival arrival);

}  // namespace hc
