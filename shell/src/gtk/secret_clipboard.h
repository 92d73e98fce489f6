#pragma once

#include <gdk/gdk.h>

#include <chrono>
#include <string_view>

namespace hc {

// The secrets the page copies: put on the desktop's clipboard marked as secrets for clipboard
// managers, and taken off again once their time is up or the program quits, unless something
// else was copied since.
class SecretClipboard {
 public:
  SecretClipboard() = default;
  SecretClipboard(const SecretClipboard&) = delete;
  SecretClipboard& operator=(const SecretClipboard&) = delete;
  ~SecretClipboard();

  // Puts `text`, well-formed UTF-8, on the clipboard in place of what it held. The clipboard's
  // copy is wiped once nothing holds it; the caller wipes `text`.
  void copy(std::string_view text);

  // Empties the clipboard if it still holds the secret, and the primary selection if it holds
  // the page's.
  void clear();

 private:
  static gboolean on_timer(gpointer self);
  static void on_changed(GdkClipboard* clipboard, gpointer self);
  static gboolean on_x_event(GSignalInvocationHint* hint, guint count, const GValue* values,
                             gpointer self);
  bool held() const;
  void arm(std::chrono::seconds delay);
  void forget();

  GdkClipboard* clipboard_ = nullptr;
  // The content put on the clipboard, while the clipboard may still hold it.
  GdkContentProvider* content_ = nullptr;
  std::chrono::steady_clock::time_point copied_;
  std::chrono::seconds lifetime_{0};
  guint timer_ = 0;
  // The hook that answers for the hint on X11; none elsewhere.
  guint x_event_signal_ = 0;
  gulong x_event_hook_ = 0;
};

}  // namespace hc
