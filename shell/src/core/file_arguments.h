#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "files/descriptor.h"

namespace hc {

// Why a file or folder given to the window is not offered to the page.
enum class FileRefusal {
  not_local,    // a URI of another machine (a file: URI with a host), or of no file at all
  system,       // under /proc, /dev or /sys: the system's, and there even the window's own memory
  unreachable,  // names nothing that can be reached; the reason says why
  not_a_file,   // a device, a pipe, a socket: neither a regular file nor a folder
  too_many,     // past the most items offered at once
};

struct Refused {
  FileRefusal kind;
  std::string reason;  // for standard error
};

// The refusal of this kind, with its reason; an unreachable file's names no cause.
Refused refusal(FileRefusal kind);

// A file or folder given to the window, opened once (O_PATH) where its path named it at that
// moment, links followed as the person who gave the path meant them: the window pins that very
// file or folder, whatever the path names by then.
struct GivenFile {
  Descriptor held;
  std::string path;  // where it was when it was opened, every link resolved
};

// The local, real file that `given` names, by path or by file: URI (with no host, or
// "localhost"), opened in this process, so that what it names is the same in a window it is
// handed to ("/proc/self/..." is never the window's own). Refused when it is another machine's,
// lies under /proc, /dev or /sys before or after resolving, cannot be reached, or is neither a
// regular file nor a folder.
std::variant<GivenFile, Refused> open_local_file(const std::string& given);

// The file that `held` holds, which another process opened (a later start of the program),
// checked as open_local_file checks what it opens.
std::variant<GivenFile, Refused> given_file(Descriptor held);

// What the command line gives the window: the arguments that are local files or folders,
// opened, in order, up to kMostOfferedItems; and every other argument with why it is not
// offered. Arguments are files alone, as the desktop passes them.
struct FileArguments {
  std::vector<GivenFile> files;
  std::vector<std::pair<std::string, Refused>> refused;
};
FileArguments read_file_arguments(std::span<const std::string> arguments);

// The line standard error gets for `given`: "<program>: <given>: <reason>".
std::string refusal_line(std::string_view program, std::string_view given, const Refused& refused);

}  // namespace hc
