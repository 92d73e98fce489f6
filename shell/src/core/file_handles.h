#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hc {

// Whether `text` has the form of a handle: 32 lower-case hexadecimal digits.
bool is_file_handle(std::string_view text);

// A fresh random 128-bit handle for which `taken` is false, so that nothing is ever shadowed.
std::string fresh_handle(const std::function<bool(const std::string&)>& taken);

// The files the user gave the window, each under an unguessable handle: the page names a file by
// its handle only, and no path ever leaves the shell.
class FileHandles {
 public:
  // Registers `path` under a fresh random 128-bit handle and returns the handle.
  std::string add(std::string path);
  // The path registered under `handle`; nothing for any text this table did not hand out.
  [[nodiscard]] std::optional<std::string> path_of(std::string_view handle) const;
  // Forgets `handle`.
  void remove(std::string_view handle);

 private:
  std::unordered_map<std::string, std::string> paths_;
};

}  // namespace hc
