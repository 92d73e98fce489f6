/*
 * Takes one figure from the kernel's memory report and wraps it as JSON for the page. Parsing
 * works on a text passed in, apart from the file access; a file that cannot be read yields an
 * empty text and so ends in the same 503 as a missing figure.
 */
#include "core/system_memory.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace hc {

std::optional<std::uint64_t> available_memory(std::string_view meminfo) {
  constexpr std::string_view label = "MemAvailable:";
  std::size_t at = meminfo.find(label);
  // The label must start a line, so a longer label that merely ends in it is not taken for it.
  if (at == std::string_view::npos || (at > 0 && meminfo[at - 1] != '\n')) return std::nullopt;
  at = meminfo.find_first_not_of(' ', at + label.size());
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = meminfo.substr(at);
  std::uint64_t kibibytes = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kibibytes);
  if (error != std::errc() ||
      !std::string_view(end, rest.data() + rest.size()).starts_with(" kB")) {
    return std::nullopt;
  }
  // The unit was checked above, so "2048 kB" becomes 2048 * 1024 = 2097152 bytes.
  return kibibytes * 1024;
}

AssetResponse answer_memory_request() {
  std::ifstream file("/proc/meminfo");
  const std::string meminfo(std::istreambuf_iterator<char>(file), {});
  const std::optional<std::uint64_t> available = available_memory(meminfo);
  const std::pair<std::string, std::string> allow_origin = allow_origin_header();
  // Memory changes from one file to the next: never a stored answer.
  const std::pair<std::string, std::string> no_store{"Cache-Control", "no-store"};
  if (!available) return {503, {{"Content-Type", "text/plain"}, allow_origin, no_store}, ""};
  return {200,
          {{"Content-Type", "application/json"}, allow_origin, no_store},
          "{\"availableBytes\":" + std::to_string(*available) + "}"};
}

}  // namespace hc
