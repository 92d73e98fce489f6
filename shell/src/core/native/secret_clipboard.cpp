/*
 * Holds the decisions about a copied secret without touching a clipboard or timer itself: the
 * caller passes in the setting, the clock and whether the clipboard still holds the text.
 */
#include "core/native/secret_clipboard.h"

#include <charconv>
#include <cstring>

#include "harbor/utf8.h"

namespace hc {

bool is_clipboard_text(std::string_view body) { return !body.empty() && is_well_formed_utf8(body); }

std::chrono::seconds secret_lifetime_from(const char* setting) {
  if (setting == nullptr) return kSecretClipboardLifetime;
  const char* end = setting + std::strlen(setting);
  long long seconds = 0;
  const auto [stop, error] = std::from_chars(setting, end, seconds);
  // `stop != end` refuses trailing text, so "30s" falls back to the usual lifetime.
  if (error != std::errc() || stop != end || seconds < 1 ||
      seconds > kSecretClipboardLifetime.count()) {
    return kSecretClipboardLifetime;
  }
  return std::chrono::seconds(seconds);
}

SecretClearing secret_clearing(std::chrono::steady_clock::time_point copied,
                               std::chrono::seconds lifetime, bool still_held,
                               std::chrono::steady_clock::time_point now) {
  if (!still_held) return {SecretClearStep::forget};
  // Rounding up avoids clearing early: with 0.8 s left, truncation would give 0 and clear, while
  // ceil gives a wait of 1 s.
  const auto left = std::chrono::ceil<std::chrono::seconds>(copied + lifetime - now);
  if (left.count() > 0) return {SecretClearStep::wait, left};
  return {SecretClearStep::clear};
}

}  // namespace hc
