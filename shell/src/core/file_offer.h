#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hc {

// How a file reached the window: dropped on it, or opened with it from the desktop.
enum class FileArrival { drop, open };

// The events the page's poll of "/native/offers" reads, as JSON text.
std::string drop_enter_event();
std::string drop_leave_event();

// The name a file is offered under: its base name, bytes that are no UTF-8 replaced.
std::string offered_name(const std::string& path);

// The type a file is offered and served with: guessed from its base name as hcipher guesses it.
std::string offered_type(const std::string& path);

// The event announcing the regular file at `path` under `handle`: its base name, size, type
// (guessed from the name as hcipher guesses it) and the module that takes it, chosen by whether
// it starts with the container signature. Nothing when `path` is no readable regular file.
std::optional<std::string> file_event(const std::string& path, std::string_view handle,
                                      FileArrival arrival);

}  // namespace hc
