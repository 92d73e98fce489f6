// The shell's routes and statuses against the tables of docs/window.md, which the page's protocol
// module is held against too: a route changed on one side alone fails here or there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/input_order.h"
#include "core/native/native_route.h"
#include "core/native/native_status.h"

namespace hc {
namespace {

// Takes spaces off both ends and keeps those inside: " a b " gives "a b". Tabs stay.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // Text of spaces alone has no first character to cut from, so an empty cell comes back as an
  // empty string.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of the table rows under `heading` in docs/window.md, backticks taken off; the
// heading row and its rule left out.
std::vector<std::vector<std::string>> document_rows(const std::string& heading) {
  // A document that cannot be opened gives no rows instead of an error, which is why the route and
  // press tests assert that they found something.
  std::ifstream in(std::string(HC_SOURCE_DIR) + "/docs/window.md");
  std::vector<std::vector<std::string>> rows;
  bool in_section = false;
  bool past_header = false;
  for (std::string line; std::getline(in, line);) {
    // The whole line must equal the heading, and the next "## " line ends the section. A "### "
    // line does not, as its third character is no space.
    if (line.starts_with("## ")) in_section = line == heading;
    if (!in_section || !line.starts_with("|")) continue;
    if (line.starts_with("| -") || line.starts_with("|-")) {
      // Set once and not reset, so a section is read as one table: the heading row of a second one
      // would count as data.
      past_header = true;
      continue;
    }
    if (!past_header) continue;
    std::vector<std::string> cells;
    // Without its leading bar, "| a | b |" splits into two cells. The bar at the end adds none,
    // since nothing is left to read after it.
    std::istringstream columns(line.substr(1));
    for (std::string cell; std::getline(columns, cell, '|');) {
      cell = trimmed(cell);
      std::erase(cell, '`');
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

const char* part_name(NativePart part) {
  // No default case, so a compiler that checks enum switches can point out a part added later. The
  // clipboard case leaves the switch so that the function ends in a return.
  switch (part) {
    case NativePart::work:
      return "work";
    case NativePart::offers:
      return "offers";
    case NativePart::notice:
      return "notice";
    case NativePart::clipboard:
      break;
  }
  return "clipboard";
}

TEST(ProtocolTable, TheRoutesAreTheDocumentsRoutes) {
  std::vector<std::vector<std::string>> shell;
  for (const NativeRouteRow& row : kNativeRoutes) {
    shell.push_back({std::string(row.method), std::string(row.path), std::string(row.kind_name),
                     part_name(row.part)});
  }
  std::vector<std::vector<std::string>> documented;
  for (const auto& cells : document_rows("## Routes")) {
    // Guards the four indexes below. Further columns in the document are not compared.
    ASSERT_GE(cells.size(), 4U);
    documented.push_back({cells[0], cells[1], cells[2], cells[3]});
  }
  ASSERT_FALSE(documented.empty()) << "no table under \"## Routes\" in docs/window.md";
  // Both sides are sorted, so the order of rows is free, but a route listed twice on one side
  // alone still fails.
  std::ranges::sort(shell);
  std::ranges::sort(documented);
  EXPECT_EQ(shell, documented);
}

TEST(ProtocolTable, EachRouteIsFoundAtItsOwnPathAndRowsAreKindsOfTheirOwn) {
  const std::string handle(32, 'a');
  for (const NativeRouteRow& row : kNativeRoutes) {
    std::string path(row.path);
    // A placeholder in angle brackets is swapped for the handle, brackets included, so "/x/<id>/y"
    // is requested as "/x/aaa.../y" with 32 letters. A path without one is requested as it stands.
    if (const auto open = path.find('<'); open != std::string::npos) {
      path.replace(open, path.find('>') - open + 1, handle);
    }
    EXPECT_EQ(route_native_request(path).kind, row.kind) << row.path;
    // Compares addresses, not contents: looking up the kind must lead back to this very row, so
    // two rows sharing a kind would fail.
    EXPECT_EQ(route_row(row.kind), &row) << row.path;
  }
}

TEST(ProtocolTable, TheStatusesAreTheDocumentsStatuses) {
  std::vector<int> documented;
  // A first cell that does not start with a number makes stoi throw, which fails the test.
  for (const auto& cells : document_rows("## Statuses")) documented.push_back(std::stoi(cells[0]));
  std::vector<int> shell(native_status::kAll.begin(), native_status::kAll.end());
  std::ranges::sort(shell);
  std::ranges::sort(documented);
  EXPECT_EQ(shell, documented);
}

// The call at each press names the function the document names, and passes its three numbers.
TEST(ProtocolTable, ThePressCallIsTheDocumentsCall) {
  std::string documented;
  for (const auto& cells : document_rows("## Calls into the page")) {
    if (!cells.empty() && cells[0].find("inputPress") != std::string::npos) documented = cells[0];
  }
  ASSERT_FALSE(documented.empty()) << "no inputPress call in docs/window.md";
  const std::string call = InputOrder().press_call(1, 2);
  EXPECT_EQ(call.substr(0, call.find('(')), documented.substr(0, documented.find('(')));
  EXPECT_EQ(documented.substr(documented.find('(')), "(keys, x, y)");
  // A fresh InputOrder passes 0 for the keys, and the whole coordinates 1 and 2 are written with
  // one decimal.
  EXPECT_EQ(call.substr(call.find('(')), "(0, 1.0, 2.0)");
}

}  // namespace
}  // namespace hc
