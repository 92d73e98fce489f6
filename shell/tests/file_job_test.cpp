#include "core/native/file_job.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "core/native/pinned_file.h"
#include "harbor/engine_error.h"
#include "temp_folder.h"

namespace hc {
namespace {

namespace fs = std::filesystem;
using State = FileJob::State;

class FileJobTest : public DownloadFolderTest {
 protected:
  static FileJob::Progress wait_for_end(const FileJob& job) {
    for (;;) {
      const FileJob::Progress progress = job.progress();
      if (progress.state != State::running) return progress;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

// A job on the file at `path`, given as the window gives it: open, with the size it was offered
// with.
std::unique_ptr<FileJob> seal_file(const fs::path& path, const ContainerMetadata& metadata,
                                   std::string password, const fs::path& folder) {
  return FileJob::seal(::open(path.c_str(), O_RDONLY | O_CLOEXEC), fs::file_size(path), metadata,
                       std::move(password), folder);
}

std::unique_ptr<FileJob> open_file(const fs::path& path, std::string password,
                                   const fs::path& folder) {
  return FileJob::open(::open(path.c_str(), O_RDONLY | O_CLOEXEC), fs::file_size(path),
                       std::move(password), folder);
}

std::string content_of(std::size_t size) {
  std::string content(size, '\0');
  for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 31 + 7);
  return content;
}

TEST_F(FileJobTest, SealsAndOpensByteForByteLeavingNothingUntilSaved) {
  const std::string content = content_of((3 << 20) + 5);
  const fs::path source = write("photo.png", content);
  auto seal = seal_file(source, {"photo.png", "image/png"}, "pässword", downloads_);
  const FileJob::Progress sealed = wait_for_end(*seal);
  ASSERT_EQ(sealed.state, State::done) << seal->failure();
  EXPECT_EQ(sealed.done, content.size());
  EXPECT_EQ(sealed.total, content.size());
  // Sealed but not saved: nothing has a name yet.
  EXPECT_EQ(downloads(), std::vector<std::string>{});
  const fs::path container = seal->save("photo.png.hcipher");
  EXPECT_EQ(container, downloads_ / "photo.png.hcipher");
  EXPECT_EQ(fs::file_size(container), seal->result_size());

  auto open = open_file(container, "pässword", downloads_);
  ASSERT_EQ(wait_for_end(*open).state, State::done) << open->failure();
  EXPECT_EQ(open->stored().name, "photo.png");
  EXPECT_EQ(open->stored().type, "image/png");
  EXPECT_EQ(open->result_size(), content.size());
  EXPECT_EQ(read(open->save("photo.png")), content);
  EXPECT_EQ(downloads(), (std::vector<std::string>{"photo.png", "photo.png.hcipher"}));
}

TEST_F(FileJobTest, ASecondSaveIsANumberedCopyOfItsOwn) {
  auto seal = seal_file(write("a.txt", "tide tables"), {"a.txt", "text/plain"}, "pw", downloads_);
  ASSERT_EQ(wait_for_end(*seal).state, State::done);
  const fs::path first = seal->save("a.txt.hcipher");
  const fs::path second = seal->save("a.txt.hcipher");
  EXPECT_EQ(second, downloads_ / "a (1).txt.hcipher");
  EXPECT_EQ(read(first), read(second));
  struct stat one {
  }, two{};
  ASSERT_EQ(::stat(first.c_str(), &one), 0);
  ASSERT_EQ(::stat(second.c_str(), &two), 0);
  EXPECT_NE(one.st_ino, two.st_ino);
  EXPECT_EQ(two.st_mode & 0777, one.st_mode & 0777);
}

TEST_F(FileJobTest, AFailedOpenSaysWhyAndLeavesNothing) {
  auto seal =
      seal_file(write("a.txt", content_of(100'000)), {"a.txt", "text/plain"}, "right", downloads_);
  ASSERT_EQ(wait_for_end(*seal).state, State::done);
  const fs::path container = seal->save("a.txt.hcipher");
  std::string damaged = read(container);
  damaged[damaged.size() / 2] ^= 1;
  const struct {
    fs::path file;
    const char* password;
    std::string_view failure;
  } cases[] = {
      {container, "wrong", failures::kContainerOpenFailed.message},
      {write("damaged.hcipher", damaged), "right", failures::kContainerOpenFailed.message},
      {write("plain.txt", "not a container at all, only a text of some length"), "right",
       failures::kBadSignature.message},
  };
  for (const auto& c : cases) {
    auto open = open_file(c.file, c.password, downloads_);
    EXPECT_EQ(wait_for_end(*open).state, State::failed) << c.file;
    EXPECT_EQ(open->failure(), c.failure);
    EXPECT_THROW(open->save("a.txt"), std::logic_error);
  }
  EXPECT_EQ(downloads(), std::vector<std::string>{"a.txt.hcipher"});
}

TEST_F(FileJobTest, ACancelOrADroppedJobStopsTheWorkAndLeavesNothing) {
  // Large enough that the work is still reading when it is stopped.
  const fs::path film = sparse_file("film.mkv", std::uintmax_t{8} << 30);
  auto cancelled = seal_file(film, {"film.mkv", "video/x-matroska"}, "pw", downloads_);
  cancelled->cancel();
  const FileJob::Progress progress = wait_for_end(*cancelled);
  EXPECT_EQ(progress.state, State::cancelled);
  EXPECT_LT(progress.done, progress.total);
  EXPECT_THROW(cancelled->save("film.mkv.hcipher"), std::logic_error);
  // Dropped while it runs, as when the window closes.
  seal_file(film, {"film.mkv", "video/x-matroska"}, "pw", downloads_).reset();
  EXPECT_EQ(downloads(), std::vector<std::string>{});
}

TEST_F(FileJobTest, RefusesWhatItCannotSealBeforeAnyWork) {
  // More than one container holds beside its metadata, yet no room on disk.
  const fs::path huge = sparse_file("huge.bin", (std::uintmax_t{1} << 36) - 32);
  try {
    seal_file(huge, {"huge.bin", "application/octet-stream"}, "pw", downloads_);
    ADD_FAILURE() << "a file too large for one container was taken";
  } catch (const EngineError& error) {
    EXPECT_EQ(error.kind(), EngineErrorKind::too_large);
    EXPECT_EQ(error.what(), failures::kTooLarge.message);
  }
  EXPECT_EQ(downloads(), std::vector<std::string>{});
}

TEST_F(FileJobTest, AFileThatNoLongerEndsAtItsOfferedSizeFailsAsChangedAndLeavesNothing) {
  const fs::path source = write("log.txt", content_of(100'000));
  // Shorter than offered (cut meanwhile), then longer (written on meanwhile).
  for (const std::uint64_t offered : {std::uint64_t{100'001}, std::uint64_t{99'999}}) {
    auto seal = FileJob::seal(::open(source.c_str(), O_RDONLY | O_CLOEXEC), offered,
                              {"log.txt", "text/plain"}, "pw", downloads_);
    EXPECT_EQ(wait_for_end(*seal).state, State::failed) << offered;
    EXPECT_EQ(seal->failure(), kFileChanged);
  }
  EXPECT_EQ(downloads(), std::vector<std::string>{});
}

}  // namespace
}  // namespace hc
