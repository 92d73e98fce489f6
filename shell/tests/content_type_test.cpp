/*
 * Checks how content_type_for picks a type from a path and the content's first bytes. Recognized
 * leading bytes win over the extension, except for SVG; the extension decides next, and text/html
 * is the answer when neither is known.
 */
#include "core/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

using namespace std::string_literals;

// `content` is a std::string so that it can hold zero bytes; literals with embedded zeros need the
// "s" suffix, or they would end at the first one.
struct Case {
  std::string path;
  std::string content;
  std::string expected;
};

TEST(ContentType, LeadingBytesThenExtension) {
  // "<!doctype htmlx>" and "<html" fail the HTML rule because no ">" or space follows the marker,
  // so ".txt" decides. The WAVE sample shares "RIFF" with WebP but differs at byte 8, and also
  // falls through to its extension. "SCRIPT.JS" ends as text/html since the table holds lower-case
  // extensions, and "archive.tar.gz" because "gz" is not matched.
  const Case cases[] = {
      // The HTML rule: after whitespace, a marker in any case followed by ">" or a space.
      {"index.html", "<!doctype html>\n<html lang=\"es\">", "text/html"},
      {"assets/missing.js", "<!DOCTYPE html><html>", "text/html"},
      {"page", " \t\r\n\f<HTML>", "text/html"},
      {"notes.txt", "<head >", "text/html"},
      {"notes.txt", "<!doctype htmlx>", "text/plain"},
      {"notes.txt", "<html", "text/plain"},
      {"notes.txt", "<body>", "text/plain"},
      {"notes.txt", "x <html>", "text/plain"},
      // Well-known signatures.
      {"icon", "\x89PNG\r\n\x1A\n...."s, "image/png"},
      {"photo", "\xFF\xD8\xFF\xE0"s, "image/jpeg"},
      {"anim", "GIF89a...", "image/gif"},
      {"picture", "RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
      {"sound.txt", "RIFF\x10\0\0\0WAVEfmt "s, "text/plain"},
      {"doc", "%PDF-1.7", "application/pdf"},
      {"archive", "PK\x03\x04", "application/zip"},
      {"assets/font-abc.bin", "wOF2\0\1\0\0"s, "font/woff2"},
      {"assets/font-abc.bin", "wOFF\0\1\0\0"s, "font/woff"},
      // SVG skips the byte check.
      {"logo.svg", "<html>", "image/svg+xml"},
      // The extension table, matched exactly.
      {"assets/index-tj27s7eE.js", "const a = 1;", "text/javascript"},
      {"module.mjs", "export {}", "text/javascript"},
      {"assets/index-WPfJsQh_.css", ":root{}", "text/css"},
      {"theme.less", "", "text/css"},
      {"data.json", "{}", "application/json"},
      {"data.jsonld", "{}", "application/ld+json"},
      {"table.csv", "a,b", "text/csv"},
      {"favicon.ico", "\0\0\1\0"s, "image/vnd.microsoft.icon"},
      {"clip.mp4", "", "video/mp4"},
      {"blob.bin", "", "application/octet-stream"},
      {"letter.rtf", "{\\rtf1", "application/rtf"},
      {"readme.txt", "hello", "text/plain"},
      {"assets/font.woff2", "", "font/woff2"},
      {"assets/font.woff", "", "font/woff"},
      {"SCRIPT.JS", "const a = 1;", "text/html"},
      {"privacy", "plain words", "text/html"},
      {"folder.d/file", "", "text/html"},
      {"archive.tar.gz", "", "text/html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(content_type_for(c.path, c.content), c.expected) << c.path << " / " << c.content;
  }
}

}  // namespace
}  // namespace hc
