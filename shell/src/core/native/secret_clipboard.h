#pragma once

#include <chrono>
#include <string_view>

namespace hc {

// How long a secret the page copies stays on the clipboard: long enough to paste it, short of
// leaving it for whoever uses the desktop next.
inline constexpr std::chrono::seconds kSecretClipboardLifetime{45};

// Whether a request body is a text the clipboard can hold: not empty, well-formed UTF-8.
bool is_clipboard_text(std::string_view body);

// The lifetime a setting names in whole seconds, from 1 up to the usual lifetime; the usual one
// for no setting or anything else.
std::chrono::seconds secret_lifetime_from(const char* setting);

// What to do with a secret on the clipboard when its timer fires.
enum class SecretClearStep {
  clear,   // its time is up and the clipboard still holds it: empty the clipboard
  wait,    // a timer may fire early: wait for what remains
  forget,  // another copy took its place: the clipboard is not ours to empty
};

struct SecretClearing {
  SecretClearStep step;
  // For `wait`, what remains of the lifetime in whole seconds, rounded up; zero otherwise.
  std::chrono::seconds left{0};
};

// The step for a secret copied at `copied` that the clipboard still holds or not, at `now`.
SecretClearing secret_clearing(std::chrono::steady_clock::time_point copied,
                               std::chrono::seconds lifetime, bool still_held,
                               std::chrono::steady_clock::time_point now);

}  // namespace hc
