#include "core/native/file_handles.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "harbor/hex.h"
#include "harbor/random_source.h"

namespace hc {
namespace {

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
    random_fill(random);
    handle = bytes_to_hex(random);
  } while (taken(handle));
  return handle;
}

}  // namespace hc
