#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/native/pinned_file.h"

namespace hc {

// How a file reached the window: dropped on it, or opened with it from the desktop.
enum class FileArrival { drop, open };

// The events the page's poll of "/native/offers" reads, as JSON text.
std::string drop_enter_event();
std::string drop_leave_event();

// The most files and folders offered together: each is held open, and the handles keep no more.
inline constexpr std::size_t kMostOfferedItems = 256;

// An item offered under its handle.
using OfferedItem = std::pair<std::shared_ptr<const PinnedFile>, std::string>;

// What the page is told of `file` under `handle`: its base name, size, type (guessed from the
// name as hcipher guesses it) and whether it is a folder.
nlohmann::json offered_item(const PinnedFile& file, std::string_view handle);

// The event announcing `items` given together, in order, with the module that takes them: the
// decryption's when every one starts with the container signature.
std::string files_event(const std::vector<OfferedItem>& items, FileArrival arrival);

}  // namespace hc
