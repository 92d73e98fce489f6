#include "core/file_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace hc {
namespace {

using FileArguments = TempFolderTest;

TEST_F(FileArguments, TakesTheFirstExistingRegularFileOnly) {
  const std::string first = write("first.hcipher", "HARBORCIPHER");
  const std::string second = write("second.txt", "x");
  std::filesystem::create_directory(root_ / "folder");
  const std::vector<std::string> arguments = {"--help",
                                              "--gapplication-service",
                                              "",
                                              (root_ / "missing.txt").string(),
                                              (root_ / "folder").string(),
                                              first,
                                              second};
  EXPECT_EQ(first_file_argument(arguments), first);
}

TEST_F(FileArguments, IgnoresEverythingWhenNoArgumentIsAFile) {
  const std::vector<std::string> arguments = {"--help", "--gapplication-service", "notes.txt",
                                              (root_ / "missing.txt").string()};
  EXPECT_EQ(first_file_argument(arguments), std::nullopt);
  EXPECT_EQ(first_file_argument({}), std::nullopt);
}

TEST_F(FileArguments, MakesARelativeNameAbsolute) {
  const std::string path = write("report.pdf", "x");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  const std::vector<std::string> arguments = {"./report.pdf"};
  const std::optional<std::string> found = first_file_argument(arguments);
  std::filesystem::current_path(before);
  EXPECT_EQ(found, path);
}

}  // namespace
}  // namespace hc
