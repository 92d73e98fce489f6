#include "harbor/pending_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace hc {
namespace {

namespace fs = std::filesystem;

class DownloadFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hc-downloads-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<std::string> names_in(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A finished save holding `content`, as the web engine leaves it.
  fs::path finished_save(const fs::path& folder, const std::string& content) {
    const fs::path temp = create_download_temp(folder);
    std::ofstream(temp) << content;
    return temp;
  }

  static std::string read(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  fs::path root_;
};

TEST_F(DownloadFolder, SavesAreWrittenUnderHiddenNamesOfTheirOwn) {
  const fs::path folder = root_ / "a" / "Downloads";  // missing folders are created
  const fs::path first = create_download_temp(folder);
  const fs::path second = create_download_temp(folder);
  EXPECT_NE(first, second);
  for (const fs::path& temp : {first, second}) {
    EXPECT_EQ(temp.parent_path(), folder);
    EXPECT_TRUE(temp.filename().string().starts_with(".")) << temp;
    EXPECT_EQ(fs::file_size(temp), 0u);
  }
}

TEST_F(DownloadFolder, PublishingNumbersNamesThatAreTakenAndOverwritesNothing) {
  const fs::path folder = root_ / "Downloads";
  fs::create_directories(folder);
  std::ofstream(folder / "notes.txt") << "already here";

  for (const char* expected :
       {"report.pdf.hcipher", "report (1).pdf.hcipher", "report (2).pdf.hcipher"}) {
    const fs::path temp = finished_save(folder, expected);
    EXPECT_EQ(publish_download(temp, folder, "report.pdf.hcipher"), folder / expected);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(read(folder / expected), expected);
  }
  EXPECT_EQ(publish_download(finished_save(folder, "new"), folder, "notes.txt"),
            folder / "notes (1).txt");
  EXPECT_EQ(read(folder / "notes.txt"), "already here");
  // A folder under the wanted name is skipped like a file.
  fs::create_directory(folder / "photos");
  EXPECT_EQ(publish_download(finished_save(folder, "p"), folder, "photos"), folder / "photos (1)");
  EXPECT_EQ(names_in(folder),
            (std::vector<std::string>{"notes (1).txt", "notes.txt", "photos", "photos (1)",
                                      "report (1).pdf.hcipher", "report (2).pdf.hcipher",
                                      "report.pdf.hcipher"}));
}

TEST_F(DownloadFolder, KeepsHostileNamesInsideTheFolder) {
  const fs::path folder = root_ / "a" / "Downloads";
  for (const char* name : {"../../escape.txt", "/tmp/escape.txt", "..", ""}) {
    const fs::path path = publish_download(finished_save(folder, name), folder, name);
    EXPECT_EQ(path.parent_path(), folder) << name;
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"_.._escape.txt", "_tmp_escape.txt",
                                                        "download", "download (1)"}));
  EXPECT_EQ(names_in(root_ / "a"), std::vector<std::string>{"Downloads"});
}

TEST_F(DownloadFolder, ConcurrentSavesOfOneNameNeverShareAFile) {
  constexpr int kDownloads = 8;
  std::vector<fs::path> temps;
  for (int i = 0; i < kDownloads; ++i) temps.push_back(finished_save(root_, std::to_string(i)));
  std::vector<fs::path> paths(kDownloads);
  std::latch start(kDownloads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kDownloads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      paths[i] = publish_download(temps[i], root_, "harbor-cipher-secure-block.txt");
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> contents;
  for (const fs::path& path : paths) contents.insert(read(path));
  EXPECT_EQ(contents.size(), paths.size());
  EXPECT_EQ(names_in(root_).size(), paths.size());
}

TEST_F(DownloadFolder, ReportsWhatCannotBeSaved) {
  const fs::path not_a_folder = root_ / "file";
  std::ofstream(not_a_folder) << "x";
  EXPECT_THROW(create_download_temp(not_a_folder), std::system_error);
  // A save whose written file has gone is reported, and no name is taken for it.
  EXPECT_THROW(publish_download(root_ / ".gone.part", root_, "report.pdf"), std::system_error);
  EXPECT_EQ(names_in(root_), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace hc
