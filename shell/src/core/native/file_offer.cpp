#include "core/native/file_offer.h"

#include <nlohmann/json.hpp>

namespace hc {

std::string drop_enter_event() { return nlohmann::json{{"event", "drop-enter"}}.dump(); }

std::string drop_leave_event() { return nlohmann::json{{"event", "drop-leave"}}.dump(); }

std::string file_event(const PinnedFile& file, std::string_view handle, FileArrival arrival) {
  return nlohmann::json{
      {"event", "file"},
      {"via", arrival == FileArrival::drop ? "drop" : "open"},
      {"handle", handle},
      {"name", file.name()},
      {"size", file.size()},
      {"type", file.type()},
      {"module", file.is_container() ? "file-decrypt" : "file-encrypt"},
  }
      .dump();
}

}  // namespace hc
