#include "gtk/secret_clipboard.h"

#include <gdk/x11/gdkx.h>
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

// The type that tells clipboard managers to keep no history of what is copied, and its value.
constexpr char kHintType[] = "x-kde-passwordManagerHint";
constexpr std::string_view kHint = "secret";

// The text under the types programs ask for, beside the hint.
GdkContentProvider* secret_content(std::string_view text) {
  GBytes* bytes = wiped_when_freed(text);
  GBytes* hint = g_bytes_new_static(kHint.data(), kHint.size());
  std::array parts = {
      gdk_content_provider_new_for_bytes("text/plain;charset=utf-8", bytes),
      gdk_content_provider_new_for_bytes("text/plain", bytes),
      gdk_content_provider_new_for_bytes(kHintType, hint),
  };
  g_bytes_unref(bytes);
  g_bytes_unref(hint);
  return gdk_content_provider_new_union(parts.data(), parts.size());
}

}  // namespace

SecretClipboard::~SecretClipboard() {
  forget();
  if (x_event_hook_ != 0) g_signal_remove_emission_hook(x_event_signal_, x_event_hook_);
  if (clipboard_ != nullptr) g_signal_handlers_disconnect_by_data(clipboard_, this);
}

void SecretClipboard::copy(std::string_view text) {
  if (clipboard_ == nullptr) {
    GdkDisplay* display = gdk_display_get_default();
    clipboard_ = gdk_display_get_clipboard(display);
    g_signal_connect(clipboard_, "changed", G_CALLBACK(on_changed), this);
    lifetime_ = secret_clipboard_lifetime();
    if (GDK_IS_X11_DISPLAY(display)) {
      // A hook runs before the signal's handlers, GDK's clipboard among them.
      x_event_signal_ = g_signal_lookup("xevent", GDK_TYPE_X11_DISPLAY);
      x_event_hook_ = g_signal_add_emission_hook(x_event_signal_, 0, on_x_event, this, nullptr);
    }
  }
  forget();
  content_ = secret_content(text);
  copied_ = std::chrono::steady_clock::now();
  gdk_clipboard_set_content(clipboard_, content_);
  arm(lifetime_);
}

void SecretClipboard::clear() {
  // The page's text selected last, a decrypted text perhaps, is the X primary selection, which
  // any program reads with a middle click and no clipboard manager is told to forget: it goes
  // with the copy.
  GdkClipboard* primary = gdk_display_get_primary_clipboard(gdk_display_get_default());
  if (primary != nullptr && gdk_clipboard_is_local(primary)) {
    gdk_clipboard_set_content(primary, nullptr);
  }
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

// GDK takes only "type/subtype" names for MIME types, so on X11 it lists the hint among the
// clipboard's targets but answers a request for it with nothing, and a clipboard manager would
// then keep the secret. While the secret is on the clipboard, the hint is answered here, and the
// request is then hidden from GDK's clipboard as one of another selection.
gboolean SecretClipboard::on_x_event(GSignalInvocationHint*, guint, const GValue* values,
                                     gpointer self) {
  auto* secret = static_cast<SecretClipboard*>(self);
  auto* display = GDK_DISPLAY(g_value_get_object(&values[0]));
  auto* event = static_cast<XEvent*>(g_value_get_pointer(&values[1]));
  if (event->type != SelectionRequest || !secret->held() ||
      display != gdk_clipboard_get_display(secret->clipboard_)) {
    return TRUE;
  }
  XSelectionRequestEvent& request = event->xselectionrequest;
  if (request.selection != gdk_x11_get_xatom_by_name_for_display(display, "CLIPBOARD") ||
      request.target != gdk_x11_get_xatom_by_name_for_display(display, kHintType) ||
      request.requestor == None) {
    return TRUE;
  }
  Display* x = gdk_x11_display_get_xdisplay(display);
  const Atom property = request.property != None ? request.property : request.target;
  gdk_x11_display_error_trap_push(display);
  XChangeProperty(x, request.requestor, property, request.target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kHint.data()),
                  static_cast<int>(kHint.size()));
  XEvent answer{};
  answer.xselection.type = SelectionNotify;
  answer.xselection.display = x;
  answer.xselection.requestor = request.requestor;
  answer.xselection.selection = request.selection;
  answer.xselection.target = request.target;
  answer.xselection.property = property;
  answer.xselection.time = request.time;
  XSendEvent(x, request.requestor, False, NoEventMask, &answer);
  gdk_x11_display_error_trap_pop_ignored(display);
  request.selection = None;
  return TRUE;
}

}  // namespace hc
