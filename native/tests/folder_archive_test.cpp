/*
 * Builds small folder trees on disk and checks that archiving, restoring and copying keep them
 * intact, and that changes made in between are caught. A FolderArchive lists its folder when
 * constructed and reads the files only in write_to or copy_into, so the tests alter the tree
 * between those two steps. Archives pass through memory, and trees are compared as the maps that
 * folder_tree makes of them. Each test works under its own temporary root.
 */
#include "files/folder_archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "files/descriptor.h"
#include "files/pending_save.h"
#include "test_support.h"

namespace hc {
namespace {

namespace fs = std::filesystem;
using testing::folder_tree;
using testing::MemorySink;
using testing::MemorySource;

// A new folder of the test's own, removed after it.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hc-folder-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Set only once the directory exists, because TearDown deletes whatever this path names.
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& path, const std::string& content, fs::perms perms) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the content is written
    // out before the permissions change. They come last because a file without write permission
    // could not be opened for writing.
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, perms);
  }

  // Reads the files now, not when they were listed, so a change since the listing is thrown from
  // here.
  static std::string archive_of(const FolderArchive& folder) {
    MemorySink sink;
    folder.write_to(sink);
    return sink.bytes_;
  }

  fs::path root_;
};

TEST_F(Folders, ARestoredArchiveIsTheFolderLessWhatIsNeitherFileNorFolder) {
  const fs::path album = root_ / "Album";
  write(album / "notes.txt", "tide tables\n", fs::perms::owner_read | fs::perms::owner_write);
  write(album / "bin" / "run.sh", "#!/bin/sh\n", fs::perms::owner_all | fs::perms::group_exec);
  write(album / "ñandú ☂" / "Ω.dat", std::string(200'000, 'x'), fs::perms::owner_read);
  fs::create_directories(album / "empty" / "deeper");
  // Takes write permission away only after "deeper" has been made, since a folder without it
  // accepts no new entries. A restore faces the same order: fill the folder first, then set its
  // bits.
  fs::permissions(album / "empty", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_symlink("notes.txt", album / "link");
  ASSERT_EQ(::mkfifo((album / "pipe").c_str(), 0600), 0);

  const FolderArchive folder(album, "Album");
  // Left-out entries are named by their path in the archive, beginning with the name given to the
  // folder, and not by their path on disk.
  EXPECT_EQ(folder.left_out(), (std::vector<std::string>{"Album/link", "Album/pipe"}));
  const std::string archive = archive_of(folder);
  // The bound may exceed the real size but must not fall below it.
  EXPECT_LE(archive.size(), folder.size_bound());

  fs::create_directory(root_ / "out");
  const int out = ::open((root_ / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Fixes the mask for the restore, so that the result does not depend on the environment. 022
  // clears write for group and others and leaves the group's execute bit of run.sh alone.
  const mode_t mask = ::umask(022);
  // Pieces of 7 bytes cross every header and block boundary.
  MemorySource source(archive, 7);
  restore_folder_archive(source, out, (root_ / "out").string());
  ::umask(mask);
  ::close(out);
  // The restored tree has neither of these, so they leave the original before the two are
  // compared.
  fs::remove(album / "link");
  fs::remove(album / "pipe");
  fs::permissions(album, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(folder_tree(root_ / "out"), folder_tree(album));
  // So that the folders can be removed without privilege.
  for (const fs::path& top : {album, root_ / "out"}) {
    fs::permissions(top / "empty", fs::perms::owner_all);
  }
}

TEST_F(Folders, AFileThatChangesOrIsSwappedAfterListingFailsTheFolderNamingIt) {
  const fs::path album = root_ / "Album";
  // Each change is made after the listing. Growing takes the file from the 4 bytes listed to 8,
  // the link points outside the album, and the last leaves nothing to open. The lambdas capture
  // nothing, which lets them convert to plain function pointers.
  const auto changes = std::map<std::string, void (*)(const fs::path&)>{
      {"grown", [](const fs::path& file) { std::ofstream(file, std::ios::app) << "more"; }},
      {"swapped for a link",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_symlink("/etc/hostname", file);
       }},
      {"gone", [](const fs::path& file) { fs::remove(file); }},
  };
  for (const auto& [change, make] : changes) {
    SCOPED_TRACE(change);
    write(album / "sub" / "photo.jpg", "jpeg", fs::perms::owner_read | fs::perms::owner_write);
    const FolderArchive folder(album, "Album");
    make(album / "sub" / "photo.jpg");
    try {
      archive_of(folder);
      ADD_FAILURE() << "sealed";
    } catch (const FolderArchiveError& error) {
      EXPECT_NE(std::string(error.what()).find("Album/sub/photo.jpg"), std::string::npos);
      // Either kind will do, since a missing file and an altered one may be noticed at different
      // steps; what matters is that the message names the entry.
      EXPECT_TRUE(error.kind_name() == "changed-entry" || error.kind_name() == "unreadable-entry");
    }
    fs::remove_all(album);
  }
}

// A folder on the way to a file, at any depth, swapped after listing for a link to a folder
// outside, or for another folder of the same name: the folder fails, naming it, and nothing of
// the outside is read.
TEST_F(Folders, AFolderSwappedAfterListingAtAnyDepthFailsTheFolderAndReadsNothingOutside) {
  const fs::path album = root_ / "Album";
  const fs::path outside = root_ / "private";
  const std::string secret = "the victim's secret";
  for (const std::string folder : {"a", "a/b"}) {
    for (const bool link : {true, false}) {
      SCOPED_TRACE(folder + (link ? " swapped for a link" : " swapped for another folder"));
      write(album / "a" / "b" / "secret.txt", "decoy", fs::perms::owner_read);
      // The secret lies at two depths so that one of them always takes the place of the listed
      // file. With "a" swapped, a/b/secret.txt leads to b/secret.txt outside; with "a/b" swapped,
      // it leads to secret.txt there.
      write(outside / "b" / "secret.txt", secret, fs::perms::owner_read);
      write(outside / "secret.txt", secret, fs::perms::owner_read);
      const FolderArchive listed(album, "Album");
      // Moved aside rather than deleted: while the listed folder still exists, its replacement
      // cannot be given the same inode number.
      fs::rename(album / folder, root_ / "listed");
      if (link) {
        fs::create_directory_symlink(outside, album / folder);
      } else {
        fs::rename(outside, album / folder);
      }
      // Both ways of reading use the same listing, the copy after write_to has already failed on
      // it.
      for (const bool copy : {false, true}) {
        MemorySink sink;
        fs::create_directory(root_ / "copy");
        try {
          const Descriptor to(::open((root_ / "copy").c_str(), O_RDONLY | O_DIRECTORY));
          if (copy) {
            listed.copy_into(to.get());
          } else {
            listed.write_to(sink);
          }
          ADD_FAILURE() << "sealed";
        } catch (const FolderArchiveError& error) {
          EXPECT_EQ(error.kind_name(), "changed-entry");
          EXPECT_NE(std::string(error.what()).find("Album/" + folder), std::string::npos);
        }
        // Looks at partial output too, because bytes may have been written before the failure. In
        // the copy round the sink stays empty and the folder below is what counts.
        EXPECT_EQ(sink.bytes_.find(secret), std::string::npos);
        for (const auto& [path, content] : folder_tree(root_ / "copy")) {
          EXPECT_EQ(content.find(secret), std::string::npos) << path;
        }
        fs::remove_all(root_ / "copy");
      }
      // In the rounds that moved the outside folder into the album, its old path no longer exists;
      // remove_all takes that as nothing to do. It also removes a link itself and not what the
      // link points to.
      for (const fs::path& made : {album, outside, root_ / "listed"}) fs::remove_all(made);
    }
  }
}

// A folder listed through a descriptor is read through it: renamed, or another folder put under its
// path, the archive is still of the folder listed.
TEST_F(Folders, AFolderHeldOpenIsReadWhateverItsPathNamesLater) {
  const fs::path album = root_ / "Album";
  write(album / "sub" / "photo.jpg", "the listed photo", fs::perms::owner_read);
  const std::map<std::string, std::string> listed = folder_tree(album);
  const int held = ::open(album.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // The caller's descriptor is closed right after this, so the archive cannot depend on it for its
  // later reads.
  const FolderArchive folder(held, "Album");
  ::close(held);
  fs::rename(album, root_ / "Moved");
  write(album / "sub" / "photo.jpg", "an impostor", fs::perms::owner_read);

  fs::create_directory(root_ / "out");
  const Descriptor out(::open((root_ / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The files are read only here, when the album's old path already leads to the impostor.
  MemorySource source(archive_of(folder));
  restore_folder_archive(source, out.get(), (root_ / "out").string());
  EXPECT_EQ(folder_tree(root_ / "out"), listed);
}

// A copy keeps what a restore keeps: files and folders with their bits and times, nothing else.
TEST_F(Folders, ACopyIsTheFolderLessWhatIsNeitherFileNorFolder) {
  const fs::path album = root_ / "Album";
  write(album / "run.sh", "#!/bin/sh\n", fs::perms::owner_all | fs::perms::group_exec);
  write(album / "deep" / "er" / "Ω.dat", std::string(300'000, 'x'), fs::perms::owner_read);
  fs::create_directories(album / "empty");
  // "deep" becomes read-only while it holds "er", so the copy has to fill its own "deep" before
  // giving it these bits.
  fs::permissions(album / "deep", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_symlink("run.sh", album / "link");
  fs::create_directory(root_ / "copy");
  const Descriptor to(::open((root_ / "copy").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  FolderArchive(album, "Album").copy_into(to.get());
  fs::remove(album / "link");
  EXPECT_EQ(folder_tree(root_ / "copy"), folder_tree(album));
  for (const fs::path& top : {album, root_ / "copy"}) {
    fs::permissions(top / "deep", fs::perms::owner_all);
  }
}

// An album of three files needs a limit of four entries: three is refused and four is enough,
// which pins the limit from both sides.
TEST_F(Folders, ARestoreRefusesMoreEntriesThanItsLimitAndThePendingFolderLeavesNothing) {
  const fs::path album = root_ / "Album";
  for (const char* name : {"a", "b", "c"}) write(album / name, name, fs::perms::owner_read);
  const std::string archive = archive_of(FolderArchive(album, "Album"));
  {
    // The inner scope ends without a publish, so the pending folder is destroyed, with whatever
    // was restored into it, before the root is counted.
    PendingFolder pending(root_);
    MemorySource source(archive);
    try {
      restore_folder_archive(source, pending.make_folder(), root_.string(), {.entries = 3});
      ADD_FAILURE() << "restored";
    } catch (const FolderArchiveError& error) {
      EXPECT_EQ(error.kind_name(), "too-many-entries");
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), {}), 1);  // the album alone

  PendingFolder pending(root_);
  MemorySource source(archive);
  restore_folder_archive(source, pending.make_folder(), root_.string(), {.entries = 4});
  const fs::path published = pending.publish("Album");
  // The original still holds the name "Album", so the published folder takes the first free number
  // and does not replace it.
  EXPECT_EQ(published, root_ / "Album (1)");
  EXPECT_EQ(folder_tree(published), folder_tree(album));
}

}  // namespace
}  // namespace hc
