#pragma once

#include "core/application_context.h"

namespace hc {

// Runs the GTK application: menu, main window, web view and the application origin, until the
// last window closes or the user quits. Throws std::runtime_error when it cannot be set up or run.
void run_shell(const ApplicationContext& context);

}  // namespace hc
