#include "core/navigation_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

TEST(NavigationRule, OnlyTheApplicationsOwnPagesAndBlobs) {
  const struct {
    std::string uri;
    bool allowed;
  } cases[] = {
      {"hcipher://app/index.html", true},
      {"hcipher://app", true},
      {"hcipher://app/privacy?x=1", true},
      {"hcipher://app#top", true},
      {"blob:hcipher://app/0b7c1f2e-5d1a-4c1e-9d1e-1f2e3d4c5b6a", true},
      // A file dropped beside a drop zone, and every other place.
      {"file:///home/user/photo.png", false},
      {"https://example.com/", false},
      {"hcipher://app.example/", false},
      {"hcipher://other/index.html", false},
      {"blob:https://example.com/0b7c", false},
      {"about:blank", false},
      {"data:text/html,<p>x</p>", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_may_open(c.uri), c.allowed) << c.uri;
  }
}

}  // namespace
}  // namespace hc
