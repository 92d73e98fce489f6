/*
 * Exercises the two ways a result waits before it gets its final name: a PendingFile written by
 * this program, and a PendingFolder whose file something else writes. Each test creates one in a
 * temporary folder, fills it, then publishes or abandons it, and compares the folder's full
 * listing, so leftovers show up as well as wrong names. A second fixture repeats this on a mounted
 * file system without modes, where content must wait in a separate staging folder. The sweep tests
 * cover what a killed writer leaves behind.
 */
#include "files/pending_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "harbor/fd_stream.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and a fixed umask, both undone afterwards, plus
// helpers to look at names, contents and modes.
class DownloadFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so it needs a writable buffer; the string then holds
    // the real path.
    std::string pattern = (fs::temp_directory_path() / "hc-downloads-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Published files are expected to have mode 0666 & ~022 = 0644. Under the caller's own umask
    // that number would vary.
    saved_mask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(saved_mask_);
    fs::remove_all(root_);
  }

  // Hidden entries are included, and the result is sorted because directory iteration has no
  // defined order. Tests can therefore compare the whole listing.
  std::vector<std::string> names_in(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A finished save holding `content`, as the web engine leaves it.
  static std::unique_ptr<PendingFolder> finished_save(const fs::path& folder,
                                                      const std::string& content) {
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file, so the content is complete before the caller can publish it.
    auto save = std::make_unique<PendingFolder>(folder);
    std::ofstream(save->file()) << content;
    return save;
  }

  // A file that cannot be opened reads as an empty string, so an expected empty content does not
  // by itself prove that the file exists.
  static std::string read(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // The permission bits of the regular files this process holds open in `folder`, named there or
  // not: a file without a name still shows under /proc as "folder/#inode (deleted)".
  static std::vector<mode_t> open_file_modes_in(const fs::path& folder) {
    std::vector<mode_t> modes;
    // Going through the descriptors finds files that no directory listing shows. The entry may
    // also be one that cannot be resolved, which the error code turns into a skip instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const fs::path target = fs::read_symlink(entry.path(), error);
      struct stat status = {};
      // stat is given the /proc entry and not the link's target text: the entry leads to the open
      // file even when no name is left. Folders held open are filtered out by the S_ISREG test.
      if (!error && target.parent_path() == folder && ::stat(entry.path().c_str(), &status) == 0 &&
          S_ISREG(status.st_mode)) {
        modes.push_back(status.st_mode & 07777);
      }
    }
    return modes;
  }

  // lstat describes a link itself instead of what it points to. On failure the expectation is
  // recorded and 0 is returned, since the struct starts zeroed.
  static mode_t mode_of(const fs::path& path) {
    struct stat status = {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
  }

  static void write(PendingFile& file, std::string_view text) {
    file.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  fs::path root_;
  mode_t saved_mask_ = 0;
};

// Both ways a pending file can be kept: without a name, and under a hidden name where the file
// system cannot do without one.
constexpr PendingFile::Naming kNamings[] = {PendingFile::Naming::nameless_when_possible,
                                            PendingFile::Naming::hidden_name};

// file() lies two levels below the target: the save's own hidden folder, then the file in it.
// Hence the parent is taken twice below.
TEST_F(DownloadFolder, SavesAreWrittenUnderHiddenNamesOfTheirOwn) {
  const fs::path folder = root_ / "a" / "Downloads";  // missing folders are created
  const PendingFolder first(folder);
  const PendingFolder second(folder);
  EXPECT_NE(first.file(), second.file());
  for (const PendingFolder* save : {&first, &second}) {
    EXPECT_EQ(save->file().parent_path().parent_path(), folder);
    EXPECT_TRUE(save->file().parent_path().filename().string().starts_with(".")) << save->file();
  }
}

TEST_F(DownloadFolder, PublishingNumbersNamesThatAreTakenAndOverwritesNothing) {
  const fs::path folder = root_ / "Downloads";
  fs::create_directories(folder);
  std::ofstream(folder / "notes.txt") << "already here";

  // The expected name doubles as the content, so reading it back shows that a later save did not
  // replace an earlier one. The number goes before the whole ".pdf.hcipher", not before the last
  // extension alone.
  for (const char* expected :
       {"report.pdf.hcipher", "report (1).pdf.hcipher", "report (2).pdf.hcipher"}) {
    const auto save = finished_save(folder, expected);
    EXPECT_EQ(save->publish("report.pdf.hcipher"), folder / expected);
    // Publishing moves the file out, so the waiting path must be gone while the save object is
    // still alive.
    EXPECT_FALSE(fs::exists(save->file()));
    EXPECT_EQ(read(folder / expected), expected);
  }
  EXPECT_EQ(finished_save(folder, "new")->publish("notes.txt"), folder / "notes (1).txt");
  EXPECT_EQ(read(folder / "notes.txt"), "already here");
  // A folder under the wanted name is skipped like a file.
  fs::create_directory(folder / "photos");
  EXPECT_EQ(finished_save(folder, "p")->publish("photos"), folder / "photos (1)");
  // The complete listing also shows that no private folder of the finished saves is left.
  EXPECT_EQ(names_in(folder),
            (std::vector<std::string>{"notes (1).txt", "notes.txt", "photos", "photos (1)",
                                      "report (1).pdf.hcipher", "report (2).pdf.hcipher",
                                      "report.pdf.hcipher"}));
}

TEST_F(DownloadFolder, KeepsHostileNamesInsideTheFolder) {
  const fs::path folder = root_ / "a" / "Downloads";
  // As the expected names show, slashes turn into underscores and leading dots go:
  // "../../escape.txt" ends as "_.._escape.txt". Nothing remains of ".." or "", so both fall back
  // to "download" and the second gets a number.
  for (const char* name : {"../../escape.txt", "/tmp/escape.txt", "..", ""}) {
    EXPECT_EQ(finished_save(folder, name)->publish(name).parent_path(), folder) << name;
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"_.._escape.txt", "_tmp_escape.txt",
                                                        "download", "download (1)"}));
  EXPECT_EQ(names_in(root_ / "a"), std::vector<std::string>{"Downloads"});
}

