#include "gtk/downloads.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/download_folder.h"
#include "core/navigation_rule.h"
#include "core/write_failure.h"
#include "files/download_naming.h"
#include "files/pending_save.h"
#include "files/terminal_text.h"

namespace hc {
namespace {

// One save the web engine is writing: the private folder it writes into, held and locked while
// the save runs, and the name the file takes when complete.
struct Save {
  WebKitDownload* download = nullptr;
  std::filesystem::path folder;
  std::optional<PendingFolder> pending;
  std::string name;
  bool failed = false;
};

constexpr char kSaveKey[] = "hc-save";

// Only the main thread touches it: every download signal arrives there.
std::vector<Save*> running;

Save* save_of(WebKitDownload* download) {
  return static_cast<Save*>(g_object_get_data(G_OBJECT(download), kSaveKey));
}

void discard(Save& save) {
  save.failed = true;
  save.pending.reset();
}

// The page is never told how a save ended, so the user hears of a failure from the window.
void report_failure(const Save& save, const std::string& reason) {
  const std::string title =
      save.name.empty() ? "A file was not saved." : "“" + save.name + "” was not saved.";
  g_printerr("%s %s\n", title.c_str(), reason.c_str());
  WebKitWebView* view = webkit_download_get_web_view(save.download);
  GtkWindow* window = view != nullptr ? GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view))) : nullptr;
  GtkWidget* dialog = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", reason.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_window_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

// When writing fails, WebKit says only that the save stopped ("Load request cancelled"); the
// download folder tells why, once the partial save is gone and its room free again.
std::string failure_reason(const Save& save, const GError* error) {
  if (save.folder.empty()) return error->message;
  WebKitURIResponse* response = webkit_download_get_response(save.download);
  const std::uint64_t bytes =
      response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
  if (const auto reason = write_failure_reason(save.folder, bytes)) return reason->message();
  return error->message;
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  Save& save = *save_of(download);
  // The page's own name for its save, where it gave one, is named by the rule both programs
  // follow; the web engine's suggestion has been through the engine's own cleaning.
  const char* address = webkit_uri_request_get_uri(webkit_download_get_request(download));
  save.name = plain_file_name(page_save_name(address != nullptr ? address : "")
                                  .value_or(suggested != nullptr ? suggested : ""));
  try {
    save.folder = download_folder();
    save.pending.emplace(save.folder);
    if (save.pending->staged()) tell(readable_by_others_notice(save.folder));
  } catch (const std::system_error& error) {
    discard(save);
    report_failure(save, error.code().message());
    webkit_download_cancel(download);
    return TRUE;
  }
  // WebKit writes its own files beside the destination too: all of them stay in the private
  // folder, which goes with whatever it holds unless the save is published.
  webkit_download_set_destination(download, save.pending->file().c_str());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  Save& save = *save_of(download);
  const bool already_failed = save.failed;
  discard(save);
  // A cancel is the shell's own doing and was reported, if at all, where it was decided.
  if (!already_failed &&
      !g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    report_failure(save, failure_reason(save, error));
  }
}

void on_finished(WebKitDownload* download, gpointer) {
  Save& save = *save_of(download);
  // A save that WebKit ended before it asked where to write has nothing to publish.
  if (!save.failed && save.pending) {
    try {
      save.pending->publish(save.name);
    } catch (const std::system_error& error) {
      discard(save);
      report_failure(save, error.code().message());
    }
  }
  save.pending.reset();
  running.erase(std::remove(running.begin(), running.end(), &save), running.end());
  g_object_unref(download);
}

void delete_save(gpointer save) { delete static_cast<Save*>(save); }

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  auto* save = new Save;
  save->download = download;
  g_object_set_data_full(G_OBJECT(download), kSaveKey, save, delete_save);
  // Held until it has finished, so a quit can still reach it.
  g_object_ref(download);
  running.push_back(save);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

std::filesystem::path download_folder() {
  return download_folder_of(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir());
}

void save_downloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

void remove_stale_saves() {
  // Listed now, before this program makes pending saves of its own, and removed on a thread of
  // their own: a large leftover (a restore killed half-way) never holds the window back.
  std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> stale;
  stale.emplace_back(download_folder(), pending_names(download_folder()));
  for (const std::filesystem::path& staging : staging_folders()) {
    stale.emplace_back(staging, pending_names(staging));
  }
  std::thread([stale = std::move(stale)] {
    for (const auto& [folder, names] : stale) remove_stale_pending(folder, names);
  }).detach();
}

void cancel_running_saves() {
  for (Save* save : std::vector<Save*>(running)) {
    discard(*save);
    webkit_download_cancel(save->download);
  }
}

}  // namespace hc
