/*
 * Asks the session bus's file manager to show an item, and launches the URI of the item's folder
 * instead when there is no bus connection or the call fails. The call is asynchronous, so
 * show_in_files returns before on_shown learns the outcome.
 */
#include "gtk/show_in_files.h"

#include <gio/gio.h>

#include <string>

namespace hc {
namespace {

// Heap-allocated so it outlives show_in_files; on_shown deletes it after a call, and show_in_files
// itself when no call is made.
struct Shown {
  std::string folder_uri;
};

void open_folder(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    g_warning("cannot open %s: %s", uri.c_str(), error->message);
    g_error_free(error);
  }
}

void on_shown(GObject* source, GAsyncResult* result, gpointer data) {
  auto* shown = static_cast<Shown*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    g_variant_unref(reply);
  } else {
    // No file manager on the bus, or one that could not show it.
    g_error_free(error);
    open_folder(shown->folder_uri);
  }
  delete shown;
}

}  // namespace

void show_in_files(const std::filesystem::path& item) {
  char* item_uri = g_filename_to_uri(item.c_str(), nullptr, nullptr);
  char* folder_uri = g_filename_to_uri(item.parent_path().c_str(), nullptr, nullptr);
  // A relative path has no file URI, so conversion fails and nothing opens; g_free accepts
  // whichever pointer is null.
  if (item_uri == nullptr || folder_uri == nullptr) {
    g_free(item_uri);
    g_free(folder_uri);
    return;
  }
  auto* shown = new Shown{folder_uri};
  g_free(folder_uri);
  GDBusConnection* session = g_application_get_dbus_connection(g_application_get_default());
  if (session == nullptr) {
    open_folder(shown->folder_uri);
    delete shown;
    g_free(item_uri);
    return;
  }
  // The "^as" format reads a null-terminated array and copies its strings, so item_uri can be
  // freed straight after the call starts.
  const char* items[] = {item_uri, nullptr};
  g_dbus_connection_call(session, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, on_shown, shown);
  g_free(item_uri);
}

}  // namespace hc
