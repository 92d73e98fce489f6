#include "core/native/desktop_notice.h"

#include <nlohmann/json.hpp>

namespace hc {
namespace {

// Longer than any of the page's texts, short of what would flood a notification.
constexpr std::size_t kLongestText = 200;

bool is_shown_text(const nlohmann::json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  return !text.empty() && text.size() <= kLongestText;
}

}  // namespace

std::optional<DesktopNotice> read_desktop_notice(std::string_view body) {
  const nlohmann::json notice = nlohmann::json::parse(body, nullptr, false);
  if (!notice.is_object() || notice.size() != 2 ||
      !is_shown_text(notice.value("title", nlohmann::json())) ||
      !is_shown_text(notice.value("body", nlohmann::json()))) {
    return std::nullopt;
  }
  return DesktopNotice{notice["title"], notice["body"]};
}

}  // namespace hc
