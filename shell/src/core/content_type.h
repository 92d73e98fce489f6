#pragma once

#include <string_view>

namespace hc {

// The type a served asset gets: from its leading bytes when they name one, otherwise from the
// extension of `path` (the request path without its leading
// "/"). Paths ending in ".svg" skip the byte check, since SVG is text that looks like XML.
std::string_view content_type_for(std::string_view path, std::string_view content);

// Recognises HTML and a few binary signatures; nothing when the bytes say nothing.
std::string_view sniff_content_type(std::string_view content);

// Looks up what follows the last "." of `path` (the whole path when it has none), exactly.
std::string_view content_type_for_extension(std::string_view path);

}  // namespace hc
