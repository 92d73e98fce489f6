#include "gtk/run.h"

#include <glib.h>

#include <iostream>
#include <optional>

#include "core/file_arguments.h"
#include "core/start_up.h"
#include "gtk/automation.h"
#include "gtk/shell_application.h"

namespace hc {

int run(const char* program, const std::vector<std::string>& arguments) {
  // First, while this is the only thread: the environment is not safe to change later.
  close_remote_inspector();
  // The window's class is the program's name, as its desktop entry says; GApplication would take
  // it from the command line, which it is no longer given.
  char* name = g_path_get_basename(program);
  g_set_prgname(name);
  g_free(name);
  const std::optional<std::string> file = first_file_argument(arguments);
  return start_up(
      build_application_context,
      [&file](const ApplicationContext& context) { run_shell(context, file); }, std::cerr);
}

}  // namespace hc
