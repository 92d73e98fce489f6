#pragma once

#include <vector>

#include "core/application_context.h"
#include "core/file_arguments.h"

namespace hc {

// Runs the GTK application: menu, main window, web view and the application origin, until the
// last window closes or the user quits, offering `files` to the page together when given. When the
// program already runs in this user session, hands `files` to its window, brings it up and
// returns. Throws std::runtime_error when it cannot be set up or run.
void run_shell(const ApplicationContext& context, std::vector<GivenFile> files);

}  // namespace hc
