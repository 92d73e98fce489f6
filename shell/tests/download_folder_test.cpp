#include "core/download_folder.h"

#include <sys/stat.h>

#include <filesystem>

#include "temp_folder.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

class DownloadFolderTest : public TempFolderTest {};

TEST_F(DownloadFolderTest, TheConfiguredFolderWinsAndNothingIsMade) {
  const fs::path configured = root_ / "Descargas";
  EXPECT_EQ(download_folder_of(configured.c_str(), root_), configured);
  EXPECT_FALSE(fs::exists(root_ / "Downloads"));
}

TEST_F(DownloadFolderTest, WithoutUserFoldersSavesGoToDownloadsInTheHomeMadeWithTheUmask) {
  const mode_t previous = ::umask(027);
  for (const char* configured : {static_cast<const char*>(nullptr), ""}) {
    fs::remove_all(root_ / "Downloads");
    EXPECT_EQ(download_folder_of(configured, root_), root_ / "Downloads");
    struct stat made = {};
    ASSERT_EQ(::stat((root_ / "Downloads").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0750U);
  }
  ::umask(previous);
  // One already there is kept as it is, with what it holds.
  write("Downloads/kept.txt", "kept");
  EXPECT_EQ(download_folder_of(nullptr, root_), root_ / "Downloads");
  EXPECT_TRUE(fs::exists(root_ / "Downloads" / "kept.txt"));
}

TEST_F(DownloadFolderTest, AFileInTheWayOrAnUnwritableHomeLeavesTheHomeItself) {
  // A file named Downloads is not replaced.
  write("Downloads", "not a folder");
  EXPECT_EQ(download_folder_of(nullptr, root_), root_);
  EXPECT_TRUE(fs::is_regular_file(root_ / "Downloads"));
  // A home that does not exist gives no folder to make inside it.
  EXPECT_EQ(download_folder_of(nullptr, root_ / "gone"), root_ / "gone");
}

}  // namespace
}  // namespace hc
