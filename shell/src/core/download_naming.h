#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hc {

// The page's suggested name made safe to use as one file name in the download folder: it can
// never name another folder, since a restored file's name comes from a container anyone can
// write. "/" and NUL become "_"; an empty name, "." or ".." becomes "download"; the name is
// shortened to what the file system accepts.
std::string plain_file_name(std::string_view suggested);

// `name` itself for counter 0; otherwise the part before the first "." (the stem), " (counter)",
// and the rest from that dot on: "report.pdf.hcipher" -> "report (1).pdf.hcipher". Shortens the
// stem when the result would be too long for one file name.
std::string numbered_file_name(std::string_view name, unsigned counter);

// Creates an empty file under the first free numbered name for `suggested` in `folder`
// (creating the folder when it is missing) and returns its path. The exclusive create reserves
// the name, so neither an existing file nor a concurrent download is ever overwritten.
// Throws std::system_error when no file can be created.
std::filesystem::path reserve_download_file(const std::filesystem::path& folder,
                                            std::string_view suggested);

}  // namespace hc
