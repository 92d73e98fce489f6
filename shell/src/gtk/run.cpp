#include "gtk/run.h"

#include <iostream>

#include "core/start_up.h"
#include "gtk/shell_application.h"

namespace hc {

int run() { return start_up(build_application_context, run_shell, std::cerr); }

}  // namespace hc
