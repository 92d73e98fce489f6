#include "gtk/file_chooser.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/terminal_text.h"
#include "gtk/file_pinning.h"

namespace hc {
namespace {

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GListModel* files = gtk_file_chooser_get_files(chooser);
  for (guint i = 0; i < g_list_model_get_n_items(files); ++i) {
    GFile* file = G_FILE(g_list_model_get_item(files, i));
    if (char* path = g_file_get_path(file)) {
      paths.emplace_back(path);
      g_free(path);
    }
    g_object_unref(file);
  }
  g_object_unref(files);
  return paths;
}

using Chosen = std::function<void(std::vector<std::string>)>;

struct DialogRequest {
  GtkWindow* parent;  // held by a reference of its own until the dialog shows
  std::string title;
  GtkFileChooserAction action;
  bool multiple;
  Chosen chosen;
};

// Takes the dialog's answer, whichever kind of dialog it was; `chosen` hears the paths, or none
// when the dialog was cancelled.
void on_dialog_response(GObject* dialog, int response, gpointer chosen_data) {
  std::unique_ptr<Chosen> chosen(static_cast<Chosen*>(chosen_data));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
  if (GTK_IS_NATIVE_DIALOG(dialog)) {
    g_object_unref(dialog);
  } else {
    gtk_window_destroy(GTK_WINDOW(dialog));
  }
  (*chosen)(std::move(paths));
}

void show_dialog(std::unique_ptr<DialogRequest> request, bool portal) {
  GObject* dialog;
  if (portal) {
    dialog = G_OBJECT(gtk_file_chooser_native_new(request->title.c_str(), request->parent,
                                                  request->action, nullptr, nullptr));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  } else {
    // GTK's own dialog, deprecated for the native one, is what the native one showed by itself
    // before GTK 4.16 and is the only dialog there is without a portal.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const bool folder = request->action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    GtkWidget* window = gtk_file_chooser_dialog_new(
        request->title.c_str(), request->parent, request->action, g_dgettext("gtk40", "_Cancel"),
        GTK_RESPONSE_CANCEL, g_dgettext("gtk40", folder ? "_Select" : "_Open"), GTK_RESPONSE_ACCEPT,
        nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    dialog = G_OBJECT(window);
  }
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), request->multiple);
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response),
                   new Chosen(std::move(request->chosen)));
  if (portal) {
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  } else {
    gtk_window_present(GTK_WINDOW(dialog));
  }
  g_object_unref(request->parent);
}

void on_portal_answer(GObject* bus, GAsyncResult* result, gpointer request_data) {
  std::unique_ptr<DialogRequest> request(static_cast<DialogRequest*>(request_data));
  GVariant* version = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (version != nullptr) g_variant_unref(version);
  show_dialog(std::move(request), version != nullptr);
}

// Shows the system's file dialog over `parent`. From GTK 4.16 the native dialog goes to the
// desktop portal whenever there is a session bus, and shows nothing at all when no portal offers
// a file chooser: so the portal is asked first (starting it if it can be started), and without
// one GTK's own dialog shows.
void ask_for_files(GtkWindow* parent, const char* title, GtkFileChooserAction action, bool multiple,
                   Chosen chosen) {
  auto request = std::make_unique<DialogRequest>(
      DialogRequest{GTK_WINDOW(g_object_ref(parent)), title, action, multiple, std::move(chosen)});
  GDBusConnection* bus = g_application_get_dbus_connection(g_application_get_default());
  if (bus == nullptr) {
    show_dialog(std::move(request), false);
    return;
  }
  constexpr int kPortalStartMs = 10'000;
  g_dbus_connection_call(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                         "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", "org.freedesktop.portal.FileChooser", "version"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kPortalStartMs, nullptr,
                         on_portal_answer, request.release());
}

// The chosen files are the user's own as much as dropped ones, so they are pinned and registered
// too, for the page to name later; the page hears of them only once they are.
gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                             gpointer files_data) {
  auto* files = static_cast<NativeFiles*>(files_data);
  g_object_ref(request);
  ask_for_files(
      GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view))), "Open", GTK_FILE_CHOOSER_ACTION_OPEN,
      webkit_file_chooser_request_get_select_multiple(request),
      [files, request](std::vector<std::string> paths) {
        if (paths.empty()) {
          webkit_file_chooser_request_cancel(request);
          g_object_unref(request);
          return;
        }
        pin_files({paths.begin(), paths.end()}, [files, request, paths](PinResult pinned) {
          for (const std::string& line : pinned.refusals) tell(line);
          std::erase(pinned.files, nullptr);
          files->work.choose(pinned.files);
          std::vector<const char*> selected;
          selected.reserve(paths.size() + 1);
          for (const std::string& path : paths) selected.push_back(path.c_str());
          selected.push_back(nullptr);
          webkit_file_chooser_request_select_files(request, selected.data());
          g_object_unref(request);
        });
      });
  return TRUE;
}

}  // namespace

// The folder dialog's answer, pinned: the one folder chosen, or nothing.
void choose_folder(WebKitWebView* view,
                   std::function<void(std::shared_ptr<const PinnedFile>)> chosen) {
  ask_for_files(GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view))), "Choose a folder",
                GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, false,
                [chosen = std::move(chosen)](std::vector<std::string> paths) {
                  if (paths.size() != 1) {
                    chosen(nullptr);
                    return;
                  }
                  pin_files({paths.begin(), paths.end()}, [chosen](PinResult pinned) {
                    for (const std::string& line : pinned.refusals) tell(line);
                    std::shared_ptr<const PinnedFile> folder = std::move(pinned.files.front());
                    chosen(folder && folder->folder() ? std::move(folder) : nullptr);
                  });
                });
}

void use_system_file_chooser(WebKitWebView* view, NativeFiles& files) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), &files);
}

}  // namespace hc
