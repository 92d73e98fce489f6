#include "core/file_arguments.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/native/file_offer.h"
#include "core/url_path_decoding.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

Refused unreachable(const std::error_code& error) {
  return {FileRefusal::unreachable, error.message()};
}

// URI schemes and host names are the same in either case.
bool same_without_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool starts_without_case(std::string_view text, std::string_view prefix) {
  return same_without_case(text.substr(0, prefix.size()), prefix);
}

// Whether `text` starts as a URI with an authority does, "<scheme>://".
bool has_uri_scheme(std::string_view text) {
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0 ||
      std::isalpha(static_cast<unsigned char>(text.front())) == 0) {
    return false;
  }
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
  });
}

// The path of a file: URI on this machine ("file:///p", "file://localhost/p", "file:/p"),
// percent escapes decoded; nothing for another machine's or one without an absolute path.
std::optional<std::string> local_uri_path(std::string_view uri) {
  std::string_view rest = uri.substr(std::string_view("file:").size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = std::min(rest.find('/'), rest.size());
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !same_without_case(host, "localhost")) {
      return std::nullopt;
    }
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return std::nullopt;
  return percent_decode(rest);
}

// Whether the absolute `path` lies in /proc, /dev or /sys, is one of them, or is the root that
// holds them (a folder offered is listed whole).
bool is_system_path(const fs::path& path) {
  const fs::path below_root = path.lexically_normal().relative_path();
  if (below_root.empty()) return true;
  const fs::path top = *below_root.begin();
  return top == "proc" || top == "dev" || top == "sys";
}

}  // namespace

Refused refusal(FileRefusal kind) {
  switch (kind) {
    case FileRefusal::not_local:
      return {kind, "not a file on this machine"};
    case FileRefusal::system:
      return {kind, "under /proc, /dev or /sys, which are not offered"};
    case FileRefusal::unreachable:
      break;
    case FileRefusal::not_a_file:
      return {kind, "neither a regular file nor a folder"};
    case FileRefusal::too_many:
      return {kind, "only the first " + std::to_string(kMostOfferedItems) +
                        " files and folders given at once are opened"};
  }
  return {kind, std::make_error_code(std::errc::no_such_file_or_directory).message()};
}

std::variant<GivenFile, Refused> open_local_file(const std::string& given) {
  std::string path = given;
  if (starts_without_case(given, "file:")) {
    std::optional<std::string> decoded = local_uri_path(given);
    if (!decoded) return refusal(FileRefusal::not_local);
    path = std::move(*decoded);
  } else if (has_uri_scheme(given)) {
    return refusal(FileRefusal::not_local);
  }
  // An escaped NUL would end the path early in every call that takes it.
  if (path.find('\0') != std::string::npos) {
    return unreachable(std::make_error_code(std::errc::invalid_argument));
  }
  if (path.empty()) return refusal(FileRefusal::unreachable);
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return unreachable(error);
  if (is_system_path(absolute)) return refusal(FileRefusal::system);
  // The one resolution of the path: an O_PATH descriptor opens nothing for reading, so neither
  // a FIFO nor a device notices it.
  Descriptor held(::open(absolute.c_str(), O_PATH | O_CLOEXEC));
  if (held.get() < 0) return unreachable(std::error_code(errno, std::generic_category()));
  return given_file(std::move(held));
}

std::variant<GivenFile, Refused> given_file(Descriptor held) {
  std::error_code error;
  // Where the file is, read off the descriptor rather than resolved again.
  const fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(held.get()), error);
  if (error) return unreachable(error);
  struct stat status = {};
  if (::fstat(held.get(), &status) != 0) {
    return unreachable(std::error_code(errno, std::generic_category()));
  }
  // A pipe or a socket has no path, only a description such as "pipe:[1234]".
  if (!real.is_absolute()) return refusal(FileRefusal::not_a_file);
  if (is_system_path(real)) return refusal(FileRefusal::system);
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return refusal(FileRefusal::not_a_file);
  }
  // Removed since it was opened: its path names nothing any more.
  if (status.st_nlink == 0) return refusal(FileRefusal::unreachable);
  return GivenFile{std::move(held), real.string()};
}

FileArguments read_file_arguments(std::span<const std::string> arguments) {
  FileArguments read;
  for (const std::string& argument : arguments) {
    if (read.files.size() == kMostOfferedItems) {
      read.refused.emplace_back(argument, refusal(FileRefusal::too_many));
      continue;
    }
    std::variant<GivenFile, Refused> local = open_local_file(argument);
    if (auto* file = std::get_if<GivenFile>(&local)) {
      read.files.push_back(std::move(*file));
    } else {
      read.refused.emplace_back(argument, std::get<Refused>(std::move(local)));
    }
  }
  return read;
}

std::string refusal_line(std::string_view program, std::string_view given, const Refused& refused) {
  std::string line(program);
  line.append(": ").append(given).append(": ").append(refused.reason);
  return line;
}

}  // namespace hc