TEST_F(DownloadFolder, ConcurrentSavesOfOneNameNeverShareAFile) {
  constexpr int kDownloads = 8;
  std::vector<std::unique_ptr<PendingFolder>> saves;
  // All saves are prepared up front on this thread, so the threads below compete in publish alone.
  for (int i = 0; i < kDownloads; ++i) saves.push_back(finished_save(root_, std::to_string(i)));
  // Sized in advance so that each thread writes to an element of its own and no lock is needed.
  std::vector<fs::path> paths(kDownloads);
  std::latch start(kDownloads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kDownloads; ++i) {
    threads.emplace_back([&, i] {
      // Holds each thread until all eight have started, which makes the publish calls overlap as
      // much as possible.
      start.arrive_and_wait();
      paths[i] = saves[i]->publish("harbor-cipher-secure-block.txt");
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> contents;
  for (const fs::path& path : paths) contents.insert(read(path));
  // Contents are the distinct numbers 0 to 7, so two saves ending up in one file would make the
  // set smaller than 8.
  EXPECT_EQ(contents.size(), paths.size());
  // The saves are still in scope here, so a count of eight also requires publishing to have
  // removed their private folders.
  EXPECT_EQ(names_in(root_).size(), paths.size());
}

TEST_F(DownloadFolder, ReportsWhatCannotBeSaved) {
  const fs::path not_a_folder = root_ / "file";
  std::ofstream(not_a_folder) << "x";
  // The braces matter: with parentheses the statement would declare a variable named not_a_folder
  // instead of constructing a temporary from the path.
  EXPECT_THROW(PendingFolder{not_a_folder}, std::system_error);
  // A save whose written file never came is reported, and no name is taken for it.
  PendingFolder gone(root_);
  EXPECT_THROW(gone.publish("report.pdf"), std::system_error);
  EXPECT_EQ(names_in(root_).size(), 2u);  // "file" and the save's own private folder
  EXPECT_TRUE(fs::exists(root_ / "file"));
  EXPECT_FALSE(fs::exists(root_ / "report.pdf"));
}

TEST_F(DownloadFolder, PendingFilesArePrivateUntilPublishedUnderAFreeName) {
  for (const PendingFile::Naming naming : kNamings) {
    SCOPED_TRACE(static_cast<int>(naming));
    // A subfolder per naming keeps the rounds apart, so "report (1).pdf" is still free in the
    // second one.
    const fs::path folder = root_ / std::to_string(static_cast<int>(naming)) / "out";
    fs::create_directories(folder);
    std::ofstream(folder / "report.pdf") << "already here";
    PendingFile file(folder, naming);
    // This folder's file system keeps modes, so the content can wait right there and no staging
    // folder is used.
    EXPECT_FALSE(file.staged());
    write(file, "secret");
    // Comparing with a one-element list checks two things: exactly one regular file is open in the
    // folder, and its mode is 0600, whether or not it has a name.
    EXPECT_EQ(open_file_modes_in(folder), std::vector<mode_t>{0600});
    if (naming == PendingFile::Naming::hidden_name) {
      // The hidden name comes first in the sorted list because "." orders before "r".
      EXPECT_EQ(names_in(folder),
                (std::vector{file.hidden_path().filename().string(), std::string("report.pdf")}));
      EXPECT_TRUE(file.hidden_path().filename().string().starts_with(".harbor-cipher-"));
      EXPECT_EQ(mode_of(file.hidden_path()), 0600);
    } else {
      // /tmp and the build folder's file systems both support O_TMPFILE.
      EXPECT_EQ(file.hidden_path(), fs::path());
      EXPECT_EQ(names_in(folder), std::vector<std::string>{"report.pdf"});
    }
    EXPECT_EQ(file.publish("report.pdf"), folder / "report (1).pdf");
    EXPECT_EQ(read(folder / "report (1).pdf"), "secret");
    EXPECT_EQ(read(folder / "report.pdf"), "already here");
    // Published, it is the user's file and gets the mode any new file of theirs gets.
    EXPECT_EQ(mode_of(folder / "report (1).pdf"), 0644);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"report (1).pdf", "report.pdf"}));
  }
}

