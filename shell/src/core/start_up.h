#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>

#include "core/application_context.h"

namespace hc {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 101;

using ContextBuilder = std::function<ApplicationContext()>;
// Runs the event loop until the user quits; throws when the shell cannot be set up or run.
using ShellRunner = std::function<void(const ApplicationContext&)>;

// Builds the context on a thread of its own with an 8 MiB stack while this thread waits, then runs
// the shell with it. Returns the process exit status; each failure writes one line to `errors`.
int start_up(const ContextBuilder& build, const ShellRunner& run_shell, std::ostream& errors);

}  // namespace hc
