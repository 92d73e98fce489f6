/*
 * Checks how command-line arguments and inherited descriptors become files that a window may be
 * offered. An argument, either a path or a file URI, yields a GivenFile with its real path and an
 * open descriptor, or a Refused with a kind. read_file_arguments does this for a whole list and
 * keeps the accepted and the refused apart, each in the order given. The fixture makes the
 * temporary folder the working directory, so relative arguments resolve there. The pinning test
 * then passes the held descriptor on to PinnedFile, after the path has been made to lead
 * elsewhere.
 */
#include "core/file_arguments.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/native/file_offer.h"
#include "core/native/pinned_file.h"
#include "files/descriptor.h"
#include "temp_folder.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

class LocalFiles : public TempFolderTest {
 protected:
  // The base class goes first, because canonical() needs root_ to exist. Arguments in the tests
  // are built from root_ and expected results from real_, which differ when the temporary folder
  // is reached through a link.
  void SetUp() override {
    TempFolderTest::SetUp();
    // The folder as it really is: the temporary folder may itself be reached through a link.
    real_ = fs::canonical(root_);
    // The working directory belongs to the whole process, so it is remembered here and put back
    // for the tests that run after.
    before_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    // Leaves the temporary folder before the base class tears down, so the process does not stay
    // in a folder that is going away.
    fs::current_path(before_);
    TempFolderTest::TearDown();
  }

  fs::path real_;
  fs::path before_;
};

// Where a file given is, or the kind of its refusal.
std::variant<std::string, FileRefusal> outcome_of(const std::variant<GivenFile, Refused>& local) {
  // Path and refusal kind share one variant, so a single comparison covers both: a file accepted
  // where a refusal was expected is simply unequal, and the other way round.
  if (const auto* refused = std::get_if<Refused>(&local)) return refused->kind;
  return std::get<GivenFile>(local).path;
}

// What open_local_file made of an argument.
std::variant<std::string, FileRefusal> outcome(const std::string& given) {
  return outcome_of(open_local_file(given));
}

// Where each file read from the command line is.
std::vector<std::string> paths_of(const FileArguments& read) {
  std::vector<std::string> paths;
  for (const GivenFile& file : read.files) paths.push_back(file.path);
  return paths;
}

TEST_F(LocalFiles, ResolvesPathsAndLocalUrisToTheRealFile) {
  write("report.pdf", "x");
  write("two words.txt", "x");
  fs::create_directory(root_ / "sub");
  fs::create_directory(root_ / "folder");
  // Reached through this link, the file must still be reported under its own path, not as
  // sub/link.pdf.
  fs::create_symlink(root_ / "report.pdf", root_ / "sub" / "link.pdf");
  const std::string report = (real_ / "report.pdf").string();
  const std::string root = root_.string();
  // The URI cases cover an empty host, localhost in mixed case, no host part at all, and a percent
  // escape, where %20 must become a space before the file is looked up. A trailing slash on a
  // folder is dropped from the resolved path.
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
  // Nothing opens this pipe for writing, and an ordinary blocking open for reading would wait for
  // a writer, so the refusal has to come without such a wait.
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  // Links resolve in this process, so a window handed the result never reads its own memory.
  fs::create_symlink("/proc/self/environ", root_ / "environ");
  // A link with a harmless name in an ordinary folder: the refusal has to follow from where it
  // leads.
  fs::create_symlink("/dev/null", root_ / "nothing");
  const std::string root = root_.string();
  // Enough ".." to climb from the folder to the root, where the relative path goes on.
  std::string up;
  // The distance counts the root as one element, so the loop stops at 1. For /tmp/x the elements
  // are "/", "tmp" and "x", the depth starts at 3, and two "../" are added. real_ is used because
  // ".." climbs from the real folder, not from a link to it.
  for (std::size_t depth = std::distance(real_.begin(), real_.end()); depth > 1; --depth)
    up += "../";
  // Several cases reach /proc only once they are resolved: through "/tmp/..", through %70, which
  // decodes to "p", through a relative climb, or through a link. A check on the text as given
  // would miss them. "--help" is looked up like any other name and does not exist, and a URI with
  // an encoded NUL is refused rather than cut short at it.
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
  // Good and bad arguments alternate, so the test shows that a refusal neither stops the reading
  // nor disturbs the order of what is accepted.
  const std::vector<std::string> arguments = {
      "--gapplication-service", "second.txt", "missing.txt",
      "/proc/self/environ",     "Album",      "first.hcipher"};
  const FileArguments read = read_file_arguments(arguments);
  EXPECT_EQ(paths_of(read),
            (std::vector<std::string>{(real_ / "second.txt").string(), (real_ / "Album").string(),
                                      (real_ / "first.hcipher").string()}));
  std::vector<std::string> lines;
  // Each refusal is paired with the argument as it was typed, not with a resolved path, so the
  // line printed shows what the user wrote.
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
  // Two more than the limit, so that both the first refused item and a later one can be looked at.
  for (std::size_t i = 0; i < kMostOfferedItems + 2; ++i) {
    arguments.push_back(write(std::to_string(i), "x"));
  }
  const FileArguments read = read_file_arguments(arguments);
  ASSERT_EQ(read.files.size(), kMostOfferedItems);
  // The files are named by their index, so the last one accepted is named one below the limit.
  EXPECT_EQ(paths_of(read).back(), (real_ / std::to_string(kMostOfferedItems - 1)).string());
  ASSERT_EQ(read.refused.size(), 2U);
  // The first refused argument is the one at the index equal to the limit, which shows that
  // nothing is skipped at the edge.
  EXPECT_EQ(read.refused[0].first, arguments[kMostOfferedItems]);
  EXPECT_EQ(refusal_line("harbor-cipher", "f", read.refused[1].second),
            "harbor-cipher: f: only the first 256 files and folders given at once are opened");
}

