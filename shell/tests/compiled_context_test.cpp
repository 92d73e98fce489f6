// Checks the context this build compiles in: identity, window settings, the icon and the asset
// table made from the user-interface build.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "core/application_context.h"
#include "core/asset_request.h"

namespace hc {
namespace {

const ApplicationContext& context() {
  static const ApplicationContext built = build_application_context();
  return built;
}

TEST(CompiledContext, IdentityAndMainWindow) {
  const ApplicationContext& c = context();
  EXPECT_EQ(c.identity.product_name, "HarborCipher");
  EXPECT_EQ(c.identity.version, "0.1.0");
  EXPECT_TRUE(std::regex_match(std::string(c.identity.identifier),
                               std::regex(R"([a-z][a-z0-9-]*\.[a-z][a-z0-9-]*\.harborcipher)")));
  EXPECT_EQ(c.main_window.label, "main");
  EXPECT_EQ(c.main_window.page, "index.html");
  EXPECT_EQ(c.main_window.title, "Harbor Cipher");
  EXPECT_EQ(c.main_window.content_width, 1100);
  EXPECT_EQ(c.main_window.content_height, 720);
  EXPECT_TRUE(c.main_window.maximized);
  EXPECT_TRUE(c.main_window.resizable);
  EXPECT_FALSE(c.main_window.full_screen);
  EXPECT_TRUE(c.web_view.script);
  EXPECT_FALSE(c.web_view.developer_tools);
}

TEST(CompiledContext, IconIsAnOpaqueCrystalOnNavy) {
  const WindowIcon& icon = context().icon;
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255) << i;

  const auto pixel = [&](int x, int y) { return &icon.rgba[(y * 32 + x) * 4]; };
  const std::uint8_t* corner = pixel(0, 0);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 90) << "near-black ground";
  EXPECT_LT(corner[0], corner[2]) << "navy, not grey";
  const std::uint8_t* top = pixel(16, 6);
  EXPECT_GT(top[1], top[0] + 40) << "cyan near the top";
  EXPECT_GT(top[2], top[0] + 60);
  const std::uint8_t* bottom = pixel(16, 27);
  EXPECT_GT(bottom[2], bottom[1] + 60) << "violet near the bottom";
  EXPECT_GT(bottom[0], bottom[1]);
  const std::uint8_t* lock = pixel(14, 17);
  EXPECT_GT(std::min({lock[0], lock[1], lock[2]}), 230) << "white lock body in the middle";
}

TEST(CompiledContext, ServesTheUserInterfaceBuild) {
  const AssetTable& table = context().assets;
  const AssetResponse root = answer_asset_request(table, "hcipher://app/");
  ASSERT_EQ(root.status, 200);
  EXPECT_EQ(root.headers[0].second, "text/html");

  // Every entry reads back, and the kinds the page loads get the types the web view needs.
  const std::pair<std::string, std::string> types[] = {
      {".html", "text/html"},   {".js", "text/javascript"}, {".css", "text/css"},
      {".woff2", "font/woff2"}, {".woff", "font/woff"},
  };
  ASSERT_FALSE(table.entries().empty());
  for (const AssetEntry& entry : table.entries()) {
    ASSERT_TRUE(table.read(entry.path).has_value()) << entry.path;
    const AssetResponse response =
        answer_asset_request(table, "hcipher://app" + std::string(entry.path));
    EXPECT_EQ(response.status, 200) << entry.path;
    for (const auto& [extension, type] : types) {
      if (entry.path.ends_with(extension)) {
        EXPECT_EQ(response.headers[0].second, type) << entry.path;
      }
    }
  }

  // The entry page names its script and style sheet from the same build.
  const std::regex named_asset(R"re((?:src|href)="(/assets/[^"]+)")re");
  std::size_t named = 0;
  for (auto m = std::sregex_iterator(root.body.begin(), root.body.end(), named_asset);
       m != std::sregex_iterator(); ++m, ++named) {
    EXPECT_TRUE(table.read((*m)[1].str()).has_value()) << (*m)[1];
  }
  EXPECT_GE(named, 2u) << "script and style sheet";
}

}  // namespace
}  // namespace hc
