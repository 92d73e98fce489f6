#pragma once

#include <string>
#include <string_view>

namespace hc {

// The page's suggested name made safe to use as one file name in the download folder, since a
// restored file's name comes from a container anyone can write: it names no other folder, hides
// nothing and spoofs nothing. Ill-formed UTF-8 becomes U+FFFD; "/" and every character that
// shows_as_nothing becomes "_"; leading dots go, and a leading "-" or "~" becomes "_"; what is
// left empty becomes "download"; the name is shortened to what the file system accepts.
std::string plain_file_name(std::string_view suggested);

// Whether `c` shows as nothing, or changes how what follows reads: a control, a format character
// (the bidirectional controls among them), a line or paragraph separator, or any other
// default-ignorable code point (invisible_characters.h).
bool shows_as_nothing(char32_t c);

// Whether `part` is well-formed UTF-8 with none of the characters plain_file_name replaces: a
// name part that shows as what it is, so a folder restored from an archive may keep it as it is.
bool keeps_its_characters(std::string_view part);

// `name` itself for counter 0; otherwise the part before the first "." (the stem), " (counter)",
// and the rest from that dot on: "report.pdf.hcipher" -> "report (1).pdf.hcipher". A result over
// 255 bytes keeps its extensions (the short dotted parts at the end, such as ".pdf.hcipher") and
// the number, and loses characters from the end of what comes before them; at least one
// character of the name before its extensions remains.
std::string numbered_file_name(std::string_view name, unsigned counter);

}  // namespace hc
