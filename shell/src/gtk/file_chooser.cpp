#include "gtk/file_chooser.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/terminal_text.h"
#include "gtk/file_pinning.h"

namespace hc {
namespace {

constexpr char kRequestKey[] = "hc-file-chooser-request";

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

// The chosen files are the user's own as much as dropped ones, so they are pinned and registered
// too, for the page to name later; the page hears of them only once they are.
void on_response(GtkNativeDialog* dialog, int response, gpointer files_data) {
  auto* request =
      WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(g_object_get_data(G_OBJECT(dialog), kRequestKey)));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
  g_object_unref(dialog);
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(request);
    g_object_unref(request);
    return;
  }
  auto* files = static_cast<NativeFiles*>(files_data);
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
}

// The folder dialog's answer, pinned: the one folder chosen, or nothing.
struct FolderChoice {
  std::function<void(std::shared_ptr<const PinnedFile>)> chosen;
};

void on_folder_response(GtkNativeDialog* dialog, int response, gpointer choice_data) {
  std::shared_ptr<FolderChoice> choice(static_cast<FolderChoice*>(choice_data));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
  g_object_unref(dialog);
  if (paths.size() != 1) {
    choice->chosen(nullptr);
    return;
  }
  pin_files({paths.begin(), paths.end()}, [choice](PinResult pinned) {
    for (const std::string& line : pinned.refusals) tell(line);
    std::shared_ptr<const PinnedFile> folder = std::move(pinned.files.front());
    choice->chosen(folder && folder->folder() ? std::move(folder) : nullptr);
  });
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

void choose_folder(WebKitWebView* view,
                   std::function<void(std::shared_ptr<const PinnedFile>)> chosen) {
  auto* parent = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view)));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "Choose a folder", parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_folder_response),
                   new FolderChoice{std::move(chosen)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void use_system_file_chooser(WebKitWebView* view, NativeFiles& files) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), &files);
}

}  // namespace hc