TEST_F(DownloadFolder, ContentOfAnySizeIsPublishedWholeOrLeavesNothing) {
  // Past the buffers handed to the writing thread and the steps of the flushing one.
  std::string large((std::size_t{40} << 20) + 3, '\0');
  // i * 7 alone repeats every 256 bytes, so exchanged 64 KiB pieces would look the same. Adding i
  // / 4099 shifts the pattern: bytes 65536 apart differ by 15 or 16.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4099);
  for (const PendingFile::Naming naming : kNamings) {
    for (const std::string& content : {std::string(), std::string("short"), large}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(naming)) + ": " +
                   std::to_string(content.size()) + " bytes");
      {
        // The inner scope destroys the file unpublished, and the listing after it must then be
        // empty.
        PendingFile abandoned(root_, naming);
        write(abandoned, content);
      }
      EXPECT_EQ(names_in(root_), std::vector<std::string>{});
      PendingFile file(root_, naming);
      // For empty content the loop body does not run, so this also covers publishing a file that
      // was never written to.
      for (std::size_t at = 0; at < content.size(); at += 65536) {
        write(file, std::string_view(content).substr(at, 65536));
      }
      EXPECT_EQ(file.size(), content.size());
      // Ended, the content is all in the file before it is published, as a kept result waits.
      file.end_content();
      // Compared inside EXPECT_TRUE so that a failure does not print 40 MiB of content.
      EXPECT_TRUE(read(file.reading_path()) == content);
      const fs::path published = file.publish("content.bin");
      EXPECT_TRUE(read(published) == content);
      // Frees the name and empties the folder; the next round expects an empty listing and the
      // plain "content.bin" again.
      fs::remove(published);
    }
  }
}

