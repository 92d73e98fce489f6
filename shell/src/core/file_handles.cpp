/*
 * Keeps a table from random handles to paths. Adding a path draws handles until one is free in the
 * table, and a lookup turns away text without the form of a handle before it searches.
 */
#include "core/file_handles.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "harbor/hex.h"
#include "harbor/random_source.h"

namespace hc {
namespace {

// Written as two hexadecimal digits a byte, this gives the 32 characters that is_file_handle asks
// for; both sides follow this constant.
constexpr std::size_t kHandleBytes = 16;

}  // namespace

bool is_file_handle(std::string_view text) {
  return text.size() == 2 * kHandleBytes && std::ranges::all_of(text, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string fresh_handle(const std::function<bool(const std::string&)>& taken) {
  std::array<std::uint8_t, kHandleBytes> random{};
  std::string handle;
  // A repeat of 128 random bits will not happen, but nothing may be shadowed if it did.
  do {
    // Fills the whole array anew on each turn, so a handle that was taken shares nothing with the
    // next one.
    random_fill(random);
    handle = bytes_to_hex(random);
  } while (taken(handle));
  return handle;
}

std::string FileHandles::add(std::string path) {
  std::string handle = fresh_handle([this](const std::string& h) { return paths_.contains(h); });
  paths_.emplace(handle, std::move(path));
  return handle;
}

std::optional<std::string> FileHandles::path_of(std::string_view handle) const {
  if (!is_file_handle(handle)) return std::nullopt;
  const auto found = paths_.find(std::string(handle));
  if (found == paths_.end()) return std::nullopt;
  return found->second;
}

// Forgetting a handle that is not in the table does nothing.
void FileHandles::remove(std::string_view handle) { paths_.erase(std::string(handle)); }

}  // namespace hc
