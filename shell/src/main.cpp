#include <sys/prctl.h>

#include <span>
#include <string>
#include <vector>

#include "gtk/run.h"

int main(int argc, char** argv) {
  // Before any password exists: no core dump holds one, and no other process of the user may
  // read this one's memory or trace it.
  ::prctl(PR_SET_DUMPABLE, 0);
  const std::span<char*> given(argv, static_cast<std::size_t>(argc));
  if (given.empty()) return hc::run("harbor-cipher", {});
  return hc::run(given.front(), std::vector<std::string>(given.begin() + 1, given.end()));
}