TEST_F(DownloadFolder, UnpublishedAndScratchFilesLeaveNothing) {
  for (const PendingFile::Naming naming : kNamings) {
    SCOPED_TRACE(static_cast<int>(naming));
    {
      PendingFile file(root_, naming);
      write(file, "abandoned");
    }
    EXPECT_EQ(names_in(root_), std::vector<std::string>{});

    // A scratch file has no name in the folder under either naming, even hidden_name, yet the open
    // descriptor found below shows that it exists there.
    PendingFile scratch = PendingFile::scratch(root_, naming);
    write(scratch, "for standard output");
    EXPECT_EQ(names_in(root_), std::vector<std::string>{});
    EXPECT_EQ(open_file_modes_in(root_), std::vector<mode_t>{0600});
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    FdSink pipe(pipe_ends[1]);
    // The 19 bytes fit in the pipe's buffer, so this thread can write them all first and read them
    // afterwards without blocking.
    scratch.copy_to(pipe);
    ::close(pipe_ends[1]);
    // Zero-filled, so the 19 bytes read are followed by a NUL and can be compared as a C string.
    char copied[64] = {};
    EXPECT_EQ(::read(pipe_ends[0], copied, sizeof copied), 19);
    ::close(pipe_ends[0]);
    EXPECT_STREQ(copied, "for standard output");
    // Scratch content is there to be copied out; asking for a name must fail and leave the folder
    // empty.
    EXPECT_THROW(scratch.publish("out.txt"), std::system_error);
    EXPECT_EQ(names_in(root_), std::vector<std::string>{});
  }
}

TEST_F(DownloadFolder, AHiddenNameSwappedByAnotherIsNeverPublished) {
  const fs::path outside = root_ / "outside.txt";
  const fs::path folder = root_ / "shared";
  // One way to take over the hidden name. Lambdas without captures convert to the plain function
  // pointer, so both paths are handed in as arguments.
  struct Swap {
    const char* what;
    void (*put)(const fs::path& hidden, const fs::path& outside);
  };
  const Swap swaps[] = {
      {"a link to a file of the other user's",
       [](const fs::path& hidden, const fs::path& outside) {
         fs::create_symlink(outside, hidden);
       }},
      {"a regular file of the other user's",
       [](const fs::path& hidden, const fs::path&) { std::ofstream(hidden) << "impostor"; }},
  };
  for (const Swap& swap : swaps) {
    SCOPED_TRACE(swap.what);
    // Each round starts with a fresh folder, because what took the name in the previous one is
    // deliberately left in place.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(outside) << "untouched";
    fs::path hidden;
    {
      // The hidden naming is forced, as a nameless file offers no name to swap. The scope ends
      // before the checks, so they also cover what the destructor does to a name that now belongs
      // to another file.
      PendingFile file(folder, PendingFile::Naming::hidden_name);
      write(file, "secret");
      hidden = file.hidden_path();
      fs::remove(hidden);
      swap.put(hidden, outside);
      EXPECT_THROW(file.publish("out.txt"), std::system_error);
    }
    // Nothing was published, and what took the name was neither followed nor removed.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{hidden.filename().string()});
    EXPECT_EQ(read(outside), "untouched");
  }
}