TEST_F(LocalFiles, OffersNothingWhenNoArgumentIsALocalFile) {
  const std::vector<std::string> arguments = {"file://host/report.pdf"};
  const FileArguments read = read_file_arguments(arguments);
  EXPECT_TRUE(read.files.empty());
  ASSERT_EQ(read.refused.size(), 1U);
  EXPECT_EQ(refusal_line("harbor-cipher", read.refused[0].first, read.refused[0].second),
            "harbor-cipher: file://host/report.pdf: not a file on this machine");
  // An empty argument list is valid input and gives an empty result.
  EXPECT_TRUE(read_file_arguments({}).files.empty());
}

// What the window pins is what the path named when it was given, whatever the path names by the
// time it is pinned: the file is opened once, and never looked up by its path again.
TEST_F(LocalFiles, PinsWhatThePathNamedWhenItWasGiven) {
  // Each entry pairs a description with a function that changes what the path leads to. The
  // lambdas capture nothing, so they convert to plain function pointers and fit in one array.
  const auto swaps = std::to_array<std::pair<const char*, void (*)(const fs::path&)>>({
      {"a folder on the way swapped for a link",
       [](const fs::path& at) {
         // The last part of the path is still an ordinary file afterwards; only a folder before it
         // has become a link.
         fs::rename(at / "shared", at / "shared-old");
         fs::create_directory_symlink(at / "private", at / "shared");
       }},
      {"the file swapped for a link",
       [](const fs::path& at) {
         fs::remove(at / "shared" / "report.txt");
         fs::create_symlink(at / "private" / "report.txt", at / "shared" / "report.txt");
       }},
      {"the file replaced",
       [](const fs::path& at) {
         // The rename puts another file under the same path without any link, so looking for links
         // would not reveal this swap.
         fs::copy_file(at / "private" / "report.txt", at / "copy");
         fs::rename(at / "copy", at / "shared" / "report.txt");
       }},
  });
  for (const auto& [what, swap] : swaps) {
    // The description doubles as a folder name, which gives each case its own files.
    const fs::path at = root_ / what;
    fs::create_directories(at / "shared");
    fs::create_directories(at / "private");
    std::ofstream(at / "shared" / "report.txt") << "the report";
    std::ofstream(at / "private" / "report.txt") << "a secret";
    // The order matters: the file is opened here, the swap follows, and only then is it pinned
    // from the held descriptor.
    std::variant<GivenFile, Refused> given = open_local_file((at / "shared/report.txt").string());
    ASSERT_TRUE(std::holds_alternative<GivenFile>(given)) << what;
    swap(at);
    const auto& file = std::get<GivenFile>(given);
    const std::shared_ptr<const PinnedFile> pinned = PinnedFile::pin(file.held.get(), file.path);
    ASSERT_NE(pinned, nullptr) << what;
    EXPECT_EQ(pinned->name(), "report.txt") << what;
    const Descriptor reading(pinned->open_for_reading());
    std::string content(pinned->size(), '\0');
    // "the report" is 10 bytes and "a secret" is 8, so the size already tells the two files apart
    // before the content is compared.
    ASSERT_EQ(::pread(reading.get(), content.data(), content.size(), 0), 10) << what;
    EXPECT_EQ(content, "the report") << what;
  }
}

// A descriptor that a later start hands over is checked as a path given here is.
TEST_F(LocalFiles, ChecksADescriptorHandedOverAsWhatItOpensItself) {
  const std::string report = write("report.pdf", "x");
  write("gone.txt", "x");
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  // Keeps the writing end open while the cases run; the reading end goes into the table below.
  Descriptor pipe_writer(ends[1]);
  // Opened before the file is removed, so the descriptor still refers to a file that no longer has
  // a path.
  const Descriptor gone(::open((root_ / "gone.txt").c_str(), O_RDONLY | O_CLOEXEC));
  fs::remove(root_ / "gone.txt");
  // The table holds bare descriptors, and the loop wraps each in a Descriptor that it hands over,
  // so an entry can be used only once. The removed file is passed as a dup because gone holds the
  // original. O_PATH refers to the folder and the device without opening them for reading.
  const struct {
    const char* what;
    int fd;
    std::variant<std::string, FileRefusal> expected;
  } cases[] = {
      {"a file", ::open(report.c_str(), O_RDONLY | O_CLOEXEC), (real_ / "report.pdf").string()},
      {"a folder", ::open(root_.c_str(), O_PATH | O_CLOEXEC), real_.string()},
      {"a pipe", ends[0], FileRefusal::not_a_file},
      {"a device", ::open("/dev/null", O_PATH | O_CLOEXEC), FileRefusal::system},
      {"a file removed since", ::dup(gone.get()), FileRefusal::unreachable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome_of(given_file(Descriptor(c.fd))), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace hc
