#pragma once

#include <string>
#include <vector>

namespace hc {

// Starts the application as `program` (the command line's first word) with the `arguments` that
// follow it, and returns the process exit status: 0 when the user quits or the running window
// took the file, 101 when start-up or the run fails. Only a file to open is read from the
// arguments.
int run(const char* program, const std::vector<std::string>& arguments);

}  // namespace hc
