#include "core/file_arguments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/native/file_offer.h"
#include "temp_folder.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

class LocalFiles : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The folder as it really is: the temporary folder may itself be reached through a link.
    real_ = fs::canonical(root_);
    before_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(before_);
    TempFolderTest::TearDown();
  }

  fs::path real_;
  fs::path before_;
};

// What local_file made of an argument: the resolved path, or the kind of refusal.
std::variant<std::string, FileRefusal> outcome(const std::string& given) {
  std::variant<std::string, Refused> local = local_file(given);
  if (const auto* refused = std::get_if<Refused>(&local)) return refused->kind;
  return std::get<std::string>(local);
}

TEST_F(LocalFiles, ResolvesPathsAndLocalUrisToTheRealFile) {
  write("report.pdf", "x");
  write("two words.txt", "x");
  fs::create_directory(root_ / "sub");
  fs::create_directory(root_ / "folder");
  fs::create_symlink(root_ / "report.pdf", root_ / "sub" / "link.pdf");
  const std::string report = (real_ / "report.pdf").string();
  const std::string root = root_.string();
  const struct {
    std::string given;
    std::string resolved;
  } cases[] = {
      {root + "/report.pdf", report},
      {"report.pdf", report},
      {"./sub/../report.pdf", report},
      {"sub/link.pdf", report},
      {"file://" + root + "/report.pdf", report},
      {"file://localhost" + root + "/report.pdf", report},
      {"FILE://LocalHost" + root + "/report.pdf", report},
      {"file:" + root + "/report.pdf", report},
      {"file://" + root + "/two%20words.txt", (real_ / "two words.txt").string()},
      // A folder is offered as one item, resolved alike.
      {"folder", (real_ / "folder").string()},
      {"file://" + root + "/folder/", (real_ / "folder").string()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.given), (std::variant<std::string, FileRefusal>(c.resolved))) << c.given;
  }
}

TEST_F(LocalFiles, RefusesWhatIsNoLocalRealFile) {
  write("report.pdf", "x");
  fs::create_directory(root_ / "folder");
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  // Links resolve in this process, so a window handed the result never reads its own memory.
  fs::create_symlink("/proc/self/environ", root_ / "environ");
  fs::create_symlink("/dev/null", root_ / "nothing");
  const std::string root = root_.string();
  // Enough ".." to climb from the folder to the root, where the relative path goes on.
  std::string up;
  for (std::size_t depth = std::distance(real_.begin(), real_.end()); depth > 1; --depth)
    up += "../";
  const struct {
    std::string given;
    FileRefusal kind;
  } cases[] = {
      {"file://otherhost" + root + "/report.pdf", FileRefusal::not_local},
      {"file://localhost.example" + root + "/report.pdf", FileRefusal::not_local},
      {"file://localhost:80" + root + "/report.pdf", FileRefusal::not_local},
      {"file:report.pdf", FileRefusal::not_local},
      {"file://", FileRefusal::not_local},
      {"sftp://host" + root + "/report.pdf", FileRefusal::not_local},
      {"https://example.com/report.pdf", FileRefusal::not_local},
      {"/proc/self/environ", FileRefusal::system},
      {"/proc/self/fd/0", FileRefusal::system},
      {"/proc", FileRefusal::system},
      {"/dev/stdin", FileRefusal::system},
      {"/dev/null", FileRefusal::system},
      {"/sys/kernel/notes", FileRefusal::system},
      {"/tmp/../proc/self/status", FileRefusal::system},
      {"file:///proc/self/environ", FileRefusal::system},
      {"file:///%70roc/self/environ", FileRefusal::system},
      {up + "proc/self/status", FileRefusal::system},
      {"environ", FileRefusal::system},
      {"nothing", FileRefusal::system},
      {"missing.txt", FileRefusal::unreachable},
      {"", FileRefusal::unreachable},
      {"--help", FileRefusal::unreachable},
      {"file://" + root + "/report.pdf%00.txt", FileRefusal::unreachable},
      {"pipe", FileRefusal::not_a_file},
      {"/", FileRefusal::system},
      {"file:///", FileRefusal::system},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.given), (std::variant<std::string, FileRefusal>(c.kind))) << c.given;
  }
}

TEST_F(LocalFiles, TakesEveryFileAndFolderInOrderAndNamesEveryOtherArgumentWithItsReason) {
  write("first.hcipher", "HARBORCIPHER");
  write("second.txt", "x");
  fs::create_directory(root_ / "Album");
  const std::vector<std::string> arguments = {
      "--gapplication-service", "second.txt", "missing.txt",
      "/proc/self/environ",     "Album",      "first.hcipher"};
  const FileArguments read = read_file_arguments(arguments);
  EXPECT_EQ(read.files,
            (std::vector<std::string>{(real_ / "second.txt").string(), (real_ / "Album").string(),
                                      (real_ / "first.hcipher").string()}));
  std::vector<std::string> lines;
  for (const auto& [argument, refused] : read.refused) {
    lines.push_back(refusal_line("harbor-cipher", argument, refused));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "harbor-cipher: --gapplication-service: No such file or directory",
                       "harbor-cipher: missing.txt: No such file or directory",
                       "harbor-cipher: /proc/self/environ: under /proc, /dev or /sys, which are "
                       "not offered",
                   }));
}

TEST_F(LocalFiles, TakesTheFirstItemsUpToTheMostAndRefusesTheRest) {
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < kMostOfferedItems + 2; ++i) {
    arguments.push_back(write(std::to_string(i), "x"));
  }
  const FileArguments read = read_file_arguments(arguments);
  ASSERT_EQ(read.files.size(), kMostOfferedItems);
  EXPECT_EQ(read.files.back(), (real_ / std::to_string(kMostOfferedItems - 1)).string());
  ASSERT_EQ(read.refused.size(), 2U);
  EXPECT_EQ(read.refused[0].first, arguments[kMostOfferedItems]);
  EXPECT_EQ(refusal_line("harbor-cipher", "f", read.refused[1].second),
            "harbor-cipher: f: only the first 256 files and folders given at once are opened");
}

TEST_F(LocalFiles, OffersNothingWhenNoArgumentIsALocalFile) {
  const std::vector<std::string> arguments = {"file://host/report.pdf"};
  const FileArguments read = read_file_arguments(arguments);
  EXPECT_EQ(read.files, std::vector<std::string>{});
  ASSERT_EQ(read.refused.size(), 1U);
  EXPECT_EQ(refusal_line("harbor-cipher", read.refused[0].first, read.refused[0].second),
            "harbor-cipher: file://host/report.pdf: not a file on this machine");
  EXPECT_EQ(read_file_arguments({}).files, std::vector<std::string>{});
}

}  // namespace
}  // namespace hc
