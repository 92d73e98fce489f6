#include "core/navigation_rule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace hc {
namespace {

TEST(NavigationRule, OpensOnlyTheApplicationsPagesAndSavesThePagesData) {
  using enum Navigation;
  const struct {
    std::string uri;
    Navigation verdict;
  } cases[] = {
      {"hcipher://app/index.html", open},
      {"hcipher://app", open},
      {"hcipher://app/privacy?x=1", open},
      {"hcipher://app#top", open},
      {"hcipher://app/index.html?restarted", open},
      // A restored file followed as a link, whatever type it claims.
      {"blob:hcipher://app/0b7c1f2e-5d1a-4c1e-9d1e-1f2e3d4c5b6a", download},
      {"data:text/html,<script>alert(1)</script>", download},
      {"data:", download},
      // A file dropped beside a drop zone, and every other place.
      {"file:///home/user/photo.png", refuse},
      {"https://example.com/", refuse},
      {"http://127.0.0.1:8080/", refuse},
      {"hcipher://app.example/", refuse},
      {"hcipher://other/index.html", refuse},
      {"blob:https://example.com/0b7c", refuse},
      {"blob:hcipher://app.example/0b7c", refuse},
      {"blob:", refuse},
      {"about:blank", refuse},
      {"javascript:alert(1)", refuse},
      {"", refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(judge_navigation(c.uri), c.verdict) << c.uri;
  }
}

TEST(NavigationRule, DisplaysOnlyTheApplicationsOwnDocuments) {
  const struct {
    std::string uri;
    std::string mime_type;
    bool displayed;
  } cases[] = {
      {"hcipher://app/index.html", "text/html", true},
      {"hcipher://app/privacy.html", "text/html", true},
      {"hcipher://app/", "text/html", true},
      // The application's other assets are files, not pages.
      {"hcipher://app/assets/index.js", "text/javascript", false},
      {"hcipher://app/emblem.svg", "image/svg+xml", false},
      // What the page made from a container, with the type the container claims.
      {"blob:hcipher://app/0b7c1f2e", "text/html", false},
      {"blob:hcipher://app/0b7c1f2e", "image/svg+xml", false},
      {"blob:hcipher://app/0b7c1f2e", "application/octet-stream", false},
      {"data:text/html,<p>x</p>", "text/html", false},
      {"https://example.com/", "text/html", false},
      {"hcipher://app.example/", "text/html", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(may_display(c.uri, c.mime_type), c.displayed) << c.uri << " " << c.mime_type;
  }
}

TEST(NavigationRule, ReadsTheSaveNameOnlyFromThePagesOwnBlobAddresses) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"blob:hcipher://app/0b7c1f2e#notes.txt", "notes.txt"},
      // Percent-encoded as the page writes it: what the web engine would clean comes through.
      {"blob:hcipher://app/0b7c1f2e#say%20%22hi%22%20%5C%20C%3A%7Ex.txt", "say \"hi\" \\ C:~x.txt"},
      {"blob:hcipher://app/0b7c1f2e#invoice%E2%80%AEfdp.sh", "invoice\u202efdp.sh"},
      {"blob:hcipher://app/0b7c1f2e#", ""},
      {"blob:hcipher://app/0b7c1f2e", std::nullopt},
      {"blob:hcipher://app.example/0b7c1f2e#notes.txt", std::nullopt},
      {"data:text/plain,x#notes.txt", std::nullopt},
      {"hcipher://app/index.html#notes.txt", std::nullopt},
  };
  for (const auto& [uri, name] : cases) EXPECT_EQ(page_save_name(uri), name) << uri;
}

}  // namespace
}  // namespace hc
