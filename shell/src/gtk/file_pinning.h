#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/pinned_file.h"

namespace hc {

using PinnedFiles = std::vector<std::shared_ptr<const PinnedFile>>;

// Pins the files at `paths` on a pool thread, since opening one can wait on a slow disk or mount,
// and hands them to `done` back on the main thread, in the order of `paths`: null where a path is
// no regular file.
void pin_files(std::vector<std::string> paths, std::function<void(PinnedFiles)> done);

}  // namespace hc
