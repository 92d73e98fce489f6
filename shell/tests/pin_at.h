#pragma once

#include <fcntl.h>

#include <filesystem>
#include <memory>

#include "core/native/pinned_file.h"
#include "files/descriptor.h"

namespace hc {

// What the window pins of `path`, opened as a desktop would hand it over, except that a link in
// its last part is the link itself (which is not pinned).
inline std::shared_ptr<const PinnedFile> pin_at(const std::filesystem::path& path) {
  const Descriptor held(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  return held.get() < 0 ? nullptr : PinnedFile::pin(held.get(), path.string());
}

}  // namespace hc
