// The engine's failures against the table in docs/format.md, which the page's engine is held
// against too: a message changed in one place and not the others fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/folder_archive.h"
#include "harbor/engine_error.h"

namespace hc {
namespace {

using Row = std::pair<std::string, std::string>;  // kind, message

// The text between the first pair of backticks in a table cell.
std::string backticked(const std::string& cell) {
  const auto open = cell.find('`');
  const auto close = cell.find('`', open + 1);
  if (open == std::string::npos || close == std::string::npos) return {};
  return cell.substr(open + 1, close - open - 1);
}

// The kind and message columns of the table under `section`.
std::vector<Row> document_rows(const std::string& section = "## Failures") {
  std::ifstream in(std::string(HC_DOCS_DIR) + "/format.md");
  std::vector<Row> rows;
  bool in_section = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) in_section = line == section;
    if (!in_section || !line.starts_with("|")) continue;
    std::vector<std::string> cells;
    std::istringstream columns(line.substr(1));
    for (std::string cell; std::getline(columns, cell, '|');) cells.push_back(cell);
    if (cells.size() < 2 || backticked(cells[0]).empty()) continue;  // the heading and its rule
    rows.emplace_back(backticked(cells[0]), backticked(cells[1]));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST(FailureTable, IsTheDocumentsTable) {
  std::vector<Row> engine;
  for (const EngineFailure& failure : kEngineFailures) {
    engine.emplace_back(kind_name(failure.kind), failure.message);
  }
  std::sort(engine.begin(), engine.end());
  const std::vector<Row> documented = document_rows();
  ASSERT_FALSE(documented.empty()) << "no table under \"## Failures\" in docs/format.md";
  EXPECT_EQ(engine, documented);
}

TEST(FailureTable, FillsInTheVersion) {
  const EngineError error(failures::kUnsupportedVersion, 255);
  EXPECT_STREQ(error.what(), "Unsupported file version: 255");
  EXPECT_EQ(error.kind(), EngineErrorKind::unsupported_version);
}

TEST(FailureTable, FolderFailuresAreTheDocumentsTable) {
  using Kind = FolderArchiveError::Kind;
  std::vector<Row> folders;
  for (const FolderArchiveError& error : {
           FolderArchiveError(Kind::unreadable, "{entry}", "{why}"),
           FolderArchiveError(Kind::changed, "{entry}"),
           FolderArchiveError(Kind::refused_entry, "{entry}"),
           FolderArchiveError(Kind::damaged_archive, "", "{why}"),
           FolderArchiveError(Kind::too_many_entries, "{entry}"),
       }) {
    folders.emplace_back(error.kind_name(), error.what());
  }
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, document_rows("## Folders"));
}

}  // namespace
}  // namespace hc
