/*
 * Chooses the folder for saves, falling back from the configured one to Downloads under the home
 * folder and then to the home folder itself.
 */
#include "core/download_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace hc {

std::filesystem::path download_folder_of(const char* configured,
                                         const std::filesystem::path& home) {
  if (configured != nullptr && !std::string_view(configured).empty()) return configured;
  std::filesystem::path downloads = home / "Downloads";
  // 0777 less the umask, as any folder the user makes.
  if (::mkdir(downloads.c_str(), 0777) == 0 || errno == EEXIST) {
    // EEXIST is also what a plain file of that name gives, so the type is checked; a link to a
    // folder passes.
    std::error_code error;
    if (std::filesystem::is_directory(downloads, error)) return downloads;
  }
  return home;
}

}  // namespace hc
