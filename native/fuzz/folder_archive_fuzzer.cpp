// Any bytes as a folder's archive, restored into a private pending folder: whatever an entry
// says, the restore either makes its folder or fails with its own error, and once the pending
// folder is gone nothing is left where it was made.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "files/folder_archive.h"
#include "files/pending_save.h"
#include "test_support.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path base = [] {
    std::string pattern = (fs::temp_directory_path() / "hc-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    return fs::path(pattern);
  }();
  {
    hc::PendingFolder pending(base);
    hc::testing::MemorySource source(std::string(reinterpret_cast<const char*>(data), size));
    try {
      hc::restore_folder_archive(source, pending.make_folder(), base.string(), {.entries = 64});
    } catch (const hc::FolderArchiveError&) {
    } catch (const std::system_error&) {
    }
  }
  if (!fs::is_empty(base)) __builtin_trap();
  return 0;
}
