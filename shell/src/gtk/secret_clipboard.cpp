#include "gtk/secret_clipboard.h"

#include <openssl/crypto.h>

#include <array>
#include <string>

#include "core/native/secret_clipboard.h"
#include "gtk/automation.h"

namespace hc {
namespace {

// Bytes that wipe themselves when the last holder lets go: the clipboard serves them from here
// for as long as it holds them.
GBytes* wiped_when_freed(std::string_view text) {
  auto* copy = new std::string(text);
  return g_bytes_new_with_free_func(
      copy->data(), copy->size(),
      [](gpointer held) {
        auto* bytes = static_cast<std::string*>(held);
        OPENSSL_cleanse(bytes->data(), bytes->size());
        delete bytes;
      },
      copy);
}

// The text under the types programs ask for, beside the hint that tells clipboard managers to
// keep no history of it.
GdkContentProvider* secret_content(std::string_view text) {
  static constexpr std::string_view kHint = "secret";
  GBytes* bytes = wiped_when_freed(text);
  GBytes* hint = g_bytes_new_static(kHint.data(), kHint.size());
  std::array parts = {
      gdk_content_provider_new_for_bytes("text/plain;charset=utf-8", bytes),
      gdk_content_provider_new_for_bytes("text/plain", bytes),
      gdk_content_provider_new_for_bytes("x-kde-passwordManagerHint", hint),
  };
  g_bytes_unref(bytes);
  g_bytes_unref(hint);
  return gdk_content_provider_new_union(parts.data(), parts.size());
}

}  // namespace

SecretClipboard::~SecretClipboard() {
  forget();
  if (clipboard_ != nullptr) g_signal_handlers_disconnect_by_data(clipboard_, this);
}

void SecretClipboard::copy(std::string_view text) {
  if (clipboard_ == nullptr) {
    clipboard_ = gdk_display_get_clipboard(gdk_display_get_default());
    g_signal_connect(clipboard_, "changed", G_CALLBACK(on_changed), this);
    lifetime_ = secret_clipboard_lifetime();
  }
  forget();
  content_ = secret_content(text);
  copied_ = std::chrono::steady_clock::now();
  gdk_clipboard_set_content(clipboard_, content_);
  arm(lifetime_);
}

void SecretClipboard::clear() {
  if (!held()) return;
  forget();
  gdk_clipboard_set_content(clipboard_, nullptr);
  report_clipboard("cleared");
}

bool SecretClipboard::held() const {
  return content_ != nullptr && gdk_clipboard_get_content(clipboard_) == content_;
}

void SecretClipboard::arm(std::chrono::seconds delay) {
  timer_ = g_timeout_add_seconds(static_cast<guint>(delay.count()), on_timer, this);
}

// The secret goes from our hands; the clipboard lets go of its own copy when it is replaced.
void SecretClipboard::forget() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
  if (content_ != nullptr) g_object_unref(content_);
  content_ = nullptr;
}

gboolean SecretClipboard::on_timer(gpointer self) {
  auto* secret = static_cast<SecretClipboard*>(self);
  secret->timer_ = 0;
  const SecretClearing clearing = secret_clearing(secret->copied_, secret->lifetime_,
                                                  secret->held(), std::chrono::steady_clock::now());
  switch (clearing.step) {
    case SecretClearStep::clear:
      secret->clear();
      break;
    case SecretClearStep::wait:
      secret->arm(clearing.left);
      break;
    case SecretClearStep::forget:
      secret->forget();
      break;
  }
  return G_SOURCE_REMOVE;
}

// Something else was copied, here or in another program: the clipboard is no longer ours to
// empty, and the secret need not be kept.
void SecretClipboard::on_changed(GdkClipboard*, gpointer self) {
  auto* secret = static_cast<SecretClipboard*>(self);
  if (secret->content_ == nullptr || secret->held()) return;
  secret->forget();
  report_clipboard("replaced");
}

}  // namespace hc
