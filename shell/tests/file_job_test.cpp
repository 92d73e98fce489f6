/*
 * Runs whole jobs that seal a file or folder into a container, or open a container again, and
 * saves their results into a download folder. A job starts when it is made and works in the
 * background, so the tests poll progress() until it is no longer running, and only then read its
 * failure, stored metadata or result size. save() comes last and gives the result a visible name;
 * it throws on a job that failed or was cancelled. Tests of such endings also list the download
 * folder to show that nothing was left behind. Input too large for one container is refused
 * earlier, by an exception from the call that makes the job.
 */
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
#include "files/folder_archive.h"
#include "harbor/container_writer.h"
#include "harbor/engine_error.h"
#include "pin_at.h"
#include "temp_folder.h"
#include "test_support.h"

namespace hc {
namespace {

namespace fs = std::filesystem;
using State = FileJob::State;

class FileJobTest : public DownloadFolderTest {
 protected:
  static FileJob::Progress wait_for_end(const FileJob& job) {
    // Asks again every 5 ms until the job is done, failed or cancelled. The loop sets no time
    // limit of its own, so it relies on the job reaching one of those states.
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
  // The descriptor passes to the job; nothing here closes it. The size is measured separately and
  // is what the job holds the file to.
  return FileJob::seal(::open(path.c_str(), O_RDONLY | O_CLOEXEC), fs::file_size(path), metadata,
                       std::move(password), folder);
}

std::unique_ptr<FileJob> open_file(const fs::path& path, std::string password,
                                   const fs::path& folder) {
  // No metadata is passed in, since the name and type come out of the container and are read
  // through stored().
  return FileJob::open(::open(path.c_str(), O_RDONLY | O_CLOEXEC), fs::file_size(path),
                       std::move(password), folder);
}

std::string content_of(std::size_t size) {
  std::string content(size, '\0');
  // The bytes run 7, 38, 69 and so on, wrapping at 256. As 31 is odd, the pattern repeats only
  // after 256 bytes, so a few bytes lost or added would shift it visibly.
  for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 31 + 7);
  return content;
}

TEST_F(FileJobTest, SealsAndOpensByteForByteLeavingNothingUntilSaved) {
  // 3 MiB and 5 bytes, 3,145,733 in all: large enough for several rounds of reading, and an odd
  // size, so the end does not fall on a round boundary.
  const std::string content = content_of((3 << 20) + 5);
  const fs::path source = write("photo.png", content);
  auto seal = seal_file(source, {"photo.png", "image/png"}, "pässword", downloads_);
  const FileJob::Progress sealed = wait_for_end(*seal);
  ASSERT_EQ(sealed.state, State::done) << seal->failure();
  // Progress counts the bytes of the source, not those of the container, so both figures equal the
  // content size.
  EXPECT_EQ(sealed.done, content.size());
  EXPECT_EQ(sealed.total, content.size());
  // Sealed but not saved: nothing has a name yet.
  EXPECT_EQ(downloads(), std::vector<std::string>{});
  const fs::path container = seal->save("photo.png.hcipher");
  EXPECT_EQ(container, downloads_ / "photo.png.hcipher");
  // For a sealing job result_size() is the size of the container; for the opening job below it is
  // the size of the restored content.
  EXPECT_EQ(fs::file_size(container), seal->result_size());

  auto open = open_file(container, "pässword", downloads_);
  ASSERT_EQ(wait_for_end(*open).state, State::done) << open->failure();
  // The opening job was given neither name nor type, so these values must have travelled inside
  // the container.
  EXPECT_EQ(open->stored().name, "photo.png");
  EXPECT_EQ(open->stored().type, "image/png");
  EXPECT_EQ(open->result_size(), content.size());
  EXPECT_EQ(read(open->save("photo.png")), content);
  EXPECT_EQ(downloads(), (std::vector<std::string>{"photo.png", "photo.png.hcipher"}));
}

TEST_F(FileJobTest, ASecondSaveIsANumberedCopyOfItsOwn) {
  auto seal = seal_file(write("a.txt", "tide tables"), {"a.txt", "text/plain"}, "pw", downloads_);
  ASSERT_EQ(wait_for_end(*seal).state, State::done);
  // The first save already takes the plain name, so a second one has to find a number, placed
  // before the first dot: "a (1).txt.hcipher".
  const fs::path first = seal->save("a.txt.hcipher");
  const fs::path second = seal->save("a.txt.hcipher");
  EXPECT_EQ(second, downloads_ / "a (1).txt.hcipher");
  EXPECT_EQ(read(first), read(second));
  struct stat one = {};
  struct stat two = {};
  ASSERT_EQ(::stat(first.c_str(), &one), 0);
  ASSERT_EQ(::stat(second.c_str(), &two), 0);
  // Different inode numbers show a real copy and not a second link to one file, so changing one
  // saved file leaves the other as it was. The permissions must still match.
  EXPECT_NE(one.st_ino, two.st_ino);
  EXPECT_EQ(two.st_mode & 0777, one.st_mode & 0777);
}

TEST_F(FileJobTest, AFailedOpenSaysWhyAndLeavesNothing) {
  auto seal =
      seal_file(write("a.txt", content_of(100'000)), {"a.txt", "text/plain"}, "right", downloads_);
  ASSERT_EQ(wait_for_end(*seal).state, State::done);
  const fs::path container = seal->save("a.txt.hcipher");
  std::string damaged = read(container);
  // Flips a single bit in the middle and keeps the length, so the damage can be found only by
  // checking the content.
  damaged[damaged.size() / 2] ^= 1;
  // A wrong password and a damaged container are expected to give the same message. Only a file
  // that does not begin as a container gets a different one.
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
    // A failed job has no result to name, so asking for one counts as misuse by the caller and
    // throws instead of returning a path.
    EXPECT_THROW(open->save("a.txt"), std::logic_error);
  }
  EXPECT_EQ(downloads(), std::vector<std::string>{"a.txt.hcipher"});
}

TEST_F(FileJobTest, ACancelOrADroppedJobStopsTheWorkAndLeavesNothing) {
  // Large enough that the work is still reading when it is stopped.
  const fs::path film = sparse_file("film.mkv", std::uintmax_t{8} << 30);
  auto cancelled = seal_file(film, {"film.mkv", "video/x-matroska"}, "pw", downloads_);
  // Cancelling only asks the job to stop, so the test still waits for the state to change before
  // it looks at the result.
  cancelled->cancel();
  const FileJob::Progress progress = wait_for_end(*cancelled);
  EXPECT_EQ(progress.state, State::cancelled);
  // Less done than the total shows that the job stopped partway and did not read to the end first.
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
    // The exception must come from this call itself. A job that started and failed later would not
    // throw here, and the line below would report it.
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

// A folder as the window holds it once offered: pinned, listed through its own descriptor.
std::unique_ptr<FileJob> seal_folder(const fs::path& path, std::string password,
                                     const fs::path& folder) {
  // This pointer is gone once the function returns, while the job may still be running, so the job
  // must not rely on the caller keeping the pin.
  const std::shared_ptr<const PinnedFile> pinned = pin_at(path.string());
  // folder() is null for something that is not a folder; throwing here keeps a bad setup from
  // reaching the job.
  if (!pinned || !pinned->folder()) throw std::runtime_error("not pinned as a folder");
  return FileJob::seal_folder(pinned->folder(), pinned->size(), pinned->name(), std::move(password),
                              folder);
}

// What the download folder shows: its names less the hidden pending ones.
std::vector<std::string> shown(const std::vector<std::string>& names) {
  std::vector<std::string> visible;
  std::ranges::copy_if(names, std::back_inserter(visible),
                       [](const std::string& name) { return !name.starts_with('.'); });
  return visible;
}

class FolderJobTest : public FileJobTest {
 protected:
  // An album with what a user's folder holds: an executable, an empty folder, a deeper file, and a
  // link, which is left out.
  fs::path make_album(const fs::path& album) const {
    // An empty folder holds no file whose path would imply it, so it is restored only if it is
    // recorded as an entry of its own.
    fs::create_directories(album / "empty");
    fs::create_directories(album / "sub");
    std::ofstream(album / "tides.sh") << "#!/bin/sh\n";
    // Sets the mode to 0700, so the comparison of trees has an executable bit to look for.
    fs::permissions(album / "tides.sh", fs::perms::owner_all);
    std::ofstream(album / "sub" / "chart.bin", std::ios::binary) << content_of(300'000);
    fs::create_symlink("tides.sh", album / "link");
    return album;
  }
};

TEST_F(FolderJobTest, SealsTheFolderOfferedThenRestoresItNamedOnlyWhenSavedAndCopiesItAfter) {
  make_album(root_ / "Album");
  // Pinned before the rename below, so the pin refers to the folder itself and not to whatever is
  // called Album later.
  const std::shared_ptr<const PinnedFile> pinned = pin_at((root_ / "Album").string());
  ASSERT_NE(pinned, nullptr);
  // Moved, and another folder put in its place: the job seals the one offered.
  fs::rename(root_ / "Album", root_ / "Offered");
  fs::create_directory(root_ / "Album");
  std::ofstream(root_ / "Album" / "impostor.txt") << "not offered";
  auto seal = FileJob::seal_folder(pinned->folder(), pinned->size(), pinned->name(), "pässword",
                                   downloads_);
  const FileJob::Progress sealed = wait_for_end(*seal);
  ASSERT_EQ(sealed.state, State::done) << seal->failure();
  // The total is the content of the two files: 300,000 bytes of chart.bin and 10 of tides.sh. The
  // archive's own headers, the empty folder and the link add nothing.
  EXPECT_EQ(sealed.done, 300'000U + 10U);
  EXPECT_EQ(sealed.total, 300'000U + 10U);
  // The path starts with the name the folder had when it was pinned, although it is called Offered
  // by now.
  EXPECT_EQ(seal->left_out(), std::vector<std::string>{"Album/link"});
  EXPECT_FALSE(seal->restored_folder());
  const fs::path container = seal->save("Album.hcipher");

  auto open = open_file(container, "pässword", downloads_);
  ASSERT_EQ(wait_for_end(*open).state, State::done) << open->failure();
  EXPECT_TRUE(open->restored_folder());
  EXPECT_EQ(open->stored().name, "Album.tar");
  EXPECT_EQ(open->stored().type, "application/x-tar");
  // Restored, but under no name yet.
  EXPECT_EQ(shown(downloads()), std::vector<std::string>{"Album.hcipher"});
  // The first save names the folder already restored, and the second makes a numbered copy beside
  // it. Both are compared with the source below.
  EXPECT_EQ(open->save("Album"), downloads_ / "Album");
  EXPECT_EQ(open->save("Album"), downloads_ / "Album (1)");
  // The link was left out of the container, so it is removed from the source too; otherwise the
  // trees could not be equal.
  fs::remove(root_ / "Offered" / "link");
  const auto offered = testing::folder_tree(root_ / "Offered");
  EXPECT_EQ(testing::folder_tree(downloads_ / "Album"), offered);
  EXPECT_EQ(testing::folder_tree(downloads_ / "Album (1)"), offered);
  // Dropping the job first clears away what it still holds under a hidden name, so the unfiltered
  // listing must show the saved names and nothing else.
  open.reset();
  EXPECT_EQ(downloads(), (std::vector<std::string>{"Album", "Album (1)", "Album.hcipher"}));
}

// Containers the reference implementation made: a folder's archive restores as the folder, and a
// tar file sealed as a file stays that file.
TEST_F(FolderJobTest, RestoresAsTheReferenceMarksIt) {
  const fs::path vectors = fs::path(HC_SOURCE_DIR) / "tests" / "vectors";
  // The second container holds a tar file too, so being a tar is not enough to be unpacked as a
  // folder. It has to come back as the single file backup.tar.
  const struct {
    const char* container;
    bool folder;
    const char* saved;
  } cases[] = {
      {"good_folder_archive.hcipher", true, "Harbour album"},
      {"good_tar_file_without_marker.hcipher", false, "backup.tar"},
  };
  for (const auto& c : cases) {
    auto open = open_file(vectors / c.container, "correct horse battery staple", downloads_);
    ASSERT_EQ(wait_for_end(*open).state, State::done) << open->failure();
    EXPECT_EQ(open->restored_folder(), c.folder) << c.container;
    const fs::path saved = open->save(c.saved);
    EXPECT_EQ(saved, downloads_ / c.saved);
    EXPECT_EQ(fs::is_directory(saved), c.folder) << c.container;
  }
}

TEST_F(FolderJobTest, AFailedRestoreLeavesNothing) {
  make_album(root_ / "Album");
  auto seal = seal_folder(root_ / "Album", "right", downloads_);
  ASSERT_EQ(wait_for_end(*seal).state, State::done) << seal->failure();
  const fs::path good = seal->save("Album.hcipher");
  // The same folder's archive with every path climbing out of it, sealed as a folder's.
  testing::MemorySink hostile;
  {
    // The order counts: the sealer takes the metadata and password first, the archive is written
    // through it, and finish() completes the container. The bytes are used only after the block
    // has ended.
    ContainerSealer sealer(folder_container_metadata("Album"), "right", hostile);
    FolderArchive(root_ / "Album", "..").write_to(sealer);
    sealer.finish();
  }
  // This container is properly sealed with the right password, so it passes the checks that stop
  // the wrong-password case, and only the check of the paths inside can refuse it.
  const fs::path climbing = write("climbing.hcipher", hostile.bytes_);
  const struct {
    fs::path container;
    const char* password;
    std::string_view failure;
  } cases[] = {
      {good, "wrong", failures::kContainerOpenFailed.message},
      {climbing, "right", "a path out of the folder"},
  };
  for (const auto& c : cases) {
    auto open = open_file(c.container, c.password, downloads_);
    EXPECT_EQ(wait_for_end(*open).state, State::failed) << c.container;
    // Searches for the text instead of comparing the whole message, which may say more, such as
    // the path concerned.
    EXPECT_NE(open->failure().find(c.failure), std::string::npos) << open->failure();
    // The job is dropped before the listing, which is unfiltered here, so a partly restored folder
    // with a hidden name would be found.
    open.reset();
    EXPECT_EQ(downloads(), std::vector<std::string>{"Album.hcipher"});
  }
}

TEST_F(FolderJobTest, AFileChangedSinceItWasOfferedFailsTheFolderNamingIt) {
  const fs::path album = make_album(root_ / "Album");
  const std::shared_ptr<const PinnedFile> pinned = pin_at(album.string());
  // Adds 10 bytes after the folder was pinned, so the file now has 300,010 bytes where 300,000
  // were offered. The failure must name the file, as a folder may hold many.
  std::ofstream(album / "sub" / "chart.bin", std::ios::app) << "written on";
  auto seal =
      FileJob::seal_folder(pinned->folder(), pinned->size(), pinned->name(), "pw", downloads_);
  EXPECT_EQ(wait_for_end(*seal).state, State::failed);
  EXPECT_NE(seal->failure().find("Album/sub/chart.bin"), std::string::npos) << seal->failure();
  EXPECT_EQ(downloads(), std::vector<std::string>{});
}

TEST_F(FolderJobTest, ACancelStopsTheFolderAsItIsReadAndLeavesNothing) {
  fs::create_directory(root_ / "Films");
  // Large enough that the work is still reading when it is stopped.
  sparse_file("Films/film.mkv", std::uintmax_t{8} << 30);
  auto cancelled = seal_folder(root_ / "Films", "pw", downloads_);
  // The folder path needs its own check, because here the file is read as part of an archive and
  // not directly from a descriptor given to the job.
  cancelled->cancel();
  const FileJob::Progress progress = wait_for_end(*cancelled);
  EXPECT_EQ(progress.state, State::cancelled);
  EXPECT_LT(progress.done, progress.total);
  // Dropped while it runs, as when the window closes.
  seal_folder(root_ / "Films", "pw", downloads_).reset();
  EXPECT_EQ(downloads(), std::vector<std::string>{});
}

TEST_F(FolderJobTest, RefusesAFolderTooLargeForOneContainerBeforeAnyWork) {
  fs::create_directory(root_ / "Films");
  // Each file has 40 GiB, less than the single size refused in the test for files, but together
  // they make 80 GiB. The refusal must therefore rest on the sum for the folder, known before the
  // job starts.
  for (const char* name : {"Films/one.mkv", "Films/two.mkv"}) {
    sparse_file(name, std::uintmax_t{40} << 30);
  }
  try {
    seal_folder(root_ / "Films", "pw", downloads_);
    ADD_FAILURE() << "a folder too large for one container was taken";
  } catch (const EngineError& error) {
    EXPECT_EQ(error.kind(), EngineErrorKind::too_large);
  }
  EXPECT_EQ(downloads(), std::vector<std::string>{});
}

}  // namespace
}  // namespace hc
