/*
 * Asks whether a number of bytes could be written to a folder, and checks the reason given and
 * that asking leaves no file behind. No reason means that writing works.
 */
#include "core/write_failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace hc {
namespace {

TEST(WriteFailure, NamesAFolderTooSmallOrMissingAndNothingWhereWritingWorks) {
  const std::filesystem::path folder = ::testing::TempDir();
  const struct {
    std::filesystem::path folder;
    std::uint64_t bytes;
    std::optional<std::error_code> reason;
  } cases[] = {
      {folder, 0, std::nullopt},
      {folder, 1024, std::nullopt},
      // More than any disk holds.
      {folder, UINT64_MAX, std::make_error_code(std::errc::no_space_on_device)},
      {folder / "missing-folder", 1024, std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  for (const auto& c : cases) {
    // Error codes are equal only if category and number both match, so the reason must be in the
    // generic category.
    EXPECT_EQ(write_failure_reason(c.folder, c.bytes), c.reason) << c.folder << " " << c.bytes;
  }
}

TEST(WriteFailure, LeavesNothingInTheFolder) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "probe-folder";
  // Leftovers of an interrupted run would spoil the emptiness check. Removing a missing folder is
  // no error.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  EXPECT_EQ(write_failure_reason(folder, 1), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace hc
