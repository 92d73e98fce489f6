/*
 * Builds the JSON text of the page's events, describing each file through offered_item, which
 * NativeWork also uses to answer a chosen folder.
 */
#include "core/native/file_offer.h"

#include <algorithm>

namespace hc {

std::string drop_enter_event() { return nlohmann::json{{"event", "drop-enter"}}.dump(); }

std::string drop_leave_event() { return nlohmann::json{{"event", "drop-leave"}}.dump(); }

nlohmann::json offered_item(const PinnedFile& file, std::string_view handle) {
  return {
      {"handle", handle},
      {"name", file.name()},
      {"size", file.size()},
      {"type", file.type()},
      {"folder", file.folder() != nullptr},
  };
}

std::string files_event(const std::vector<OfferedItem>& items, FileArrival arrival) {
  nlohmann::json files = nlohmann::json::array();
  for (const auto& [file, handle] : items) files.push_back(offered_item(*file, handle));
  // One plain file or folder among containers sends the whole list to encryption; a folder is
  // pinned with its container flag false.
  const bool containers = std::ranges::all_of(
      items, [](const OfferedItem& item) { return item.first->is_container(); });
  return nlohmann::json{
      {"event", "files"},
      {"via", arrival == FileArrival::drop ? "drop" : "open"},
      {"module", containers ? "file-decrypt" : "file-encrypt"},
      {"files", std::move(files)},
  }
      .dump();
}

}  // namespace hc
