/*
 * Checks which names count as a web process of the program with the given identifier: the whole
 * identifier comes first, then an optional sandbox part and the web process part, and a suffix
 * that is not empty.
 */
#include "core/page_accessibility.h"

#include <gtest/gtest.h>

namespace hc {
namespace {

constexpr char kId[] = "app.harbor.harborcipher";

TEST(PageAccessibilityTest, OnlyThisProgramsWebProcessesAreLinked) {
  struct Case {
    const char* name;
    bool ours;
  };
  for (const Case& c : {
           Case{"app.harbor.harborcipher.Sandboxed.WebProcess-5db6a321-0dc1-4b2d", true},
           Case{"app.harbor.harborcipher.WebProcess-5db6a321", true},
           // Another WebKit program's process, or a name that only starts like ours.
           Case{"org.gnome.Epiphany.Sandboxed.WebProcess-5db6a321", false},
           Case{"app.harbor.harborcipherx.Sandboxed.WebProcess-5db6a321", false},
           Case{"app.harbor.harborcipher.Sandboxed.WebProcess-", false},
           Case{"app.harbor.harborcipher.NetworkProcess-5db6a321", false},
           Case{"app.harbor.harborcipher", false},
           Case{":1.42", false},
       }) {
    EXPECT_EQ(is_page_process_name(c.name, kId), c.ours) << c.name;
  }
  // An empty identifier must match nothing, or a name with nothing before ".WebProcess-" would
  // pass as ours.
  EXPECT_FALSE(is_page_process_name(".WebProcess-1", ""));
}

}  // namespace
}  // namespace hc
