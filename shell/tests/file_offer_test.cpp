#include "core/native/file_offer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "temp_folder.h"

namespace hc {
namespace {

constexpr char kHandle[] = "00112233445566778899aabbccddeeff";

using FileOffer = TempFolderTest;

nlohmann::json event_of(const std::string& path, FileArrival arrival) {
  const std::shared_ptr<const PinnedFile> file = PinnedFile::pin(path);
  if (!file) return nullptr;
  return nlohmann::json::parse(file_event(*file, kHandle, arrival));
}

TEST(FileOfferEvents, DragEventsNameThemselves) {
  EXPECT_EQ(nlohmann::json::parse(drop_enter_event()), (nlohmann::json{{"event", "drop-enter"}}));
  EXPECT_EQ(nlohmann::json::parse(drop_leave_event()), (nlohmann::json{{"event", "drop-leave"}}));
}

TEST_F(FileOffer, DescribesThePlainFileWithoutItsFolder) {
  const std::string path = write("report.pdf", "%PDF-1.7 body");
  EXPECT_EQ(event_of(path, FileArrival::drop), (nlohmann::json{
                                                   {"event", "file"},
                                                   {"via", "drop"},
                                                   {"handle", kHandle},
                                                   {"name", "report.pdf"},
                                                   {"size", 13},
                                                   {"type", "application/pdf"},
                                                   {"module", "file-encrypt"},
                                               }));
  EXPECT_EQ(event_of(path, FileArrival::drop).dump().find(root_.string()), std::string::npos);
}

struct ModuleCase {
  std::string content;
  std::string module;
};

TEST_F(FileOffer, ChoosesTheModuleByTheContainerSignature) {
  const ModuleCase cases[] = {
      {"HARBORCIPHER\x01rest of a container", "file-decrypt"},
      {"HARBORCIPHER", "file-decrypt"},
      {"HARBORCIPHE", "file-encrypt"},
      {"harborcipher and more", "file-encrypt"},
      {" HARBORCIPHER", "file-encrypt"},
      {"", "file-encrypt"},
  };
  for (const ModuleCase& c : cases) {
    // The name does not decide: a container renamed is still one, and a plain file named
    // like one is not.
    const std::string path = write("backup.hcipher", c.content);
    const nlohmann::json event = event_of(path, FileArrival::open);
    EXPECT_EQ(event["module"], c.module) << c.content;
    EXPECT_EQ(event["via"], "open");
    EXPECT_EQ(event["size"], c.content.size());
  }
}

TEST_F(FileOffer, TypesTheFileAsHcipherDoes) {
  const ModuleCase cases[] = {
      {"notes.txt", "text/plain"},
      {"data.json", "application/json"},
      {"Makefile", "application/octet-stream"},
      {"archive.tar.gz", "application/gzip"},
  };
  for (const ModuleCase& c : cases) {
    EXPECT_EQ(event_of(write(c.content, "x"), FileArrival::drop)["type"], c.module) << c.content;
  }
}

TEST_F(FileOffer, NameThatIsNoUtf8IsShownWithReplacements) {
  const std::string path = write("caf\xe9.txt", "x");
  EXPECT_EQ(event_of(path, FileArrival::drop)["name"], "caf\xEF\xBF\xBD.txt");
}

// Only a regular file is pinned, reached by no link in its last part, and nothing waits on a FIFO
// with no writer: the window's main loop would stop with it.
TEST_F(FileOffer, PinsNothingButRegularFiles) {
  std::filesystem::create_directory(root_ / "folder");
  std::filesystem::create_symlink(write("target.txt", "x"), root_ / "link.txt");
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  for (const std::filesystem::path& path :
       {root_ / "folder", root_ / "missing.txt", root_ / "link.txt", root_ / "fifo",
        std::filesystem::path("/dev/null"), std::filesystem::path("/dev/zero")}) {
    EXPECT_EQ(PinnedFile::pin(path), nullptr) << path;
  }
}

}  // namespace
}  // namespace hc
