/*
 * Settles where a command's result goes and puts it there. deliver takes the Destination that
 * resolve_destination worked out and returns a path only when a file was published, which is what
 * report_written then needs.
 */
#include "cli/output_file.h"

#include <unistd.h>

#include <cstdint>
#include <span>

#include "cli/interrupt_cleanup.h"
#include "files/terminal_text.h"

namespace hc {

namespace fs = std::filesystem;

Destination resolve_destination(const std::optional<std::string>& out,
                                const fs::path& default_folder, std::string_view default_name) {
  if (out == "-") return {true, {}, {}};
  if (!out) return {false, default_folder, std::string(default_name)};
  const fs::path path(*out);
  if (fs::is_directory(path)) return {false, path, std::string(default_name)};
  // A bare "notes.txt" has no parent path, so its folder becomes "." and its name stays
  // "notes.txt".
  return {false, path.has_parent_path() ? path.parent_path() : fs::path("."),
          path.filename().string()};
}

std::optional<fs::path> deliver(const Destination& destination, std::string_view bytes) {
  const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (destination.to_stdout) {
    FdSink(STDOUT_FILENO).write(data);
    return std::nullopt;
  }
  PendingFile file(destination.folder);
  // Declared after `file`, so it is destroyed first, and it is still in place while publish runs.
  const RemovedOnInterrupt hidden(file.hidden_path());
  report_staging(file, destination.folder);
  file.write(data);
  return file.publish(destination.name);
}

void report_staging(const PendingFile& pending, const fs::path& folder) {
  if (pending.staged()) tell(readable_by_others_notice(folder));
}

void report_written(const fs::path& path, bool quiet) {
  if (!quiet) tell("Wrote " + path.string());
}

}  // namespace hc
