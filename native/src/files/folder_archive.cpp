#include "files/folder_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "files/descriptor.h"
#include "files/download_naming.h"
#include "files/pending_save.h"
#include "harbor/container_format.h"
#include "harbor/fd_stream.h"

namespace hc {
namespace {

namespace fs = std::filesystem;
using Kind = FolderArchiveError::Kind;

struct FailureText {
  Kind kind;
  std::string_view name;
  std::string_view before;  // the entry goes between these two
  std::string_view after;
};

// Every folder failure's kind and message, written once.
constexpr std::array kFailureTexts{
    FailureText{Kind::unreadable, "unreadable-entry", "",
                " cannot be read, so the folder was not sealed"},
    FailureText{Kind::changed, "changed-entry", "",
                " changed while it was read, so the folder was not sealed."},
    FailureText{Kind::refused_entry, "refused-entry", "The folder's archive holds ",
                ", which a restored folder may not hold, so nothing was restored"},
    FailureText{Kind::damaged_archive, "damaged-archive", "The folder's archive is damaged",
                ", so nothing was restored"},
    FailureText{Kind::too_many_entries, "too-many-entries", "The folder's archive holds more than ",
                " entries, so nothing was restored."},
};

const FailureText& text_of(Kind kind) {
  return *std::ranges::find(kFailureTexts, kind, &FailureText::kind);
}

std::string failure_message(Kind kind, std::string_view entry, std::string_view detail) {
  const FailureText& text = text_of(kind);
  std::string message = std::string(text.before) + std::string(entry) + std::string(text.after);
  if (!detail.empty()) message += ": " + std::string(detail);
  if (message.back() != '.') message += '.';
  return message;
}

[[noreturn]] void fail(Kind kind, std::string_view entry, std::string_view detail = {}) {
  throw FolderArchiveError(kind, entry, detail);
}

// An archive handle of libarchive's, freed when it goes.
struct ArchiveFree {
  void operator()(archive* handle) const { archive_free(handle); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;
using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

// A callback's exception cannot cross libarchive's C code: it is kept here and thrown again once
// libarchive has returned its failure.
struct Callback {
  std::exception_ptr thrown;
  void rethrow() const {
    if (thrown) std::rethrow_exception(thrown);
  }
};

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool unchanged(const struct stat& a, const struct stat& b) {
  return same_file(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// libarchive reads and writes names in the thread's locale: UTF-8 while this lives, so that
// names go into the pax headers as the UTF-8 that tar reads in any locale (one that is not UTF-8
// goes as its bytes), whatever locale the program runs in.
class Utf8Names {
 public:
  Utf8Names() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    if (utf8_ != nullptr) previous_ = ::uselocale(utf8_);
  }
  ~Utf8Names() {
    if (utf8_ == nullptr) return;
    ::uselocale(previous_);
    ::freelocale(utf8_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t utf8_;
  locale_t previous_ = nullptr;
};

// Reads the file `name` in the folder open as `folder` into `take`, piece by piece, once it is
// seen to be the very file listed as `listed` (opened then, with `opened` called), not whatever a
// link put in its place meanwhile; and checks it unchanged at its end. Throws FolderArchiveError
// (unreadable or changed) naming it as `shown`.
void read_listed_file(int folder, const std::string& name, const struct stat& listed,
                      const std::string& shown, std::vector<std::uint8_t>& buffer,
                      const std::function<void()>& opened,
                      const std::function<void(std::span<const std::uint8_t>)>& take) {
  const Descriptor file(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat before = {};
  if (file.get() < 0 || ::fstat(file.get(), &before) != 0) {
    fail(Kind::unreadable, shown, std::strerror(errno));
  }
  if (!unchanged(before, listed)) fail(Kind::changed, shown);
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  opened();
  FdSource source(file.get());
  std::uint64_t read = 0;
  for (;;) {
    std::size_t got = 0;
    // Only the reading is this file's failure; what `take` throws is the writing's, and names it.
    try {
      got = read_fully(source, buffer);
    } catch (const std::system_error& error) {
      fail(Kind::unreadable, shown, error.code().message());
    }
    if (got == 0) break;
    read += got;
    if (read > static_cast<std::uint64_t>(listed.st_size)) fail(Kind::changed, shown);
    take(std::span(buffer).first(got));
  }
  struct stat after = {};
  if (::fstat(file.get(), &after) != 0 || !unchanged(after, listed) ||
      read != static_cast<std::uint64_t>(listed.st_size)) {
    fail(Kind::changed, shown);
  }
}

// Opens the folder `name` in the folder open as `parent`, by that name alone and following no
// link, once it is seen to be the very folder listed as `listed`: a link or another folder put
// in its place fails it, named as `shown`.
Descriptor open_listed_folder(int parent, const std::string& name, const struct stat& listed,
                              const std::string& shown) {
  Descriptor folder(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status = {};
  if (folder.get() < 0) {
    // A link or a file where the folder was listed.
    if (errno == ELOOP || errno == ENOTDIR) fail(Kind::changed, shown);
    fail(Kind::unreadable, shown, std::strerror(errno));
  }
  if (::fstat(folder.get(), &status) != 0) fail(Kind::unreadable, shown, std::strerror(errno));
  if (!same_file(status, listed)) fail(Kind::changed, shown);
  return folder;
}

// The last part of an entry's path, and how many parts it has.
std::string last_part(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::size_t depth_of(const std::string& path) {
  return path.empty() ? 0 : 1 + static_cast<std::size_t>(std::ranges::count(path, '/'));
}

constexpr std::uint64_t kBlock = 512;

std::uint64_t whole_blocks(std::uint64_t bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; }

}  // namespace

FolderArchiveError::FolderArchiveError(Kind kind, std::string_view entry, std::string_view detail)
    : std::runtime_error(failure_message(kind, entry, detail)), kind_(kind) {}

std::string_view FolderArchiveError::kind_name() const { return text_of(kind_).name; }

std::string left_out_notice(std::string_view entry) {
  return "Left out " + std::string(entry) + ": only files and folders are sealed.";
}

ContainerMetadata folder_container_metadata(std::string_view folder_name) {
  return {std::string(folder_name) + ".tar", "application/x-tar",
          std::string(kFolderArchiveMarker)};
}

std::string restored_folder_name(const StoredMetadata& metadata) {
  std::string name = metadata.name.value_or("");
  if (name.ends_with(".tar") && name.size() > 4) name.resize(name.size() - 4);
  return name;
}

// Sealing.

FolderArchive::FolderArchive(const fs::path& folder, std::string name)
    : root_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), name_(std::move(name)) {
  list_root();
}

FolderArchive::FolderArchive(int folder_fd, std::string name)
    : root_(::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0)), name_(std::move(name)) {
  list_root();
}

void FolderArchive::list_root() {
  struct stat status = {};
  if (root_.get() < 0 || ::fstat(root_.get(), &status) != 0) {
    fail(Kind::unreadable, name_, std::strerror(errno));
  }
  list(root_.get(), {}, status);
}

void FolderArchive::list(int folder, const fs::path& relative, const struct stat& status) {
  const std::string shown = relative.empty() ? name_ : name_ + "/" + relative.string();
  entries_.push_back({relative.string(), status});
  // The listing owns and closes its descriptor, so it gets a copy.
  const int copy = ::dup(folder);
  DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (listing == nullptr) {
    if (copy >= 0) ::close(copy);
    fail(Kind::unreadable, shown, std::strerror(errno));
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* item = ::readdir(listing)) {
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int cause = errno;
  ::closedir(listing);
  if (cause != 0) fail(Kind::unreadable, shown, std::strerror(cause));
  // Sorted, so that the same folder always makes the same archive.
  std::ranges::sort(names);
  for (const std::string& name : names) {
    const fs::path path = relative / name;
    const std::string entry_shown = name_ + "/" + path.string();
    struct stat entry = {};
    if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      fail(Kind::unreadable, entry_shown, std::strerror(errno));
    }
    if (S_ISDIR(entry.st_mode)) {
      // Held while what it holds is listed: a swap of it, or of anything above it, is not seen.
      const Descriptor sub = open_listed_folder(folder, name, entry, entry_shown);
      list(sub.get(), path, entry);
    } else if (S_ISREG(entry.st_mode)) {
      entries_.push_back({path.string(), entry});
    } else {
      left_out_.push_back(entry_shown);
    }
  }
}

void FolderArchive::walk(
    const std::function<void(const Entry&, int folder, const std::string& name)>& visit) const {
  // The folders from the top down to the one that holds the entry at hand: entries come with
  // each folder before what it holds.
  std::vector<Descriptor> chain;
  chain.emplace_back(::fcntl(root_.get(), F_DUPFD_CLOEXEC, 0));
  if (chain.back().get() < 0) fail(Kind::unreadable, name_, std::strerror(errno));
  for (const Entry& entry : entries_) {
    if (entry.path.empty()) continue;
    while (chain.size() > depth_of(entry.path)) chain.pop_back();
    const std::string name = last_part(entry.path);
    visit(entry, chain.back().get(), name);
    if (S_ISDIR(entry.status.st_mode)) {
      chain.push_back(
          open_listed_folder(chain.back().get(), name, entry.status, name_ + "/" + entry.path));
    }
  }
}

std::uint64_t FolderArchive::size_bound() const {
  // Each entry: its header, an extended header for a long or non-ASCII name or a large size
  // (a block of records and the name again), and its data in whole blocks; then the end blocks.
  std::uint64_t bound = 2 * kBlock;
  for (const Entry& entry : entries_) {
    bound += 3 * kBlock + whole_blocks(name_.size() + 1 + entry.path.size()) +
             whole_blocks(static_cast<std::uint64_t>(entry.status.st_size));
  }
  return bound;
}

std::uint64_t FolderArchive::files_size() const {
  std::uint64_t size = 0;
  for (const Entry& entry : entries_) {
    if (S_ISREG(entry.status.st_mode)) size += static_cast<std::uint64_t>(entry.status.st_size);
  }
  return size;
}

void FolderArchive::write_to(ByteSink& sink,
                             const std::function<void(std::size_t)>& file_bytes_read) const {
  const Utf8Names names;
  Callback callback;
  struct Context {
    ByteSink& sink;
    Callback& callback;
  } context{sink, callback};
  const auto write = [](archive*, void* data, const void* buffer, size_t length) -> la_ssize_t {
    auto& [out, call] = *static_cast<Context*>(data);
    try {
      out.write(std::span(static_cast<const std::uint8_t*>(buffer), length));
      return static_cast<la_ssize_t>(length);
    } catch (...) {
      call.thrown = std::current_exception();
      return -1;
    }
  };
  const ArchivePtr writer(archive_write_new());
  // Unblocked: the data goes straight to the sealing, which gathers it into whole pieces,
  // rather than being copied into tar's records first.
  if (archive_write_set_format_pax_restricted(writer.get()) != ARCHIVE_OK ||
      archive_write_set_bytes_per_block(writer.get(), 0) != ARCHIVE_OK ||
      archive_write_open2(writer.get(), &context, nullptr, write, nullptr, nullptr) != ARCHIVE_OK) {
    throw std::runtime_error(archive_error_string(writer.get()));
  }
  const auto check = [&](int status, const std::string& shown) {
    if (status >= ARCHIVE_WARN) return;
    callback.rethrow();
    fail(Kind::unreadable, shown, archive_error_string(writer.get()));
  };
  std::vector<std::uint8_t> buffer(kChunkSize);
  const auto header_of = [&](const Entry& entry, const std::string& path) {
    const bool is_folder = S_ISDIR(entry.status.st_mode);
    EntryPtr header(archive_entry_new(), archive_entry_free);
    archive_entry_copy_pathname(header.get(), path.c_str());
    archive_entry_set_filetype(header.get(), is_folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(header.get(), entry.status.st_mode & 0777);
    archive_entry_set_mtime(header.get(), entry.status.st_mtim.tv_sec,
                            entry.status.st_mtim.tv_nsec);
    archive_entry_set_size(header.get(), is_folder ? 0 : entry.status.st_size);
    return header;
  };
  // The folder itself first, then what it holds.
  check(archive_write_header(writer.get(), header_of(entries_.front(), name_ + "/").get()), name_);
  walk([&](const Entry& entry, int folder, const std::string& name) {
    const std::string shown = name_ + "/" + entry.path;
    if (S_ISDIR(entry.status.st_mode)) {
      check(archive_write_header(writer.get(), header_of(entry, shown + "/").get()), shown);
      return;
    }
    const EntryPtr header = header_of(entry, shown);
    read_listed_file(
        folder, name, entry.status, shown, buffer,
        [&] { check(archive_write_header(writer.get(), header.get()), shown); },
        [&](std::span<const std::uint8_t> piece) {
          if (file_bytes_read) file_bytes_read(piece.size());
          const la_ssize_t put = archive_write_data(writer.get(), piece.data(), piece.size());
          if (put < 0) check(ARCHIVE_FATAL, shown);
        });
  });
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    callback.rethrow();
    throw std::runtime_error(archive_error_string(writer.get()));
  }
}

void FolderArchive::copy_into(int folder_fd) const {
  std::vector<std::uint8_t> buffer(kChunkSize);
  const auto made = [&](const std::string& path, const char* what) {
    throw std::system_error(errno, std::generic_category(),
                            std::string(what) + " " + name_ + "/" + path);
  };
  // Listed parents first, so each folder is there before what it holds.
  walk([&](const Entry& entry, int folder, const std::string& name) {
    const std::string shown = name_ + "/" + entry.path;
    if (S_ISDIR(entry.status.st_mode)) {
      if (::mkdirat(folder_fd, entry.path.c_str(), 0700) != 0) made(entry.path, "cannot create");
      return;
    }
    const Descriptor out(::openat(folder_fd, entry.path.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0) made(entry.path, "cannot create");
    FdSink sink(out.get());
    read_listed_file(
        folder, name, entry.status, shown, buffer, [] {},
        [&](std::span<const std::uint8_t> piece) { sink.write(piece); });
    ::fchmod(out.get(), entry.status.st_mode & 0777);
    const std::array times{timespec{0, UTIME_OMIT}, entry.status.st_mtim};
    ::futimens(out.get(), times.data());
  });
  // Folders last, the deepest first: one without write permission could not have been filled.
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (!S_ISDIR(entry->status.st_mode)) continue;
    const Descriptor folder(entry->path.empty()
                                ? ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0)
                                : ::openat(folder_fd, entry->path.c_str(),
                                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) made(entry->path, "cannot open");
    ::fchmod(folder.get(), entry->status.st_mode & 0777);
    const std::array times{timespec{0, UTIME_OMIT}, entry->status.st_mtim};
    ::futimens(folder.get(), times.data());
  }
}

// Restoring.

namespace {

// The longest path a restored entry may have, and the longest name part.
constexpr std::size_t kMostPathBytes = PATH_MAX - 1;
constexpr std::size_t kMostNameBytes = NAME_MAX;

// A folder made by the restore, whose mode and time are set once everything in it is written
// (a folder without write permission could not be filled).
struct MadeFolder {
  std::string path;  // relative to the restored folder; empty for the folder itself
  mode_t mode;
  timespec mtime;
  bool from_entry;
};

class Restore {
 public:
  Restore(int root, std::string shown_folder, const RestoreLimits& limits)
      : root_(root),
        shown_folder_(std::move(shown_folder)),
        limits_(limits),
        kept_bits_(0777 & ~creation_mask()) {
    remember({"", 0777, {}, false});
  }

  Callback callback;

  [[noreturn]] void throw_damaged(archive* reader) const {
    callback.rethrow();
    const char* why = archive_error_string(reader);
    fail(Kind::damaged_archive, {}, why != nullptr ? why : "");
  }

  void entry(archive* reader, archive_entry* header) {
    if (++count_ > limits_.entries) fail(Kind::too_many_entries, std::to_string(limits_.entries));
    const char* utf8 = archive_entry_pathname_utf8(header);
    const char* raw = utf8 != nullptr ? utf8 : archive_entry_pathname(header);
    const std::string path = raw != nullptr ? raw : "";
    const std::string shown = "\"" + path + "\"";
    const std::vector<std::string> parts = split(path, shown);
    if (archive_entry_hardlink(header) != nullptr)
      fail(Kind::refused_entry, "a hard link " + shown);
    const mode_t type = archive_entry_filetype(header);
    if (type == AE_IFLNK) fail(Kind::refused_entry, "a symbolic link " + shown);
    if (type != AE_IFREG && type != AE_IFDIR) fail(Kind::refused_entry, "a special file " + shown);
    const mode_t mode = archive_entry_perm(header) & kept_bits_;
    const timespec mtime{archive_entry_mtime(header),
                         static_cast<long>(archive_entry_mtime_nsec(header))};
    const std::string relative = join(parts, 1, parts.size());
    if (type == AE_IFDIR) {
      folder(parts, relative, mode, mtime, shown);
    } else {
      if (parts.size() < 2) fail(Kind::refused_entry, "a file in place of the folder " + shown);
      file(reader, header, parts, mode, mtime, shown);
    }
  }

  // Gives each folder made its mode and time, the deepest first.
  void finish() {
    for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
      const Descriptor folder(made->path.empty()
                                  ? ::dup(root_)
                                  : ::openat(root_, made->path.c_str(),
                                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (folder.get() < 0) fail(Kind::damaged_archive, {}, std::strerror(errno));
      ::fchmod(folder.get(), made->mode & kept_bits_);
      if (made->from_entry) {
        const std::array times{timespec{0, UTIME_OMIT}, made->mtime};
        ::futimens(folder.get(), times.data());
      }
    }
  }

 private:
  static std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string joined;
    for (std::size_t i = from; i < to; ++i) joined += (joined.empty() ? "" : "/") + parts[i];
    return joined;
  }

  // The path's parts without empty and "." ones; the first must be the archive's one top folder.
  std::vector<std::string> split(const std::string& path, const std::string& shown) {
    if (path.empty()) fail(Kind::refused_entry, "an entry without a name");
    if (path.front() == '/') fail(Kind::refused_entry, "an absolute path " + shown);
    if (path.size() > kMostPathBytes) fail(Kind::refused_entry, "too long a path " + shown);
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
      const std::size_t end = std::min(path.find('/', at), path.size());
      const std::string part = path.substr(at, end - at);
      at = end + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") fail(Kind::refused_entry, "a path out of the folder " + shown);
      if (part.size() > kMostNameBytes) fail(Kind::refused_entry, "too long a name " + shown);
      if (!keeps_its_characters(part)) {
        fail(Kind::refused_entry, "a name with control or invisible characters " + shown);
      }
      parts.push_back(part);
    }
    if (parts.empty()) fail(Kind::refused_entry, "an entry without a name " + shown);
    if (top_.empty()) top_ = parts.front();
    if (parts.front() != top_) fail(Kind::refused_entry, "a second top folder " + shown);
    return parts;
  }

  // Opens the folder that holds the entry, making the folders on the way that are not there yet.
  int open_parent(const std::vector<std::string>& parts, const std::string& shown) {
    int at = ::dup(root_);
    std::string relative;
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
      const Descriptor here(at);
      relative += (relative.empty() ? "" : "/") + parts[i];
      if (::mkdirat(here.get(), parts[i].c_str(), 0700) == 0) {
        remember({relative, 0777, {}, false});
      } else if (errno != EEXIST) {
        fail(Kind::refused_entry, shown, std::strerror(errno));
      }
      at = ::openat(here.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (at < 0) fail(Kind::refused_entry, "a file where a folder is " + shown);
    }
    return at;
  }

  void folder(const std::vector<std::string>& parts, const std::string& relative, mode_t mode,
              timespec mtime, const std::string& shown) {
    const auto earlier = made_index_.find(relative);
    if (earlier != made_index_.end() && made_[earlier->second].from_entry) {
      fail(Kind::refused_entry, "the same folder twice " + shown);
    }
    if (parts.size() == 1) {
      made_.front() = {"", mode, mtime, true};
      return;
    }
    const Descriptor parent(open_parent(parts, shown));
    if (::mkdirat(parent.get(), parts.back().c_str(), 0700) == 0) {
      remember({relative, mode, mtime, true});
      return;
    }
    struct stat status = {};
    if (errno != EEXIST ||
        ::fstatat(parent.get(), parts.back().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode)) {
      fail(Kind::refused_entry, "a folder where a file is " + shown);
    }
    // Made on the way to an earlier entry: it takes this entry's mode and time.
    if (earlier == made_index_.end())
      fail(Kind::refused_entry, "a folder where a file is " + shown);
    made_[earlier->second] = {relative, mode, mtime, true};
  }

  void file(archive* reader, archive_entry* header, const std::vector<std::string>& parts,
            mode_t mode, timespec mtime, const std::string& shown) {
    const Descriptor parent(open_parent(parts, shown));
    const Descriptor out(::openat(parent.get(), parts.back().c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0) {
      fail(Kind::refused_entry,
           (errno == EEXIST ? "the same name twice " : "an entry that cannot be made ") + shown);
    }
    const std::string failure = "cannot write " + shown + " in " + shown_folder_;
    FdSink sink(out.get(), failure.c_str());
    // Taken as the archive holds it, block by block: a block that starts elsewhere than where the
    // last one ended, or an end short of the file's size, is a hole of a sparse file, which
    // libarchive would otherwise write out as zeros, whatever the entry claimed: a few bytes of
    // archive could fill the disk before the container's tag is checked.
    la_int64_t written = 0;
    for (;;) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      const int status = archive_read_data_block(reader, &block, &size, &offset);
      if (status == ARCHIVE_EOF) break;
      if (status < ARCHIVE_WARN) throw_damaged(reader);
      if (offset != written) fail(Kind::refused_entry, "a sparse file " + shown);
      sink.write(std::span(static_cast<const std::uint8_t*>(block), size));
      written += static_cast<la_int64_t>(size);
    }
    if (written != archive_entry_size(header)) fail(Kind::refused_entry, "a sparse file " + shown);
    ::fchmod(out.get(), mode);
    const std::array times{timespec{0, UTIME_OMIT}, mtime};
    ::futimens(out.get(), times.data());
  }

 private:
  void remember(const MadeFolder& made) {
    made_index_.emplace(made.path, made_.size());
    made_.push_back(made);
  }

  int root_;
  std::string shown_folder_;
  RestoreLimits limits_;
  mode_t kept_bits_;
  std::uint64_t count_ = 0;
  std::string top_;
  std::vector<MadeFolder> made_;
  std::unordered_map<std::string, std::size_t> made_index_;
};

}  // namespace

void restore_folder_archive(ByteSource& archive_source, int folder_fd,
                            const std::string& shown_folder, const RestoreLimits& limits) {
  const Utf8Names names;
  Restore restore(folder_fd, shown_folder, limits);
  struct Context {
    ByteSource& source;
    Callback& callback;
    std::vector<std::uint8_t> buffer;
  } context{archive_source, restore.callback, std::vector<std::uint8_t>(kChunkSize)};
  const auto read = [](archive*, void* data, const void** buffer) -> la_ssize_t {
    auto& [source, call, bytes] = *static_cast<Context*>(data);
    try {
      *buffer = bytes.data();
      return static_cast<la_ssize_t>(source.read(bytes));
    } catch (...) {
      call.thrown = std::current_exception();
      return -1;
    }
  };
  const ArchivePtr reader(archive_read_new());
  // Only plain tar: no compression, no other format to parse.
  if (archive_read_support_format_tar(reader.get()) != ARCHIVE_OK ||
      archive_read_open(reader.get(), &context, nullptr, read, nullptr) != ARCHIVE_OK) {
    restore.throw_damaged(reader.get());
  }
  archive_entry* header = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &header);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) restore.throw_damaged(reader.get());
    restore.entry(reader.get(), header);
  }
  // What follows the archive's end is read too, so that the tag around it is checked before any
  // folder takes a mode that could keep its owner from removing what a failure leaves.
  std::vector<std::uint8_t>& rest = context.buffer;
  while (archive_source.read(rest) != 0) {
  }
  restore.finish();
}

}  // namespace hc
