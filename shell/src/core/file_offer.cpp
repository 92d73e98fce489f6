/*
 * Builds the JSON texts that tell the page about drags and files. For a file, the type is guessed
 * from the name alone, while the module follows from the first bytes; no state is kept between
 * calls.
 */
#include "core/file_offer.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "cli/content_type_guess.h"
#include "harbor/container_format.h"
#include "harbor/utf8.h"

namespace hc {
namespace {

bool starts_with_signature(const std::string& path) {
  std::string head(kSignature.size(), '\0');
  std::ifstream file(path, std::ios::binary);
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the signature, or one that does not open, gives a smaller count and so is
  // no container.
  return file.gcount() == static_cast<std::streamsize>(head.size()) && head == kSignature;
}

}  // namespace

// The page shows the name, so bytes that are no UTF-8 become replacement characters.
std::string offered_name(const std::string& path) {
  return utf8_with_replacement(std::filesystem::path(path).filename().string());
}

std::string offered_type(const std::string& path) { return guess_content_type(offered_name(path)); }

std::string drop_enter_event() { return nlohmann::json{{"event", "drop-enter"}}.dump(); }

std::string drop_leave_event() { return nlohmann::json{{"event", "drop-leave"}}.dump(); }

std::optional<std::string> file_event(const std::string& path, std::string_view handle,
                                      FileArrival arrival) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // The error_code overloads report failure here instead of throwing; the trial open catches a
  // file that can be sized but not read.
  if (error || !std::ifstream(path, std::ios::binary)) return std::nullopt;
  // dump() throws on invalid UTF-8, so the name goes in only through offered_name.
  return nlohmann::json{
      {"event", "file"},
      {"via", arrival == FileArrival::drop ? "drop" : "open"},
      {"handle", handle},
      {"name", offered_name(path)},
      {"size", size},
      {"type", offered_type(path)},
      {"module", starts_with_signature(path) ? "file-decrypt" : "file-encrypt"},
  }
      .dump();
}

}  // namespace hc
