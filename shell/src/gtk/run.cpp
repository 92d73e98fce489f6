#include "gtk/run.h"

#include <iostream>

#include "core/start_up.h"
#include "gtk/automation.h"
#include "gtk/shell_application.h"

namespace hc {

int run() {
  // First, while this is the only thread: the environment is not safe to change later.
  close_remote_inspector();
  return start_up(build_application_context, run_shell, std::cerr);
}

}  // namespace hc