TEST_F(DownloadFolder, PendingFoldersArePrivateAndPublishOnlyARegularFile) {
  const fs::path folder = root_ / "Downloads";  // created when missing
  {
    PendingFolder pending(folder);
    const fs::path inside = pending.file().parent_path();
    EXPECT_EQ(inside.parent_path(), folder);
    EXPECT_TRUE(inside.filename().string().starts_with(".harbor-cipher-"));
    EXPECT_EQ(mode_of(inside), 0700);
    std::ofstream(pending.file()) << "first";
    std::ofstream(folder / "report.pdf") << "already here";
    EXPECT_EQ(pending.publish("report.pdf"), folder / "report (1).pdf");
  }
  // Checked after the pending folder is destroyed, so the result must outlive it and its private
  // folder must be gone.
  EXPECT_EQ(read(folder / "report (1).pdf"), "first");
  EXPECT_EQ(read(folder / "report.pdf"), "already here");
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"report (1).pdf", "report.pdf"}));

  const fs::path outside = root_ / "outside.txt";
  std::ofstream(outside) << "untouched";
  // Only a regular file is published: not a link, which could lead anywhere, nor a folder.
  const std::vector<std::pair<const char*, void (*)(const fs::path&, const fs::path&)>> refused = {
      {"a link", [](const fs::path& file, const fs::path& to) { fs::create_symlink(to, file); }},
      {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }},
      {"nothing", [](const fs::path&, const fs::path&) {}},
  };
  for (const auto& [what, make] : refused) {
    SCOPED_TRACE(what);
    PendingFolder pending(folder);
    // Puts the wrong kind of thing, or nothing, at the path where publish expects a regular file.
    make(pending.file(), outside);
    EXPECT_THROW(pending.publish("refused"), std::system_error);
  }
  {
    PendingFolder pending(folder);
    // Nested folders beside the file make sure that cleaning up an abandoned save removes a whole
    // tree, not just one file.
    fs::create_directories(pending.file().parent_path() / "engine" / "scratch");
    std::ofstream(pending.file()) << "abandoned";
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"report (1).pdf", "report.pdf"}));
  EXPECT_EQ(read(outside), "untouched");
}

