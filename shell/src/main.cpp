#include <span>
#include <string>
#include <vector>

#include "gtk/run.h"

int main(int argc, char** argv) {
  const std::span<char*> given(argv, static_cast<std::size_t>(argc));
  if (given.empty()) return hc::run("harbor-cipher", {});
  return hc::run(given.front(), std::vector<std::string>(given.begin() + 1, given.end()));
}
