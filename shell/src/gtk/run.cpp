#include "gtk/run.h"

#include <glib.h>

#include <iostream>

#include "core/file_arguments.h"
#include "core/start_up.h"
#include "files/terminal_text.h"
#include "gtk/automation.h"
#include "gtk/rendering_probe.h"
#include "gtk/shell_application.h"

namespace hc {

int run(const char* program, const std::vector<std::string>& arguments) {
  // First, while this is the only thread: the environment is not safe to change later.
  close_remote_inspector();
  keep_frame_memory();
  // The window's class is the program's name, as its desktop entry says; GApplication would take
  // it from the command line, which it is no longer given.
  char* name = g_path_get_basename(program);
  g_set_prgname(name);
  g_free(name);
  // Opened here, before a running window may be handed the files.
  FileArguments given = read_file_arguments(arguments);
  for (const auto& [argument, refused] : given.refused) {
    tell(refusal_line(g_get_prgname(), argument, refused));
  }
  return start_up(
      build_application_context,
      [&given](const ApplicationContext& context) { run_shell(context, std::move(given.files)); },
      std::cerr);
}

}  // namespace hc
