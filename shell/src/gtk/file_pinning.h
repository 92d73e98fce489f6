#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/native/pinned_file.h"
#include "files/descriptor.h"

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

// A file or folder given to the window: its path or URI, as the desktop gives it, to open; or one
// that a later start of the program opened and handed over.
using Offered = std::variant<std::string, Descriptor>;

// Opens each of the files and folders `offered` names as a local, real one, once (see
// open_local_file), or checks the one handed over, and pins it (a folder listed), on a pool
// thread, since either can wait on a slow disk or mount; hands the result to `done` back on the
// main thread.
void pin_files(std::vector<Offered> offered, std::function<void(PinResult)> done);

}  // namespace hc
