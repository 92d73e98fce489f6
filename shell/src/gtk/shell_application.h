#pragma once

#include <optional>
#include <string>

#include "core/application_context.h"

namespace hc {

// Runs the GTK application: menu, main window, web view and the application origin, until the
// last window closes or the user quits, offering `file` to the page when given. When the program
// already runs in this user session, brings its window up with `file` instead and returns.
// Throws std::runtime_error when it cannot be set up or run.
void run_shell(const ApplicationContext& context, const std::optional<std::string>& file);

}  // namespace hc
