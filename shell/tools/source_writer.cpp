/*
 * Helpers for generating C++ source: two turn bytes and text into source tokens, and the third
 * puts finished content on disk only when it differs.
 */
#include "source_writer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hc::tools {

void write_byte_array(std::ostream& out, std::span<const std::uint8_t> bytes) {
  char value[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(value, sizeof value, "%u,", static_cast<unsigned>(bytes[i]));
    out << value << ((i + 1) % 20 == 0 ? "\n" : "");
  }
  out << '\n';
}

std::string string_literal(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A question mark is escaped too, so no trigraph can form.
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      literal.push_back(c);
    } else {
      char escape[8];
      // Padding to three digits matters because an octal escape takes at most three: newline then
      // '1' gives \0121, still two characters.
      std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(byte));
      literal += escape;
    }
  }
  return literal + "\"";
}

void write_file_if_different(const std::filesystem::path& target, std::string_view content) {
  {
    // The block closes this reader before the rename replaces the file.
    std::ifstream existing(target, std::ios::binary);
    if (existing && std::string(std::istreambuf_iterator<char>(existing), {}) == content) return;
  }
  std::filesystem::path temporary = target;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes buffered data, so a late write error is caught by the check below.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary);
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  std::filesystem::rename(temporary, target);
}

}  // namespace hc::tools
