#pragma once

#include <string_view>

namespace hc {

// WebKit serves the page's accessible tree from its web process, on the accessibility bus, under a
// name of that process's own: "<application id>.Sandboxed.WebProcess-<uuid>" (or without
// "Sandboxed." when the sandbox is off). WebKit built with GTK 4.14's AT-SPI socket links that
// tree under the web view; where it has not (older GTK, and Debian 13's WebKitGTK 2.52 as seen),
// the window links it with the desktop's accessibility registry itself.

// Whether `bus_name` is one of this program's web processes, `application_id` being the
// program's own. The program runs once per desktop session, so no other process takes such a name.
bool is_page_process_name(std::string_view bus_name, std::string_view application_id);

}  // namespace hc
