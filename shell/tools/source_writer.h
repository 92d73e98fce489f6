#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace hc::tools {

// Writes `bytes` as the body of a C++ array initialiser, twenty values a line.
void write_byte_array(std::ostream& out, std::span<const std::uint8_t> bytes);

// `text` as a C++ string literal; anything but plain printable ASCII becomes an octal escape.
std::string string_literal(std::string_view text);

// Leaves `target` untouched when it already holds `content`, so what compiles it stays up to date;
// otherwise writes a temporary file beside it and renames that into place, so a failed build
// never leaves a half-written source behind. Throws std::runtime_error on failure.
void write_file_if_different(const std::filesystem::path& target, std::string_view content);

}  // namespace hc::tools
