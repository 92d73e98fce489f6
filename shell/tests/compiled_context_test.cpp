// Checks the context this build compiles in against what else describes the application: the
// desktop entry and AppStream file the package installs, the project's version, the icon file the
// generator made and the asset table made from the user-interface build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <span>
#include <sstream>
#include <string>

#include "core/app_origin.h"
#include "core/application_context.h"
#include "core/asset_request.h"
#include "core/window_icon.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

const ApplicationContext& context() {
  static const ApplicationContext built = build_application_context();
  return built;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The first capture of `pattern` in `text`, or "" when it does not occur.
std::string first_match(const std::string& text, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

// The untranslated value of `key` in a desktop entry.
std::string desktop_value(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "";
}

const fs::path kPackaging = fs::path(HC_SOURCE_DIR) / "packaging";

TEST(CompiledContext, IdentityIsWhatThePackageInstalls) {
  const ApplicationIdentity& identity = context().identity;
  const std::string identifier(identity.identifier);
  const std::string title(context().main_window.title);
  // A reverse-domain name of three labels, the last the product's.
  EXPECT_TRUE(std::regex_match(identifier,
                               std::regex(R"([a-z][a-z0-9-]*\.[a-z][a-z0-9-]*\.harborcipher)")));

  // The desktop files are named for the identifier, which the session matches to the window.
  const std::string entry = read_file(kPackaging / (identifier + ".desktop"));
  EXPECT_EQ(desktop_value(entry, "Name"), title);
  EXPECT_EQ(desktop_value(entry, "Icon"), identifier);
  EXPECT_TRUE(
      fs::exists(fs::path(HC_SOURCE_DIR) / "icons/hicolor/scalable/apps" / (identifier + ".svg")));

  const std::string metainfo = read_file(kPackaging / (identifier + ".metainfo.xml"));
  EXPECT_EQ(first_match(metainfo, "<id>([^<]*)</id>"), identifier);
  EXPECT_EQ(first_match(metainfo, "<name>([^<]*)</name>"), title);
  EXPECT_EQ(first_match(metainfo, R"re(<launchable type="desktop-id">([^<]*)<)re"),
            identifier + ".desktop");
  // The About panel's version is the package's, and the newest release the store lists.
  EXPECT_EQ(identity.version, std::string_view(HC_PROJECT_VERSION));
  EXPECT_EQ(first_match(metainfo, R"re(<release version="([^"]*)")re"), identity.version);

  // The menus and the About panel name the product as one word: the title without its spaces.
  std::string one_word = title;
  std::erase(one_word, ' ');
  EXPECT_EQ(identity.product_name, one_word);
}

TEST(CompiledContext, MainWindowOpensTheEntryPageMaximized) {
  const MainWindowSettings& window = context().main_window;
  EXPECT_TRUE(std::regex_match(std::string(window.label), std::regex("[a-z]+")));

  // The page resolves to the origin's root, which serves it.
  std::string key = "/";
  key += window.page;
  const AssetResponse page = answer_asset_request(context().assets, std::string(kOrigin) + key);
  const AssetResponse root = answer_asset_request(context().assets, std::string(kOrigin) + "/");
  ASSERT_EQ(page.status, 200);
  EXPECT_TRUE(context().assets.read(key).has_value());
  EXPECT_TRUE(page.body == root.body) << key << " is not what the root serves";

  // Restored, the window is landscape and wide enough for the page's widest layout (1024 px).
  EXPECT_GT(window.content_height, 0);
  EXPECT_GT(window.content_width, window.content_height);
  EXPECT_GE(window.content_width, 1024);
  // Maximized, not in full-screen mode, and free to leave that state for its content size.
  EXPECT_TRUE(window.maximized);
  EXPECT_FALSE(window.full_screen);
  EXPECT_TRUE(window.resizable);

  // The page is a module script; the shipped program offers no inspector.
  EXPECT_NE(root.body.find("<script type=\"module\""), std::string::npos);
  EXPECT_TRUE(context().web_view.script);
  EXPECT_FALSE(context().web_view.developer_tools);
}

// The About panel shows the logo larger than the window icon, more so on a dense screen: the
// largest icon, compiled in unchanged, stays sharp there.
TEST(CompiledContext, LogoIsTheLargestIconAsItsPng) {
  const std::span<const std::uint8_t> logo = context().logo;
  const std::string file = read_file(HC_LOGO);
  EXPECT_TRUE(std::equal(logo.begin(), logo.end(), file.begin(), file.end(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  // The image header's width and height, big-endian after the signature and the chunk's head.
  ASSERT_GT(logo.size(), 24U);
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{logo[at]} << 24) | (std::uint32_t{logo[at + 1]} << 16) |
           (std::uint32_t{logo[at + 2]} << 8) | logo[at + 3];
  };
  std::uint32_t largest = 0;
  const fs::path sizes = fs::path(HC_LOGO).parent_path().parent_path().parent_path();
  for (const fs::directory_entry& size : fs::directory_iterator(sizes)) {
    const std::string name = size.path().filename().string();
    if (name != "scalable")
      largest = std::max(largest, static_cast<std::uint32_t>(std::stoul(name)));
  }
  EXPECT_EQ(be32(16), largest);
  EXPECT_EQ(be32(20), largest);
}

TEST(CompiledContext, IconIsTheGeneratedOpaqueCrystalOnNavy) {
  const WindowIcon& icon = context().icon;
  ASSERT_EQ(icon.width, kWindowIconSize);
  ASSERT_EQ(icon.height, kWindowIconSize);
  ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(icon.width * icon.height * 4));
  // The generator's file, compiled in unchanged; its name gives its edge.
  const std::string file = read_file(HC_WINDOW_ICON);
  EXPECT_TRUE(std::equal(icon.rgba.begin(), icon.rgba.end(), file.begin(), file.end(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  const std::string stem = fs::path(HC_WINDOW_ICON).stem().string();
  EXPECT_EQ(stem.substr(stem.rfind('-') + 1), std::to_string(kWindowIconSize));
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255) << i;

  const auto pixel = [&](std::size_t x, std::size_t y) {
    return &icon.rgba[(y * static_cast<std::size_t>(icon.width) + x) * 4];
  };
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
  const AssetResponse root = answer_asset_request(table, std::string(kOrigin) + "/");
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
        answer_asset_request(table, std::string(kOrigin) + std::string(entry.path));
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
