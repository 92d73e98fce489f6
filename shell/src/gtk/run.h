#pragma once

namespace hc {

// Starts the application and returns the process exit status: 0 when the user quits, 101 when
// start-up or the run fails. Command-line arguments are not read.
int run();

}  // namespace hc
