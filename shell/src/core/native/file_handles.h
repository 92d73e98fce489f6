#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace hc {

// Whether `text` has the form of a handle: 32 lower-case hexadecimal digits.
bool is_file_handle(std::string_view text);

// A fresh random 128-bit handle for which `taken` is false, so that nothing is ever shadowed.
std::string fresh_handle(const std::function<bool(const std::string&)>& taken);

// What the shell holds for the page, each under an unguessable handle: the page names a file by
// its handle only, and nothing else of it ever leaves the shell. Past `limit` entries, the oldest
// goes, so that a page or a desktop offering file after file cannot hold them all open.
template <typename Value>
class HandleTable {
 public:
  explicit HandleTable(std::size_t limit = std::numeric_limits<std::size_t>::max())
      : limit_(limit) {}

  // Registers `value` under a fresh handle, none of which `also_taken` names, and returns it.
  std::string add(Value value, const std::function<bool(const std::string&)>& also_taken = {}) {
    std::string handle = fresh_handle(
        [&](const std::string& h) { return values_.contains(h) || (also_taken && also_taken(h)); });
    if (order_.size() == limit_) remove(std::string(order_.front()));
    values_.emplace(handle, std::move(value));
    order_.push_back(handle);
    return handle;
  }

  // What is registered under `handle`; null for any text this table did not hand out.
  [[nodiscard]] const Value* find(std::string_view handle) const {
    if (!is_file_handle(handle)) return nullptr;
    const auto found = values_.find(std::string(handle));
    return found == values_.end() ? nullptr : &found->second;
  }

  [[nodiscard]] bool contains(const std::string& handle) const { return values_.contains(handle); }

  void remove(const std::string& handle) {
    if (values_.erase(handle) == 0) return;
    std::erase(order_, handle);
  }

 private:
  std::size_t limit_;
  std::unordered_map<std::string, Value> values_;
  std::deque<std::string> order_;
};

}  // namespace hc
