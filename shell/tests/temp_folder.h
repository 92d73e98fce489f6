#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

// A fresh folder for one test's files, removed after it.
class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "hc-shell-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Writes `content` as the file `name` in the folder and returns its path.
  std::string write(std::string_view name, std::string_view content) const {
    const std::filesystem::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // A file of `size` bytes in the folder that takes no room: holes read as zeros.
  std::filesystem::path sparse_file(std::string_view name, std::uintmax_t size) const {
    std::ofstream(root_ / name).close();
    std::filesystem::resize_file(root_ / name, size);
    return root_ / name;
  }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  // The names in `folder`, hidden ones included, sorted.
  static std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root_;
};

// A fresh folder with a download folder inside it, where results are written and saved.
class DownloadFolderTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    downloads_ = root_ / "Downloads";
    std::filesystem::create_directory(downloads_);
  }

  std::vector<std::string> downloads() const { return names_in(downloads_); }

  std::filesystem::path downloads_;
};

}  // namespace hc
