/*
 * Checks how a suggested name turns into a file in a download folder. Two steps are plain string
 * work: plain_file_name cleans and shortens the suggestion, then numbered_file_name adds a
 * counter, and the long-name test chains the two in that order. The remaining tests call
 * reserve_download_file, which goes further and creates the file on disk, inside a temporary
 * folder that the fixture makes and removes around each test. Those tests compare the returned
 * path and also list the folder, so a stray or missing file shows up as well.
 */
#include "core/download_naming.h"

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

bool valid_utf8(const std::string& text);

// The counter goes in front of the first dot, which keeps a double ending such as ".pdf.hcipher"
// whole, and counter 0 leaves the name alone. In ".env" the first dot is the first character, so
// nothing stands before the counter and the result is " (1).env". Without a dot the counter goes
// at the end.
TEST(NumberedFileName, SplitsAtTheFirstDot) {
  const struct {
    std::string name;
    unsigned counter;
    std::string expected;
  } cases[] = {
      {"report.pdf.hcipher", 0, "report.pdf.hcipher"},
      {"report.pdf.hcipher", 1, "report (1).pdf.hcipher"},
      {"report.pdf.hcipher", 2, "report (2).pdf.hcipher"},
      {"harbor-cipher-secure-block.txt", 12, "harbor-cipher-secure-block (12).txt"},
      {"notes", 3, "notes (3)"},
      {".env", 1, " (1).env"},
      {"archive.", 1, "archive (1)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbered_file_name(c.name, c.counter), c.expected) << c.name << " " << c.counter;
  }
}

// Slashes and NUL bytes become underscores while dots stay: the two slashes of "../../.bashrc"
// give ".._.._.bashrc", a single name. An empty name, "." and ".." cannot name a new file, so they
// become "download". The NUL case passes its length, 7, because a plain literal would end at the
// NUL.
TEST(PlainFileName, NeverNamesAnotherFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"report.pdf", "report.pdf"},
      {"..hidden..twice", "..hidden..twice"},
      {"../../.bashrc", ".._.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"a/../b.txt", "a_.._b.txt"},
      {std::string("a\0b.txt", 7), "a_b.txt"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"informe café.pdf", "informe café.pdf"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(plain_file_name(suggested), expected) << suggested;
  }
}

TEST(PlainFileName, ShortensOverlongNamesOnCharacterBoundaries) {
  std::string accented;
  // This makes 400 bytes, so a cut at an odd byte offset would split a character.
  for (int i = 0; i < 200; ++i) accented += "é";  // two bytes each
  // Three shapes of overlong name: a long stem before a double ending, a stem of two-byte
  // characters, and a short stem whose ending is the long part.
  const std::string names[] = {
      std::string(300, 'a') + ".pdf.hcipher",
      accented + ".txt",
      "x." + std::string(300, 'e'),
  };
  for (const std::string& name : names) {
    std::set<std::string> seen;
    // The counters differ in width: 1 adds four bytes, as in " (1)", 10 adds five and 100 adds
    // six. The shortened name has to leave room for them, since the number is added after the cut.
    for (unsigned counter : {0u, 1u, 9u, 10u, 100u}) {
      const std::string numbered = numbered_file_name(plain_file_name(name), counter);
      // 255 bytes is the usual Linux limit for one file name, counted in bytes and not in
      // characters.
      EXPECT_LE(numbered.size(), 255u);
      EXPECT_TRUE(valid_utf8(numbered)) << numbered;
      // If shortening cut into the counter, two counters would give the same name and numbering
      // could not get past a taken one.
      EXPECT_TRUE(seen.insert(numbered).second) << "counter " << counter << " repeats a name";
    }
  }
  EXPECT_TRUE(plain_file_name(std::string(300, 'a') + ".pdf.hcipher").ends_with(".pdf.hcipher"));
}

class ReserveDownloadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
    // afterwards the same string holds the path of the new folder.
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
    // Directory iteration has no set order, so the names are sorted before tests compare them with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(ReserveDownloadFile, NumbersNamesThatAreTaken) {
  const fs::path folder = root_ / "Downloads";
  {
    // The inner block closes the stream, which puts the text on disk before the file is copied.
    std::ofstream existing(root_ / "kept.txt");
    existing << "already here";
  }
  fs::create_directories(folder);
  fs::copy_file(root_ / "kept.txt", folder / "notes.txt");

  // Each call leaves a file behind, so the same request finds the name taken the next time and
  // moves on to (1) and then (2).
  EXPECT_EQ(reserve_download_file(folder, "report.pdf.hcipher"), folder / "report.pdf.hcipher");
  EXPECT_EQ(reserve_download_file(folder, "report.pdf.hcipher"), folder / "report (1).pdf.hcipher");
  EXPECT_EQ(reserve_download_file(folder, "report.pdf.hcipher"), folder / "report (2).pdf.hcipher");
  EXPECT_EQ(reserve_download_file(folder, "notes.txt"), folder / "notes (1).txt");

  // The existing file is untouched and every reservation is an empty file.
  std::ifstream kept(folder / "notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "already here");
  EXPECT_EQ(fs::file_size(folder / "report (1).pdf.hcipher"), 0u);
}

TEST_F(ReserveDownloadFile, KeepsHostileNamesInsideTheFolder) {
  const fs::path folder = root_ / "a" / "Downloads";  // missing folders are created
  // The last two names both clean up to "download", so the second of them gets the number (1).
  for (const char* name : {"../../escape.txt", "/tmp/escape.txt", "..", ""}) {
    const fs::path path = reserve_download_file(folder, name);
    EXPECT_EQ(path.parent_path(), folder) << name;
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{".._.._escape.txt", "_tmp_escape.txt",
                                                        "download", "download (1)"}));
  EXPECT_EQ(names_in(root_ / "a"), std::vector<std::string>{"Downloads"});
}

TEST_F(ReserveDownloadFile, ConcurrentReservationsOfOneNameNeverShareAFile) {
  constexpr int kDownloads = 8;
  std::vector<fs::path> paths(kDownloads);
  // Each thread counts the latch down and waits until all eight have arrived, so the reservations
  // start together and compete for the same name.
  std::latch start(kDownloads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kDownloads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      // The vector has its full size before any thread starts and each thread writes only its own
      // element, so no lock is needed.
      paths[i] = reserve_download_file(root_, "harbor-cipher-secure-block.txt");
    });
  }
  for (std::thread& thread : threads) thread.join();
  // A set drops duplicates, so equal sizes mean eight different paths. The listing below then
  // shows that there are eight files behind them.
  EXPECT_EQ(std::set<fs::path>(paths.begin(), paths.end()).size(), paths.size());
  EXPECT_EQ(names_in(root_).size(), paths.size());
}

TEST_F(ReserveDownloadFile, ReportsAFolderThatCannotHoldFiles) {
  const fs::path not_a_folder = root_ / "file";
  // The unnamed stream closes at the end of the statement, so a regular file already stands where
  // the folder is expected.
  std::ofstream(not_a_folder) << "x";
  EXPECT_THROW(reserve_download_file(not_a_folder, "report.pdf"), std::system_error);
  EXPECT_EQ(names_in(root_), std::vector<std::string>{"file"});
}

// Takes the length of a character from its first byte and requires that many bytes, each later one
// of the form 10xxxxxx. For "é", bytes C3 A9, the lead is below 0xE0, so the length is 2, and A9 &
// C0 is 80. Cut after C3, the text fails at the end check, or at the mask if a dot follows, as 2E
// & C0 is 0.
bool valid_utf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace
}  // namespace hc
