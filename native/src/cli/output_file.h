#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/pending_save.h"
#include "harbor/fd_stream.h"

namespace hc {

// Where a command's result goes: standard output, or a folder and a name to publish under.
struct Destination {
  bool to_stdout = false;
  std::filesystem::path folder;
  std::string name;
};

// "-o -" is standard output; "-o FOLDER" (an existing folder) keeps the default name there;
// "-o PATH" takes PATH's folder and name; no -o gives `default_folder` and `default_name`.
Destination resolve_destination(const std::optional<std::string>& out,
                                const std::filesystem::path& default_folder,
                                std::string_view default_name);

// Writes `bytes` to `destination`: standard output, or a file published there (a PendingFile
// until complete) whose path is returned.
std::optional<std::filesystem::path> deliver(const Destination& destination,
                                             std::string_view bytes);

// Says on standard error, quiet or not, when `pending` waits in a staging folder because
// `folder` cannot keep files private, so that the file saved there will be readable by others.
void report_staging(const PendingFile& pending, const std::filesystem::path& folder);

// Says on standard error where a result was written, unless `quiet`; the path as terminal_safe
// shows it.
void report_written(const std::filesystem::path& path, bool quiet);

}  // namespace hc
