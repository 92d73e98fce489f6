#include "gtk/close_guard.h"

#include <webkit/webkit.h>

#include <string>

namespace hc {
namespace {

struct CloseGuard {
  GtkWindow* window;
  NativeFiles* files;
  // Set once the close is decided, so that the next close request goes through; asking no longer
  // matters then.
  bool confirmed = false;
  // A question is already on screen or on its way.
  bool asking = false;
  // Cancelled as the window goes, so that an answer of the page's coming later finds no guard.
  GCancellable* gone = g_cancellable_new();
};

// Whether `error` says the window went before the page answered: the guard is gone then.
bool window_gone(GError* error) {
  const bool gone = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  g_clear_error(&error);
  return gone;
}

// The page's texts for the question, or an empty title when the page gave none.
struct Question {
  std::string title;
  std::string detail;
  std::string save;
  std::string discard;
  std::string cancel;
};

std::string text_member(JSCValue* object, const char* name) {
  JSCValue* member = jsc_value_object_get_property(object, name);
  std::string text;
  if (jsc_value_is_string(member)) {
    char* chars = jsc_value_to_string(member);
    text = chars;
    g_free(chars);
  }
  g_object_unref(member);
  return text;
}

void close_now(CloseGuard& guard) {
  guard.confirmed = true;
  gtk_window_close(guard.window);
}

void on_saved(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                              result, &error)) {
    g_object_unref(value);
  }
  if (window_gone(error)) return;
  auto& guard = *static_cast<CloseGuard*>(data);
  // A save that failed is in the page's log; the window stays with the file still to save.
  if (guard.files->work.holds_unsaved_result()) {
    guard.asking = false;
  } else {
    close_now(guard);
  }
}

void on_response(GtkDialog* dialog, int response, gpointer data) {
  auto& guard = *static_cast<CloseGuard*>(data);
  gtk_window_destroy(GTK_WINDOW(dialog));
  switch (response) {
    case GTK_RESPONSE_ACCEPT:
      webkit_web_view_call_async_javascript_function(
          guard.files->view, "await window.harborShell.saveUnsaved();", -1, nullptr, nullptr,
          nullptr, guard.gone, on_saved, &guard);
      return;
    case GTK_RESPONSE_REJECT:
      close_now(guard);
      return;
    default:
      guard.asking = false;
  }
}

void show_question(CloseGuard& guard, const Question& question) {
  GtkWidget* dialog = gtk_message_dialog_new(
      guard.window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           question.detail.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), question.cancel.c_str(), GTK_RESPONSE_CANCEL,
                         question.discard.c_str(), GTK_RESPONSE_REJECT, question.save.c_str(),
                         GTK_RESPONSE_ACCEPT, nullptr);
  // Named as it asks, for the desktop's window list; Save is the answer Return gives.
  gtk_window_set_title(GTK_WINDOW(dialog), question.title.c_str());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), &guard);
  gtk_window_present(GTK_WINDOW(dialog));
  gtk_widget_grab_focus(
      gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT));
}

void on_question(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (window_gone(error)) {
    g_clear_object(&value);
    return;
  }
  auto& guard = *static_cast<CloseGuard*>(data);
  Question question;
  if (value != nullptr && jsc_value_is_object(value)) {
    question = {text_member(value, "title"), text_member(value, "detail"),
                text_member(value, "save"), text_member(value, "discard"),
                text_member(value, "cancel")};
  }
  g_clear_object(&value);
  // The page knows of nothing to lose, or cannot answer: nothing it could save either.
  if (question.title.empty()) {
    close_now(guard);
    return;
  }
  show_question(guard, question);
}

gboolean on_close_request(GtkWindow*, gpointer data) {
  auto& guard = *static_cast<CloseGuard*>(data);
  if (guard.confirmed || !guard.files->work.holds_unsaved_result()) return FALSE;
  if (!guard.asking) {
    guard.asking = true;
    webkit_web_view_evaluate_javascript(guard.files->view,
                                        "window.harborShell?.closeQuestion?.() ?? null", -1,
                                        nullptr, nullptr, guard.gone, on_question, &guard);
  }
  return TRUE;
}

void free_guard(gpointer data, GClosure*) {
  auto* guard = static_cast<CloseGuard*>(data);
  g_cancellable_cancel(guard->gone);
  g_object_unref(guard->gone);
  delete guard;
}

}  // namespace

void ask_before_losing_results(GtkWindow* window, NativeFiles& files) {
  g_signal_connect_data(window, "close-request", G_CALLBACK(on_close_request),
                        new CloseGuard{window, &files}, free_guard, G_CONNECT_DEFAULT);
}

}  // namespace hc
