#pragma once

#include <string>
#include <string_view>

namespace hc {

// The content type the window stores for a file of this name: the system's type for the
// extension after the last dot, or application/octet-stream when there is none or it is unknown.
std::string guess_content_type(std::string_view file_name);

}  // namespace hc
