#pragma once

#include <string_view>

namespace hc {

// Whether the window may go to `uri`: the application origin's own pages, and the page's blob
// addresses, which its downloads use. Anything else, such as the file a user drops beside a drop
// zone, would replace the workspace and lose everything typed into it.
bool window_may_open(std::string_view uri);

}  // namespace hc
