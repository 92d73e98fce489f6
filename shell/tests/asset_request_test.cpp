/*
 * Checks the way from a request URI to a response: request_path cuts the URI down to its path,
 * resolve_asset decodes that and looks for an asset, and answer_asset_request adds the status and
 * headers. The tests run against small in-memory tables, some with deliberately damaged streams,
 * so that both the fallback to the entry page and its failure can be seen.
 */
#include "core/asset_request.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "test_assets.h"

namespace hc {
namespace {

using testing::TestAssets;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Each body is different, so comparing bodies tells which asset was served.
constexpr char kEntry[] = "<!doctype html><title>entry</title>";
constexpr char kPrivacy[] = "<!DOCTYPE html><title>privacy</title>";
constexpr char kScript[] = "import './x.js'; console.log('script');";
constexpr char kStyle[] = ":root { --cyan-400: #22d3ee; }";
constexpr char kGuide[] = "<html><title>guide</title>";
constexpr char kDocs[] = "<html><title>docs</title>";
constexpr char kEuro[] = "<html><title>euro</title>";
constexpr char kReplacement[] = "<html><title>replacement</title>";

// The damaged "/guide" sits beside a sound "/guide.html", so a request for "guide" has to move on
// to a later candidate. The last two keys are the euro sign, and U+FFFD followed by "(", both
// written as UTF-8 bytes.
TestAssets site() {
  TestAssets assets;
  assets.add("/index.html", kEntry)
      .add("/privacy.html", kPrivacy)
      .add("/assets/index-tj27s7eE.js", kScript)
      .add("/assets/index-WPfJsQh_.css", kStyle)
      .add("/assets/font-latin.woff2", "wOF2 font bytes")
      .add_damaged("/guide", "<html>the damaged one")
      .add("/guide.html", kGuide)
      .add("/docs/index.html", kDocs)
      .add("/\xE2\x82\xAC.html", kEuro)
      .add("/\xEF\xBF\xBD(", kReplacement);
  return assets;
}

struct Case {
  std::string uri;
  std::string body;
  std::string type;
};

TEST(AnswerAssetRequest, ResolvesPathsToAssets) {
  const TestAssets assets = site();
  const AssetTable table = assets.table();
  // A path that matches nothing gets the entry page with status 200, even where it looks like a
  // script, as "/assets/missing.js" does. In "%C3%28" the byte C3 opens a two-byte sequence that
  // 28, a plain "(", cannot continue; C3 alone is replaced and the "(" survives, which gives the
  // key ending in "(".
  const Case cases[] = {
      {"hcipher://app", kEntry, "text/html"},
      {"hcipher://app/", kEntry, "text/html"},
      {"hcipher://app/index.html", kEntry, "text/html"},
      {"hcipher://app/privacy", kPrivacy, "text/html"},
      {"hcipher://app/privacy/", kPrivacy, "text/html"},
      {"hcipher://app/privacy.html?x=1", kPrivacy, "text/html"},
      {"hcipher://app/privacy#top", kPrivacy, "text/html"},
      {"hcipher://app/privacy%2Ehtml", kPrivacy, "text/html"},
      {"hcipher://app/%70rivacy", kPrivacy, "text/html"},
      {"hcipher://app/PRIVACY.HTML", kEntry, "text/html"},  // keys are case-sensitive
      {"hcipher://app/assets/missing.js", kEntry, "text/html"},
      {"hcipher://app/assets/index-tj27s7eE.js", kScript, "text/javascript"},
      {"hcipher://app/assets/index-WPfJsQh_.css?v=2", kStyle, "text/css"},
      {"hcipher://app/assets/font-latin.woff2", "wOF2 font bytes", "font/woff2"},
      {"hcipher://app/guide", kGuide, "text/html"},  // damaged stream: next candidate
      {"hcipher://app/docs", kDocs, "text/html"},
      {"hcipher://app/docs/", kDocs, "text/html"},
      {"hcipher://app/%E2%82%AC", kEuro, "text/html"},
      {"hcipher://app/%C3%28", kReplacement, "text/html"},  // bad UTF-8 becomes U+FFFD
      {"hcipher://app/%zz", kEntry, "text/html"},
      {"hcipher://app/%", kEntry, "text/html"},
      {"hcipher://app/%00", kEntry, "text/html"},
      {"hcipher://app//index.html", kEntry, "text/html"},
  };
  const Headers allow_origin = {{"Access-Control-Allow-Origin", "hcipher://app"}};
  for (const Case& c : cases) {
    const AssetResponse response = answer_asset_request(table, c.uri);
    EXPECT_EQ(response.status, 200) << c.uri;
    EXPECT_EQ(response.body, c.body) << c.uri;
    // Headers are compared as an ordered list, so Content-Type must come first and no further
    // header may appear.
    const Headers expected = {{"Content-Type", c.type}, allow_origin[0]};
    EXPECT_EQ(response.headers, expected) << c.uri;
  }
}

// With the entry page unreadable there is nothing left to fall back to, so an unmatched path ends
// in a 500. The body names the path after decoding and without its query: "/nothing/here?x=1" is
// reported as "nothing/here", and the root as "index.html".
TEST(AnswerAssetRequest, FailsWith500WhenTheEntryPageIsDamaged) {
  TestAssets assets;
  assets.add_damaged("/index.html", kEntry).add("/privacy.html", kPrivacy);
  const AssetTable table = assets.table();
  const std::pair<std::string, std::string> cases[] = {
      {"hcipher://app/", "asset not found: index.html"},
      {"hcipher://app/nothing/here?x=1", "asset not found: nothing/here"},
      {"hcipher://app/%E2%82%AC", "asset not found: \xE2\x82\xAC"},
  };
  for (const auto& [uri, body] : cases) {
    const AssetResponse response = answer_asset_request(table, uri);
    EXPECT_EQ(response.status, 500) << uri;
    EXPECT_EQ(response.body, body) << uri;
    const Headers expected = {{"Content-Type", "text/plain"},
                              {"Access-Control-Allow-Origin", "hcipher://app"}};
    EXPECT_EQ(response.headers, expected) << uri;
  }
  // Other assets are still served.
  EXPECT_EQ(answer_asset_request(table, "hcipher://app/privacy").body, kPrivacy);
}

// One leading and one trailing slash are dropped before percent-decoding, and the order shows in
// "/a/%2F": it ends in "F" when slashes are trimmed, so the decoded slash stays and the result is
// "a//". "//x" loses just its first slash, and an empty path stands for "index.html".
TEST(ResolveAsset, ReportsTheDecodedPath) {
  const TestAssets assets = site();
  const AssetTable table = assets.table();
  const std::pair<std::string, std::string> cases[] = {
      {"", "index.html"}, {"/", "index.html"}, {"/privacy%2Ehtml", "privacy.html"},
      {"/a%2Fb/", "a/b"}, {"/a/%2F", "a//"},   {"/%FF", "\xEF\xBF\xBD"},
      {"//x", "/x"},
  };
  for (const auto& [path, decoded] : cases) {
    EXPECT_EQ(resolve_asset(table, path).path, decoded) << path;
  }
}

// The path is cut but not decoded here: "%3F" stays as it is, so an encoded question mark is not
// taken for the start of a query. In "/#/route?x" the fragment starts first and takes the "?x"
// with it, leaving "/".
TEST(RequestPath, CutsQueryFragmentAndOrigin) {
  const std::pair<std::string, std::string> cases[] = {
      {"hcipher://app/a/b?c=1#d", "/a/b"}, {"hcipher://app", ""},
      {"hcipher://app?x=1", ""},           {"hcipher://app#top", ""},
      {"hcipher://app/#/route?x", "/"},    {"hcipher://app/a%3Fb", "/a%3Fb"},
  };
  for (const auto& [uri, path] : cases) EXPECT_EQ(request_path(uri), path) << uri;
}

// A key without its leading slash and a key given twice are both refused when the table is built,
// not when a request arrives.
TEST(AssetTable, RejectsKeysThatCannotBeMatched) {
  TestAssets relative;
  relative.add("index.html", kEntry);
  EXPECT_THROW(relative.table(), std::invalid_argument);

  TestAssets twice;
  twice.add("/index.html", kEntry).add("/index.html", kPrivacy);
  EXPECT_THROW(twice.table(), std::invalid_argument);
}

}  // namespace
}  // namespace hc
