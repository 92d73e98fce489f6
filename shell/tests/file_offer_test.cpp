#include "core/native/file_offer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pin_at.h"
#include "temp_folder.h"

namespace hc {
namespace {

constexpr char kHandle[] = "00112233445566778899aabbccddeeff";

using FileOffer = TempFolderTest;

// The event offering the items at `paths` together, each under its own handle.
nlohmann::json event_of(const std::vector<std::string>& paths, FileArrival arrival) {
  std::vector<OfferedItem> items;
  for (const std::string& path : paths) {
    std::shared_ptr<const PinnedFile> file = pin_at(path);
    if (!file) return nullptr;
    items.emplace_back(std::move(file), std::string(kHandle).replace(0, 1, 1, 'a' + items.size()));
  }
  return nlohmann::json::parse(files_event(items, arrival));
}

// The one item of an event offering `path` alone.
nlohmann::json item_of(const std::string& path) {
  return event_of({path}, FileArrival::drop)["files"][0];
}

TEST(FileOfferEvents, DragEventsNameThemselves) {
  EXPECT_EQ(nlohmann::json::parse(drop_enter_event()), (nlohmann::json{{"event", "drop-enter"}}));
  EXPECT_EQ(nlohmann::json::parse(drop_leave_event()), (nlohmann::json{{"event", "drop-leave"}}));
}

TEST_F(FileOffer, DescribesThePlainFileWithoutItsFolder) {
  const std::string path = write("report.pdf", "%PDF-1.7 body");
  const nlohmann::json event = event_of({path}, FileArrival::drop);
  EXPECT_EQ(event, (nlohmann::json{
                       {"event", "files"},
                       {"via", "drop"},
                       {"module", "file-encrypt"},
                       {"files",
                        {{
                            {"handle", "a0112233445566778899aabbccddeeff"},
                            {"name", "report.pdf"},
                            {"size", 13},
                            {"type", "application/pdf"},
                            {"folder", false},
                        }}},
                   }));
  EXPECT_EQ(event.dump().find(root_.string()), std::string::npos);
}

TEST_F(FileOffer, OffersSeveralItemsInOrderEachUnderItsHandle) {
  std::filesystem::create_directory(root_ / "Album");
  const nlohmann::json event = event_of(
      {write("b.txt", "b"), (root_ / "Album").string(), write("a.txt", "aa")}, FileArrival::open);
  EXPECT_EQ(event["via"], "open");
  ASSERT_EQ(event["files"].size(), 3U);
  const char* names[] = {"b.txt", "Album", "a.txt"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(event["files"][i]["name"], names[i]);
    EXPECT_EQ(event["files"][i]["handle"].get<std::string>()[0], static_cast<char>('a' + i));
  }
}

// A folder is listed as it is offered: its size is what sealing it reads, its regular files', and
// a link or a pipe in it, which would be left out, counts for nothing.
TEST_F(FileOffer, ListsAFolderForItsSize) {
  const std::filesystem::path album = root_ / "Album";
  std::filesystem::create_directories(album / "empty");
  std::filesystem::create_directories(album / "deep" / "er");
  write("Album/one.jpg", "12345");
  write("Album/deep/er/two.jpg", std::string(70'000, 'x'));
  std::filesystem::create_symlink(root_ / "outside.bin", album / "link");
  write("outside.bin", std::string(1000, 'o'));
  ASSERT_EQ(::mkfifo((album / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(item_of(album.string()), (nlohmann::json{
                                         {"handle", "a0112233445566778899aabbccddeeff"},
                                         {"name", "Album"},
                                         {"size", 70'005},
                                         {"type", "inode/directory"},
                                         {"folder", true},
                                     }));
  const std::shared_ptr<const PinnedFile> pinned = pin_at(album.string());
  ASSERT_NE(pinned, nullptr);
  EXPECT_EQ(pinned->folder()->left_out(), (std::vector<std::string>{"Album/link", "Album/pipe"}));
  EXPECT_THROW(pinned->open_for_reading(), std::logic_error);
}

struct ModuleCase {
  std::string content;
  std::string module;
};

// Decryption takes containers alone: one item that is not one sends them all to encryption.
TEST_F(FileOffer, ChoosesTheModuleByEveryItemsSignature) {
  std::filesystem::create_directory(root_ / "folder");
  const std::string container = write("a.hcipher", "HARBORCIPHER\x01");
  const std::string other = write("b.hcipher", "HARBORCIPHER\x02");
  const std::string plain = write("c.txt", "plain");
  const struct {
    std::vector<std::string> items;
    const char* module;
  } cases[] = {
      {{container, other}, "file-decrypt"},
      {{container, plain}, "file-encrypt"},
      {{container, (root_ / "folder").string()}, "file-encrypt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(event_of(c.items, FileArrival::drop)["module"], c.module) << c.items.back();
  }
}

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
    const nlohmann::json event = event_of({path}, FileArrival::open);
    EXPECT_EQ(event["module"], c.module) << c.content;
    EXPECT_EQ(event["via"], "open");
    EXPECT_EQ(event["files"][0]["size"], c.content.size());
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
    EXPECT_EQ(item_of(write(c.content, "x"))["type"], c.module) << c.content;
  }
}

TEST_F(FileOffer, NameThatIsNoUtf8IsShownWithReplacements) {
  const std::string path = write("caf\xe9.txt", "x");
  EXPECT_EQ(item_of(path)["name"], "caf\xEF\xBF\xBD.txt");
}

// Only a regular file or a folder is pinned, reached by no link in its last part, and nothing
// waits on a FIFO with no writer: the window's main loop would stop with it.
TEST_F(FileOffer, PinsNothingButRegularFilesAndFolders) {
  std::filesystem::create_directory(root_ / "folder");
  std::filesystem::create_symlink(write("target.txt", "x"), root_ / "link.txt");
  std::filesystem::create_directory_symlink(root_ / "folder", root_ / "link");
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  for (const std::filesystem::path& path :
       {root_ / "link", root_ / "missing.txt", root_ / "link.txt", root_ / "fifo",
        std::filesystem::path("/dev/null"), std::filesystem::path("/dev/zero")}) {
    EXPECT_EQ(pin_at(path), nullptr) << path;
  }
}

}  // namespace
}  // namespace hc
