#include <sys/prctl.h>
#include <sys/resource.h>

#include <span>
#include <string>
#include <vector>

#include "gtk/run.h"

int main(int argc, char** argv) {
  // Before any password exists: no core dump holds one, and no other process of the user may
  // read this one's memory or trace it.
  ::prctl(PR_SET_DUMPABLE, 0);
  // WebKit's processes start from this one and cannot be kept from the user's other programs (see
  // the manual page), but with no room for a core file they inherit, a crash of theirs leaves no
  // copy of what the page held.
  struct rlimit core = {};
  if (::getrlimit(RLIMIT_CORE, &core) == 0) {
    core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &core);
  }
  const std::span<char*> given(argv, static_cast<std::size_t>(argc));
  if (given.empty()) return hc::run("harbor-cipher", {});
  return hc::run(given.front(), std::vector<std::string>(given.begin() + 1, given.end()));
}
