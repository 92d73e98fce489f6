// Requests under "/native/" as the window's page could send them, in any order: paths (the routes
// with handles the shell gave, and any other text), methods, JSON bodies, upload pieces and save
// names. Each answer must be of the documented set, and nothing may be written outside the
// download folder.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "core/native/native_route.h"
#include "core/native/native_status.h"
#include "core/native/native_work.h"
#include "core/native/pinned_file.h"
#include "files/descriptor.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A folder of its own: the download folder and, beside it, the files the user offered.
struct Place {
  fs::path root;
  fs::path downloads;
  fs::path offered;

  Place() {
    std::string pattern = (fs::temp_directory_path() / "hc-protocol-fuzz-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    downloads = root / "downloads";
    offered = root / "offered";
    fs::create_directories(downloads);
    fs::create_directories(offered);
    std::ofstream(offered / "notes.txt") << "tide tables";
    std::ofstream(offered / "empty.bin");
  }
};

const Place& place() {
  static const Place kPlace;
  return kPlace;
}

// The offered file `name`, pinned as the window pins what it is given.
std::shared_ptr<const hc::PinnedFile> pin_offered(const char* name) {
  const fs::path path = place().offered / name;
  const hc::Descriptor held(::open(path.c_str(), O_PATH | O_CLOEXEC));
  return hc::PinnedFile::pin(held.get(), path.string());
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::abort();
}

// The answer is of the documented set: a documented status, and a body that is empty or a JSON
// object.
void check(const hc::NativeAnswer& answer, const std::string& path) {
  bool known = false;
  for (const int status : hc::native_status::kAll) known = known || status == answer.status;
  if (!known) fail("undocumented status " + std::to_string(answer.status) + " for " + path);
  if (answer.json.empty()) return;
  const json body = json::parse(answer.json, nullptr, false);
  if (!body.is_object()) fail("an answer that is no JSON object for " + path);
}

// Whatever the requests, the root holds the two folders, the offered files as they were, and
// the download folder nothing but plain files.
void check_place() {
  const Place& at = place();
  for (const auto& entry : fs::directory_iterator(at.root)) {
    if (entry.path() != at.downloads && entry.path() != at.offered) {
      fail("written outside the download folder: " + entry.path().string());
    }
  }
  for (const auto& entry : fs::directory_iterator(at.offered)) {
    const std::string name = entry.path().filename();
    if (name != "notes.txt" && name != "empty.bin") fail("a file beside the offered ones: " + name);
  }
  if (fs::file_size(at.offered / "notes.txt") != 11) fail("an offered file was changed");
  for (const auto& entry : fs::directory_iterator(at.downloads)) {
    if (!entry.is_regular_file() || entry.is_symlink()) {
      fail("not a plain file in the download folder: " + entry.path().string());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Place& at = place();
  std::vector<std::string> handles;
  {
    hc::NativeWork work(at.downloads);
    handles.push_back(work.add_file(pin_offered("notes.txt")));
    handles.push_back(work.add_file(pin_offered("empty.bin")));
    work.choose({pin_offered("notes.txt")});
    while (input.remaining_bytes() > 0) {
      std::string path;
      if (input.ConsumeBool()) {
        const auto& row = hc::kNativeRoutes[input.ConsumeIntegralInRange<std::size_t>(
            0, hc::kNativeRoutes.size() - 1)];
        path = std::string(row.path);
        if (const auto open = path.find('<'); open != std::string::npos) {
          path.replace(open, path.find('>') - open + 1,
                       handles[input.ConsumeIntegralInRange<std::size_t>(0, handles.size() - 1)]);
        }
      } else {
        path = input.ConsumeRandomLengthString(64);
      }
      std::string method = input.ConsumeBool() ? "POST" : "GET";
      if (input.ConsumeIntegralInRange(0, 15) == 0) method = input.ConsumeRandomLengthString(8);
      std::string body = input.ConsumeRandomLengthString(256);
      const hc::NativeRoute route = hc::route_native_request(path);
      const hc::NativeRouteRow* row = hc::route_row(route.kind);
      if (row == nullptr || row->part != hc::NativePart::work) continue;
      auto answered = work.answer(route, method, body);
      const hc::NativeAnswer answer = std::holds_alternative<hc::NativeAnswer>(answered)
                                          ? std::get<hc::NativeAnswer>(answered)
                                          : std::get<hc::DeferredAnswer>(answered)();
      check(answer, path);
      // Handles and job ids the shell gives are used by later requests.
      if (!answer.json.empty()) {
        const json given = json::parse(answer.json);
        for (const char* member : {"handle", "job"}) {
          if (given.contains(member) && given[member].is_string()) handles.push_back(given[member]);
        }
      }
    }
  }
  check_place();
  for (const auto& entry : fs::directory_iterator(at.downloads)) fs::remove_all(entry.path());
  return 0;
}
