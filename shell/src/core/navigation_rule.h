#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hc {

// What the window does with a navigation to an address.
enum class Navigation {
  open,      // the application origin's own pages
  download,  // the page's blob and data addresses: saved, since their content is the page's data
  refuse,    // anything else, such as a file dropped beside a drop zone, would replace the
             // workspace and lose everything typed into it
};

Navigation judge_navigation(std::string_view uri);

// Whether a response may be shown in the window: only the application's own documents, HTML
// from its origin. Anything else is saved, so no content a container restores ever runs as a
// page of the application.
bool may_display(std::string_view uri, std::string_view mime_type);

// The name the page gave a save of its own data, carried percent-encoded as the fragment of the
// page's blob address ("blob:hcipher://app/…#name"): the name as the page wrote it, before the web
// engine's own cleaning, which differs from the rule both programs save by. None for any other
// address.
std::optional<std::string> page_save_name(std::string_view uri);

}  // namespace hc
