#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hc {

// A desktop notification the page asks for, in its own language: that a long file operation
// ended while the user was in another window. It never names a file.
struct DesktopNotice {
  std::string title;
  std::string body;
};

// The notice in a request body, {"title": ..., "body": ...}: two texts, neither empty nor longer
// than a notification shows; nothing for anything else.
std::optional<DesktopNotice> read_desktop_notice(std::string_view body);

}  // namespace hc
