#include "gtk/downloads.h"

#include <glib/gstdio.h>

#include <exception>
#include <filesystem>

#include "core/download_naming.h"

namespace hc {
namespace {

constexpr char kReservedPathKey[] = "hc-reserved-path";

std::filesystem::path download_folder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return std::filesystem::current_path();
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  std::filesystem::path path;
  try {
    path = reserve_download_file(download_folder(), suggested != nullptr ? suggested : "");
  } catch (const std::exception& error) {
    g_printerr("download not saved: %s\n", error.what());
    webkit_download_cancel(download);
    return TRUE;
  }
  g_object_set_data_full(G_OBJECT(download), kReservedPathKey, g_strdup(path.c_str()), g_free);
  // The empty file is ours: the reservation made the name free of anything else.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, path.c_str());
  return TRUE;
}

// Nothing half-written stays behind: the reserved, possibly partial file goes.
void on_failed(WebKitDownload* download, GError* error, gpointer) {
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    g_printerr("download failed: %s\n", error->message);
  }
  if (const auto* path =
          static_cast<const char*>(g_object_get_data(G_OBJECT(download), kReservedPathKey))) {
    g_unlink(path);
  }
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

void save_downloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace hc
