#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/native/pinned_file.h"

namespace hc {

// What the desktop gave of `file`: its path, or its URI when it has none (another machine's).
std::string given_name(GFile* file);

using PinnedFiles = std::vector<std::shared_ptr<const PinnedFile>>;

// What the files and folders given to the window came to: each pinned, in the order given, null
// where it was refused (past kMostOfferedItems pinned too); and for each refused one, the line
// that names it on standard error.
struct PinResult {
  PinnedFiles files;
  std::vector<std::string> refusals;
};

// Resolves the files and folders `given` names (paths or URIs, as the desktop gives them) as
// local, real ones and pins them (a folder listed), on a pool thread, since either can wait on a
// slow disk or mount; hands the result to `done` back on the main thread.
void pin_files(std::vector<std::string> given, std::function<void(PinResult)> done);

}  // namespace hc
