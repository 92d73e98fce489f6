#include "gtk/file_chooser.h"

#include <gtk/gtk.h>

#include <vector>

namespace hc {
namespace {

constexpr char kRequestKey[] = "hc-file-chooser-request";

std::vector<char*> chosen_paths(GtkFileChooser* chooser) {
  std::vector<char*> paths;
  GListModel* files = gtk_file_chooser_get_files(chooser);
  for (guint i = 0; i < g_list_model_get_n_items(files); ++i) {
    GFile* file = G_FILE(g_list_model_get_item(files, i));
    if (char* path = g_file_get_path(file)) paths.push_back(path);
    g_object_unref(file);
  }
  g_object_unref(files);
  return paths;
}

// The chosen files are the user's own as much as dropped ones, so they are registered too, for
// the page to name later.
void on_response(GtkNativeDialog* dialog, int response, gpointer files) {
  auto* request = WEBKIT_FILE_CHOOSER_REQUEST(g_object_get_data(G_OBJECT(dialog), kRequestKey));
  std::vector<char*> paths;
  if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(request);
  } else {
    static_cast<NativeFiles*>(files)->work.choose({paths.begin(), paths.end()});
    paths.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, paths.data());
    for (char* path : paths) g_free(path);
  }
  g_object_unref(dialog);
}

gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                             gpointer files) {
  auto* parent = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view)));
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new("Open", parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog),
                                       webkit_file_chooser_request_get_select_multiple(request));
  g_object_set_data_full(G_OBJECT(dialog), kRequestKey, g_object_ref(request), g_object_unref);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), files);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return TRUE;
}

}  // namespace

void use_system_file_chooser(WebKitWebView* view, NativeFiles& files) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), &files);
}

}  // namespace hc
