#pragma once

#include <string>
#include <vector>

#include "core/application_context.h"

namespace hc {

// Runs the GTK application: menu, main window, web view and the application origin, until the
// last window closes or the user quits, offering `files` to the page together when given. When the
// program already runs in this user session, brings its window up with `files` instead and
// returns. Throws std::runtime_error when it cannot be set up or run.
void run_shell(const ApplicationContext& context, const std::vector<std::string>& files);

}  // namespace hc