TEST_F(DownloadFolder, TheSweepRemovesOnlyWhatNoLivingWriterHolds) {
  const fs::path folder = root_ / "Downloads";
  // Entries 1 and 2, a folder with content and a plain file, have no lock holder and must go.
  // "keep.part" lacks the hidden prefix and entry 3 is a link; both must stay.
  fs::create_directories(folder / ".harbor-cipher-1.part" / "inner");
  std::ofstream(folder / ".harbor-cipher-1.part" / "inner" / "download") << "stale";
  std::ofstream(folder / ".harbor-cipher-2.part") << "stale";
  std::ofstream(folder / "keep.part") << "not ours";
  std::ofstream(root_ / "outside.txt") << "untouched";
  fs::create_symlink(root_ / "outside.txt", folder / ".harbor-cipher-3.part");
  // A writer in another process, as a second program on the same folder would be.
  std::ofstream(folder / ".harbor-cipher-4.part") << "being written";
  // flock belongs to the open file description, so this separate open conflicts with the sweep's
  // own attempt just as a lock from another process would. Read access is enough to take it.
  const int held = ::open((folder / ".harbor-cipher-4.part").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // Uses the hidden naming so that a live PendingFile has an entry for the sweep to come across.
  PendingFile file(folder, PendingFile::Naming::hidden_name);
  write(file, "live");
  PendingFolder pending(folder);
  std::ofstream(pending.file()) << "live too";

  // Listed before a later save starts, removed after, as on a thread of their own: the later
  // save stays, even in the moment between its making and its lock.
  const std::vector<std::string> listed = pending_names(folder);
  std::ofstream(folder / ".harbor-cipher-5.part") << "just made, not yet locked";
  remove_stale_pending(folder, listed);

  // Entry 5 stays because it is missing from the list taken earlier, entry 4 because it is locked,
  // and the live file and folder because their writers still hold them.
  std::vector<std::string> left = {".harbor-cipher-3.part",
                                   ".harbor-cipher-4.part",
                                   ".harbor-cipher-5.part",
                                   file.hidden_path().filename().string(),
                                   pending.file().parent_path().filename().string(),
                                   "keep.part"};
  // The names of the live entries are not known in advance, so the expected list is sorted the
  // same way as names_in sorts.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(names_in(folder), left);
  EXPECT_EQ(read(root_ / "outside.txt"), "untouched");
  ::close(held);
  // Both live saves must still publish their full content, which shows the sweep took nothing from
  // them.
  EXPECT_EQ(read(file.publish("live.txt")), "live");
  EXPECT_EQ(read(pending.publish("live too.txt")), "live too");
}

TEST_F(DownloadFolder, StagingFoldersAreTheRuntimeFoldersElseTheCacheFolders) {
  // A null pointer means the variable is unset. The expected list is in order of preference, the
  // runtime folder first. In the last row the runtime value is empty and the home is relative, so
  // no folder is left.
  const struct {
    const char* runtime;
    const char* cache;
    const char* home;
    std::vector<fs::path> expected;
  } cases[] = {
      {"/run/user/1000", "/c", "/h", {"/run/user/1000/harbor-cipher", "/c/harbor-cipher"}},
      {nullptr, nullptr, "/h", {"/h/.cache/harbor-cipher"}},
      // A relative folder would depend on where the program was started.
      {"run", "cache", "/h", {"/h/.cache/harbor-cipher"}},
      {"", nullptr, "home", {}},
  };
  const char* const variables[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
  // The environment belongs to the whole process, so the values are put back for later tests. The
  // optional keeps "unset" apart from "set but empty".
  std::vector<std::optional<std::string>> saved;
  for (const char* variable : variables) {
    const char* value = std::getenv(variable);
    saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const auto& c : cases) {
    const char* values[] = {c.runtime, c.cache, c.home};
    for (std::size_t i = 0; i < std::size(variables); ++i) {
      if (values[i] != nullptr) {
        ::setenv(variables[i], values[i], 1);
      } else {
        ::unsetenv(variables[i]);
      }
    }
    EXPECT_EQ(staging_folders(), c.expected) << (c.runtime != nullptr ? c.runtime : "(none)");
  }
  for (std::size_t i = 0; i < std::size(variables); ++i) {
    if (saved[i]) {
      ::setenv(variables[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(variables[i]);
    }
  }
}

// Whether `command`, run by the shell, succeeded, and what it printed.
struct Ran {
  // True if the shell's exit status was zero; false as well if the shell could not be started.
  bool ok;
  std::string output;
};
Ran run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {false, "cannot run " + command};
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // The output has been read to its end by now, so the command is not cut off by a closed pipe.
  // pclose then waits for it and returns its status.
  return {::pclose(pipe) == 0, output};
}

// A download folder on exFAT mounted as a USB stick often is, where every file is everyone's
// (umask=000): the file system keeps no modes, so nothing made there is private. Staging folders
// are under the test's own folder. Needs root, a loop device and exfat-fuse; skipped without.
class UnprivateFolder : public DownloadFolder {
 protected:
  void SetUp() override {
    // Creates root_, under which the image, the mount point and the staging folders are placed.
    // GTEST_SKIP returns from here at any later step, but TearDown still runs, so it undoes only
    // what the members record as done.
    DownloadFolder::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
    const fs::path image = root_ / "exfat.img";
    folder_ = root_ / "stick";
    fs::create_directory(folder_);
    const auto [made, made_output] =
        run("truncate -s 16M '" + image.string() + "' && mkfs.exfat '" + image.string() + "'");
    if (!made) GTEST_SKIP() << "cannot make an exFAT image: " << made_output;
    const auto [loop, loop_output] = run("losetup -f --show '" + image.string() + "'");
    if (!loop) GTEST_SKIP() << "no loop device: " << loop_output;
    // losetup prints the device name and a newline; the newline is cut off because the name is
    // inserted into later commands.
    loop_ = loop_output.substr(0, loop_output.find('\n'));
    const auto [mounted, mount_output] =
        run("mount.exfat-fuse -o umask=000,allow_other " + loop_ + " '" + folder_.string() + "'");
    if (!mounted) GTEST_SKIP() << "cannot mount exFAT: " << mount_output;
    mounted_ = true;
    // Saved only after the mount succeeded, so a skipped test has no variables to restore. An
    // empty string marks a variable to unset.
    for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
      const char* value = std::getenv(variable);
      saved_env_.emplace_back(variable, value != nullptr ? value : "");
    }
    fs::create_directory(root_ / "runtime");
    // Only the owner gets access, because a staging folder has to be private to be accepted.
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    // The first choice of staging_folders() under these variables, and so where content is
    // expected to wait.
    staging_ = root_ / "runtime" / "harbor-cipher";
  }
  void TearDown() override {
    // The order matters below: unmount first, then detach the loop device, and only then let the
    // base class delete root_, which contains both the mount point and the image.
    for (const auto& [variable, value] : saved_env_) {
      if (value.empty()) {
        ::unsetenv(variable.c_str());
      } else {
        ::setenv(variable.c_str(), value.c_str(), 1);
      }
    }
    if (mounted_) run("umount '" + folder_.string() + "'");
    if (!loop_.empty()) run("losetup -d " + loop_);
    DownloadFolder::TearDown();
  }

  // Every file under `folder` with its size, as "name: size", links and folders left out.
  static std::vector<std::string> files_under(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) {
        // The size goes into the string so that one comparison shows both which files exist and
        // whether any content has reached them.
        files.push_back(fs::relative(entry.path(), folder).string() + ": " +
                        std::to_string(entry.file_size()));
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  fs::path folder_;
  fs::path staging_;
  std::string loop_;
  bool mounted_ = false;
  std::vector<std::pair<std::string, std::string>> saved_env_;
};

TEST_F(UnprivateFolder, APendingFileWaitsInAPrivateStagingFolderUntilPublished) {
  std::ofstream(folder_ / "report.pdf") << "already here";
  PendingFile file(folder_);
  EXPECT_TRUE(file.staged());
  write(file, "unverified");
  // In the folder, nothing but the empty file the result is copied into once complete.
  EXPECT_EQ(files_under(folder_), (std::vector<std::string>{
                                      file.hidden_path().filename().string() + ": 0",
                                      "report.pdf: 12",
                                  }));
  EXPECT_EQ(mode_of(staging_), 0700);
  // The content is in one open file of mode 0600 there, and the empty listing on the next line
  // shows that it has no name.
  EXPECT_EQ(open_file_modes_in(staging_), std::vector<mode_t>{0600});
  EXPECT_EQ(names_in(staging_), std::vector<std::string>{});

  EXPECT_EQ(file.publish("report.pdf"), folder_ / "report (1).pdf");
  // Besides the result of 10 bytes, only the earlier file is left: the empty placeholder is no
  // longer there under its hidden name.
  EXPECT_EQ(files_under(folder_),
            (std::vector<std::string>{"report (1).pdf: 10", "report.pdf: 12"}));
  EXPECT_EQ(read(folder_ / "report (1).pdf"), "unverified");
}

TEST_F(UnprivateFolder, APublishThatFoundNoRoomIsWholeWhenTriedAgain) {
  // On the 16 MiB image a 10 MiB filler leaves less than 6 MiB, so copying these 8 MiB must run
  // out of room.
  const std::string content(std::size_t{8} << 20, 'c');
  {
    // The scope closes the filler, so its space is really taken before the first publish.
    std::ofstream filler(folder_ / "filler");
    filler << std::string(std::size_t{10} << 20, 'f');
  }
  PendingFile file(folder_);
  write(file, content);
  EXPECT_THROW(file.publish("big.bin"), std::system_error);
  fs::remove(folder_ / "filler");
  // The same object is published again, so the failed attempt must have kept the waiting content.
  // The size check catches a partial first copy left in front of the second.
  const std::string published = read(file.publish("big.bin"));
  EXPECT_EQ(published.size(), content.size());
  EXPECT_TRUE(published == content);
}

TEST_F(UnprivateFolder, AScratchFileNeverAppearsInTheFolder) {
  PendingFile scratch = PendingFile::scratch(folder_);
  EXPECT_TRUE(scratch.staged());
  write(scratch, "an upload");
  // Unlike a file meant for publishing, a scratch file does not even put an empty placeholder in
  // the target folder.
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{});
  EXPECT_EQ(open_file_modes_in(staging_), std::vector<mode_t>{0600});
  EXPECT_EQ(read(scratch.reading_path()), "an upload");
}

TEST_F(UnprivateFolder, APendingFolderIsMadeInTheStagingFolderAndCopiedOutWhenComplete) {
  {
    PendingFolder pending(folder_);
    EXPECT_TRUE(pending.staged());
    // The private folder is made directly in the staging folder, so its file is two levels below
    // that, not below the target.
    EXPECT_EQ(pending.file().parent_path().parent_path(), staging_);
    EXPECT_EQ(mode_of(pending.file().parent_path()), 0700);
    std::ofstream(pending.file()) << "a whole save";
    EXPECT_EQ(names_in(folder_), std::vector<std::string>{});
    EXPECT_EQ(pending.publish("save.txt"), folder_ / "save.txt");
  }
  {
    PendingFolder abandoned(folder_);
    std::ofstream(abandoned.file()) << "abandoned";
  }
  // Just the published save, 12 bytes long: the abandoned one has left nothing in the target or,
  // as checked last, in the staging folder.
  EXPECT_EQ(files_under(folder_), std::vector<std::string>{"save.txt: 12"});
  EXPECT_EQ(read(folder_ / "save.txt"), "a whole save");
  EXPECT_EQ(names_in(staging_), std::vector<std::string>{});
}

TEST_F(UnprivateFolder, AKilledWriterLeavesNothingReadableAndTheSweepsTakeTheRest) {
  // The child uses this pipe to report that both of its saves exist, so it is not killed too
  // early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    PendingFile file(folder_);
    write(file, "unverified");
    PendingFolder save(folder_);
    std::ofstream(save.file()) << "half a save";
    // After reporting, the child sleeps until killed, which means no destructor cleans up. If the
    // write fails it leaves through _exit, skipping the test framework's own exit work in the
    // copied process.
    if (::write(ready[1], "x", 1) == 1) ::pause();
    ::_exit(1);
  }
  ::close(ready[1]);
  char byte = 0;
  // Blocks until the child has reported. The parent's write end is already closed, so a child that
  // dies early gives 0 bytes here and not an endless wait.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::kill(writer, SIGKILL);
  // Waits until the child is really gone, since its locks have to be released before the sweeps
  // can take its leftovers.
  ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);

  // The folder holds no content; what the staging folder holds only its owner may enter.
  for (const std::string& file : files_under(folder_)) EXPECT_TRUE(file.ends_with(": 0")) << file;
  const std::vector<std::string> staged = names_in(staging_);
  // The single entry is the private folder of the PendingFolder. The content of the PendingFile
  // was nameless and vanished with the process.
  ASSERT_EQ(staged.size(), 1u);
  EXPECT_EQ(mode_of(staging_ / staged[0]), 0700);

  // Each folder needs its own sweep: the target still has the empty placeholder, the staging
  // folder the half-written save.
  remove_stale_pending(folder_);
  remove_stale_pending(staging_);
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{});
  EXPECT_EQ(names_in(staging_), std::vector<std::string>{});
}

TEST_F(UnprivateFolder, WithoutAPrivateStagingFolderNothingIsWritten) {
  // A runtime folder open to others is passed over; then only the cache folder is left, here on
  // the stick too.
  fs::create_directories(staging_);
  // Mode 0750: the group may read and enter, which is enough for the folder to be refused.
  fs::permissions(staging_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ::setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
  // The three kinds of pending content must refuse alike instead of falling back to the target
  // folder. The listings below confirm that not even an empty placeholder stays behind.
  EXPECT_THROW(PendingFile{folder_}, std::system_error);
  EXPECT_THROW(PendingFile::scratch(folder_), std::system_error);
  EXPECT_THROW(PendingFolder{folder_}, std::system_error);
  EXPECT_EQ(files_under(folder_), std::vector<std::string>{});
  EXPECT_EQ(names_in(staging_), std::vector<std::string>{});

  // With a private cache folder, that is where the content waits.
  ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  // The runtime folder is still open to the group, so the search must go on to the second choice,
  // which is created on demand.
  PendingFile file(folder_);
  EXPECT_EQ(open_file_modes_in(root_ / "cache" / "harbor-cipher"), std::vector<mode_t>{0600});
}

}  // namespace
}  // namespace hc
