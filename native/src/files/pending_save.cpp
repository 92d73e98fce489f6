#include "files/pending_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "files/descriptor.h"
#include "files/download_naming.h"
#include "harbor/container_format.h"
#include "harbor/fd_stream.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPendingPrefix = ".harbor-cipher-";
constexpr std::string_view kPendingSuffix = ".part";
// The name the writer of a pending folder gives its file inside it.
constexpr char kFolderFileName[] = "download";

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

std::string pending_name() {
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> draw;
  return std::string(kPendingPrefix) + std::to_string(draw(random)) + std::string(kPendingSuffix);
}

bool is_pending_name(std::string_view name) {
  return name.size() > kPendingPrefix.size() + kPendingSuffix.size() &&
         name.starts_with(kPendingPrefix) && name.ends_with(kPendingSuffix);
}

// Whether the file or folder open as `fd` is this user's, and no one else may read, write or
// enter it: what the file system really gave it, whatever mode it was created with.
bool is_private(int fd) {
  struct stat status = {};
  return ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// Opens `folder`, creating it when missing.
int open_folder(const fs::path& folder) {
  fs::create_directories(folder);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("cannot open the folder", folder);
  return fd;
}

// Opens `folder` as one only this user may enter, creating it 0700 (and its parents) when missing.
int open_private_folder(const fs::path& folder) {
  fs::create_directories(folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create", folder);
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) fail("cannot open the folder", folder);
  if (!is_private(dir.get())) {
    errno = EPERM;
    fail("cannot keep private", folder);
  }
  return dir.release();
}

// Whether `name` in `dir` is, itself and not through a link, the file open as `fd`.
bool names_file(int dir, const char* name, int fd) {
  struct stat named = {};
  struct stat held = {};
  return ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// The names in the open folder `dir`, but "." and ".."; none when it cannot be read.
std::vector<std::string> names_in(int dir) {
  std::vector<std::string> names;
  // The listing owns and closes its descriptor, so it gets a copy of the caller's.
  const int copy = ::dup(dir);
  DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (listing == nullptr) {
    if (copy >= 0) ::close(copy);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

// Opens the folder `name` in `dir` to remove what it holds, never following a link. A folder
// whose mode keeps its owner out (a restore's, left by an older version) is opened to them first,
// through the descriptor, so that nothing put under its name meanwhile is changed.
Descriptor open_to_empty(int dir, const char* name) {
  const Descriptor held(::openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status = {};
  if (held.get() < 0 || ::fstat(held.get(), &status) != 0) return Descriptor(-1);
  if ((status.st_mode & S_IRWXU) != S_IRWXU) {
    const std::string self = "/proc/self/fd/" + std::to_string(held.get());
    ::chmod(self.c_str(), (status.st_mode & 07777) | S_IRWXU);
  }
  return Descriptor(::openat(held.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Empties the file open as `fd`; a file that cannot be emptied is removed all the same.
bool emptied(int fd) { return ::ftruncate(fd, 0) == 0; }

// Empties the file `name` in `dir` when it is a plain file of this user's with no other name:
// another program holding it open keeps its content after its name goes (a FUSE file system
// keeps it as a ".fuse_hidden" name). A file of another name, a hard link put here, is left whole.
void empty_file_at(int dir, const char* name) {
  struct stat named = {};
  if (::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
      named.st_nlink != 1 || named.st_uid != ::geteuid()) {
    return;
  }
  const Descriptor file(
      ::openat(dir, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened = {};
  if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return;
  }
  emptied(file.get());
}

// Removes `name` in `dir`, and all it holds when it is a folder, never following a link; a file
// is emptied before it goes.
void remove_tree_at(int dir, const char* name) {
  empty_file_at(dir, name);
  if (::unlinkat(dir, name, 0) == 0 || errno != EISDIR) return;
  const Descriptor folder = open_to_empty(dir, name);
  if (folder.get() < 0) return;
  for (const std::string& entry : names_in(folder.get()))
    remove_tree_at(folder.get(), entry.c_str());
  ::unlinkat(dir, name, AT_REMOVEDIR);
}

// Calls `place` with each numbered form of the safe name for `suggested` until it takes one.
template <typename Place>
fs::path first_free(const fs::path& folder, std::string_view suggested, Place place) {
  const std::string name = plain_file_name(suggested);
  for (unsigned counter = 0;; ++counter) {
    const std::string candidate = numbered_file_name(name, counter);
    if (place(candidate)) return folder / candidate;
  }
}

// Moves `from` in `from_dir` to `to` in `to_dir` unless something is there already; false
// when it is. `shown` names the destination in a failure.
bool move_if_free(int from_dir, const char* from, int to_dir, const std::string& to,
                  const fs::path& shown) {
  if (::renameat2(from_dir, from, to_dir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) fail("cannot save as", shown);
  // A file system without an exclusive rename: an exclusive create reserves the name, and only
  // this save then replaces that empty file.
  const int reserved =
      ::openat(to_dir, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (reserved < 0) {
    if (errno == EEXIST) return false;
    fail("cannot save as", shown);
  }
  ::close(reserved);
  if (::renameat(from_dir, from, to_dir, to.c_str()) != 0) {
    const int cause = errno;
    ::unlinkat(to_dir, to.c_str(), 0);
    errno = cause;
    fail("cannot save as", shown);
  }
  return true;
}

// Copies the whole file open as `fd` to `sink`, from its start.
void copy_file(int fd, ByteSink& sink) {
  std::vector<std::uint8_t> buffer(kChunkSize);
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      throw std::system_error(errno, std::generic_category(), "cannot reread the result");
    if (got == 0) return;
    sink.write(std::span(buffer).first(static_cast<std::size_t>(got)));
    offset += got;
  }
}

// What `make` makes in the first staging folder where it can. Throws std::system_error.
template <typename Make>
auto in_staging_folder(Make make) -> decltype(make(fs::path())) {
  std::error_code last = std::make_error_code(std::errc::no_such_file_or_directory);
  for (const fs::path& folder : staging_folders()) {
    try {
      return make(folder);
    } catch (const std::system_error& error) {
      last = error.code();
    }
  }
  throw std::system_error(last, "no folder can keep the pending file private");
}

// The mode a file created now would get: 0666 less the umask.
mode_t new_file_mode() { return 0666 & ~creation_mask(); }

}  // namespace

PendingFile::PendingFile(const fs::path& folder, Naming naming, Role role, Unchecked)
    : folder_(folder),
      write_failure_("cannot write into " + folder.string()),
      publishable_(role == Role::published || role == Role::complete) {
  Descriptor dir(role == Role::staging ? open_private_folder(folder) : open_folder(folder));
  if (naming == Naming::nameless_when_possible) {
    fd_ = ::openat(dir.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      fail("cannot create a file in", folder);
    }
  }
  while (fd_ < 0) {
    const std::string name = pending_name();
    fd_ =
        ::openat(dir.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) fail("cannot create a file in", folder);
    if (fd_ < 0) continue;
    if (!publishable_) {
      ::unlinkat(dir.get(), name.c_str(), 0);
      break;
    }
    hidden_name_ = name;
    hidden_path_ = folder / name;
    // Tells a sweep that this file is still being written. A file system without locks only
    // loses that protection, which is no reason to fail the save.
    ::flock(fd_, LOCK_EX | LOCK_NB);
  }
  if (!publishable_) return;
  folder_fd_ = dir.release();
  flushing_.emplace(fd_, write_failure_.c_str());
  background_.emplace(*flushing_);
}

// Delegating, so that a failure here still runs the destructor, which removes what was made.
PendingFile::PendingFile(const fs::path& folder, Naming naming, Role role)
    : PendingFile(folder, naming, role, Unchecked{}) {
  if (role == Role::complete || is_private(fd_)) return;
  if (role == Role::staging) {
    errno = EPERM;
    fail("cannot keep a file private in", folder);
  }
  staged_ = in_staging_folder([](const fs::path& staging) {
    return std::unique_ptr<PendingFile>(
        new PendingFile(staging, Naming::nameless_when_possible, Role::staging));
  });
  // A scratch file here has no more use: the staged one takes its place. A file to publish stays
  // as the one the content is copied into then, and under its hidden name, if any, for a sweep
  // or an interrupt to find.
  if (!publishable_) ::close(std::exchange(fd_, -1));
}

PendingFile::PendingFile(const fs::path& folder, Naming naming)
    : PendingFile(folder, naming, Role::published) {}

PendingFile PendingFile::scratch(const fs::path& folder, Naming naming) {
  return PendingFile(folder, naming, Role::scratch);
}

PendingFile PendingFile::for_complete_content(const fs::path& folder) {
  return PendingFile(folder, Naming::nameless_when_possible, Role::complete);
}

PendingFile::~PendingFile() {
  // Their threads may be writing to the descriptor closed below.
  background_.reset();
  flushing_.reset();
  // Only the file this object made goes, not whatever took its name meanwhile.
  if (!hidden_name_.empty() && names_file(folder_fd_, hidden_name_.c_str(), fd_)) {
    // Emptied first: another program may hold it open (see empty_file_at).
    if (fd_ >= 0) emptied(fd_);
    ::unlinkat(folder_fd_, hidden_name_.c_str(), 0);
  }
  if (fd_ >= 0) ::close(fd_);
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

void PendingFile::write(std::span<const std::uint8_t> bytes) {
  if (staged_) {
    staged_->write(bytes);
    written_ += bytes.size();
    return;
  }
  if (background_) {
    background_->write(bytes);
  } else {
    FdSink(fd_, write_failure_.c_str()).write(bytes);
  }
  written_ += bytes.size();
}

void PendingFile::end_content() {
  if (!background_ || !flushing_) return;
  background_->finish();
  flushing_->finish();
}

bool PendingFile::link_if_free(const std::string& name) const {
  // Linking a descriptor by its /proc entry needs no privilege; without /proc, AT_EMPTY_PATH
  // does the same where it is permitted.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  int linked = ::linkat(AT_FDCWD, self.c_str(), folder_fd_, name.c_str(), AT_SYMLINK_FOLLOW);
  if (linked != 0 && errno == ENOENT) {
    linked = ::linkat(fd_, "", folder_fd_, name.c_str(), AT_EMPTY_PATH);
  }
  if (linked == 0) return true;
  if (errno == EEXIST) return false;
  fail("cannot save as", folder_ / name);
}

fs::path PendingFile::publish(std::string_view suggested) {
  if (!publishable_) {
    throw std::system_error(std::make_error_code(std::errc::operation_not_permitted),
                            "a scratch file is never published");
  }
  if (staged_) {
    // From the start, whatever a publish that failed before left.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
      fail("cannot write the file in", folder_);
    }
    FlushingSink copy(fd_, write_failure_.c_str());
    staged_->copy_to(copy);
    copy.finish();
  } else {
    end_content();
  }
  // The file is the user's once published, so it gets the mode any new file of theirs gets; a
  // file system that keeps no modes may refuse to change them.
  if (::fchmod(fd_, new_file_mode()) != 0 && is_private(fd_)) {
    fail("cannot set the mode of the file in", folder_);
  }
  if (::fsync(fd_) != 0) fail("cannot write the file in", folder_);
  if (hidden_name_.empty()) {
    return first_free(folder_, suggested,
                      [&](const std::string& name) { return link_if_free(name); });
  }
  // Another user who may write in the folder could have put something else, such as a link,
  // under the hidden name: only the file written here is published.
  if (!names_file(folder_fd_, hidden_name_.c_str(), fd_)) {
    throw std::system_error(
        std::make_error_code(std::errc::operation_canceled),
        hidden_path_.string() + " is no longer the file written, so " + "nothing was saved");
  }
  fs::path published = first_free(folder_, suggested, [&](const std::string& name) {
    return move_if_free(folder_fd_, hidden_name_.c_str(), folder_fd_, name, folder_ / name);
  });
  hidden_name_.clear();
  hidden_path_.clear();
  return published;
}

std::filesystem::path PendingFile::reading_path() const {
  return std::filesystem::path("/proc/self/fd") / std::to_string(content_fd());
}

void PendingFile::copy_to(ByteSink& sink) const { copy_file(content_fd(), sink); }

PendingFolder::PendingFolder(const fs::path& folder, bool staging)
    : folder_(folder), folder_fd_(staging ? open_private_folder(folder) : open_folder(folder)) {
  for (;;) {
    name_ = pending_name();
    if (::mkdirat(folder_fd_, name_.c_str(), 0700) == 0) break;
    if (errno != EEXIST) {
      const int cause = errno;
      ::close(folder_fd_);
      errno = cause;
      fail("cannot create a folder in", folder);
    }
  }
  private_fd_ =
      ::openat(folder_fd_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // What was opened must be the folder just made, private and this user's, and is held locked.
  // Outside a staging folder, one that is not private is staged instead by the constructor that
  // delegates here.
  const bool ours = private_fd_ >= 0 && is_private(private_fd_);
  const bool held =
      ours ? ::flock(private_fd_, LOCK_EX | LOCK_NB) == 0 : private_fd_ >= 0 && !staging;
  if (!held) {
    const int cause = ours ? errno : EPERM;
    if (private_fd_ >= 0) ::close(private_fd_);
    ::close(folder_fd_);
    errno = cause;
    fail("cannot hold the private folder", folder / name_);
  }
  file_ = folder / name_ / kFolderFileName;
}

// Delegating, so that a failure here still runs the destructor, which removes what was made.
PendingFolder::PendingFolder(const fs::path& folder) : PendingFolder(folder, false) {
  if (is_private(private_fd_)) return;
  ::close(std::exchange(private_fd_, -1));
  ::unlinkat(folder_fd_, name_.c_str(), AT_REMOVEDIR);
  name_.clear();
  staged_ = in_staging_folder([](const fs::path& staging) {
    return std::unique_ptr<PendingFolder>(new PendingFolder(staging, true));
  });
  file_ = staged_->file_;
}

int PendingFolder::make_folder() {
  if (staged_) {
    throw std::system_error(
        std::make_error_code(std::errc::operation_not_permitted),
        folder_.string() + " cannot keep files private, so no folder is restored there");
  }
  if (made_folder_fd_ >= 0) return made_folder_fd_;
  if (::mkdirat(private_fd_, kFolderFileName, 0700) != 0) fail("cannot create", file_);
  made_folder_fd_ =
      ::openat(private_fd_, kFolderFileName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (made_folder_fd_ < 0) fail("cannot open the folder", file_);
  return made_folder_fd_;
}

PendingFolder::~PendingFolder() {
  if (made_folder_fd_ >= 0) ::close(made_folder_fd_);
  if (!published_ && !name_.empty()) remove_tree_at(folder_fd_, name_.c_str());
  if (private_fd_ >= 0) ::close(private_fd_);
  ::close(folder_fd_);
}

fs::path PendingFolder::publish(std::string_view suggested) {
  const int holder = staged_ ? staged_->private_fd_ : private_fd_;
  const Descriptor file(
      ::openat(holder, kFolderFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status = {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) fail("cannot open", file_);
  const bool made_folder = made_folder_fd_ >= 0 && S_ISDIR(status.st_mode) &&
                           names_file(holder, kFolderFileName, made_folder_fd_);
  if (!S_ISREG(status.st_mode) && !made_folder) {
    errno = EINVAL;
    fail("not a regular file:", file_);
  }
  if (staged_) {
    // Complete now, so nothing unfinished is ever where others may read it.
    PendingFile copy = PendingFile::for_complete_content(folder_);
    copy_file(file.get(), copy);
    fs::path published = copy.publish(suggested);
    published_ = true;
    staged_.reset();
    return published;
  }
  // A folder's files are flushed all at once, with their file system.
  if ((made_folder ? ::syncfs(file.get()) : ::fsync(file.get())) != 0) fail("cannot write", file_);
  fs::path published = first_free(folder_, suggested, [&](const std::string& name) {
    return move_if_free(private_fd_, kFolderFileName, folder_fd_, name, folder_ / name);
  });
  published_ = true;
  remove_tree_at(folder_fd_, name_.c_str());
  return published;
}

mode_t creation_mask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:")) {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
    }
  }
  // Without /proc the umask can only be read by setting it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::vector<std::string> pending_names(const fs::path& folder) {
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return {};
  std::vector<std::string> names = names_in(dir.get());
  std::erase_if(names, [](const std::string& name) { return !is_pending_name(name); });
  return names;
}

void remove_stale_pending(const fs::path& folder) {
  remove_stale_pending(folder, pending_names(folder));
}

void remove_stale_pending(const fs::path& folder, const std::vector<std::string>& names) {
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return;
  for (const std::string& name : names) {
    if (!is_pending_name(name)) continue;
    // Non-blocking, so that a named pipe under such a name cannot hold the sweep.
    const Descriptor entry(
        ::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (entry.get() < 0 || ::flock(entry.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (names_file(dir.get(), name.c_str(), entry.get())) remove_tree_at(dir.get(), name.c_str());
  }
}

std::vector<fs::path> staging_folders() {
  // Only absolute folders: a relative one would depend on where the program was started.
  const auto absolute = [](const char* variable) -> const char* {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? value : nullptr;
  };
  std::vector<fs::path> folders;
  // In memory, gone when the user logs out.
  if (const char* runtime = absolute("XDG_RUNTIME_DIR")) {
    folders.push_back(fs::path(runtime) / "harbor-cipher");
  }
  if (const char* cache = absolute("XDG_CACHE_HOME")) {
    folders.push_back(fs::path(cache) / "harbor-cipher");
  } else if (const char* home = absolute("HOME")) {
    folders.push_back(fs::path(home) / ".cache" / "harbor-cipher");
  }
  return folders;
}

std::string readable_by_others_notice(const fs::path& folder) {
  return folder.string() +
         " cannot keep files private: the result waits in a private folder until it is "
         "complete, and the saved file will be readable by other users there.";
}

}  // namespace hc
