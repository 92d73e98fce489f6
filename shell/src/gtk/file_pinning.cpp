#include "gtk/file_pinning.h"

#include <gio/gio.h>

#include <utility>

namespace hc {
namespace {

struct Pinning {
  std::vector<std::string> paths;
  std::function<void(PinnedFiles)> done;
  PinnedFiles pinned;
};

void delete_pinning(gpointer pinning) { delete static_cast<Pinning*>(pinning); }

void pin_in_pool(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* pinning = static_cast<Pinning*>(data);
  for (const std::string& path : pinning->paths) pinning->pinned.push_back(PinnedFile::pin(path));
  g_task_return_boolean(task, TRUE);
}

void on_pinned(GObject*, GAsyncResult* result, gpointer) {
  auto* pinning = static_cast<Pinning*>(g_task_get_task_data(G_TASK(result)));
  pinning->done(std::move(pinning->pinned));
}

}  // namespace

void pin_files(std::vector<std::string> paths, std::function<void(PinnedFiles)> done) {
  GTask* task = g_task_new(nullptr, nullptr, on_pinned, nullptr);
  g_task_set_task_data(task, new Pinning{std::move(paths), std::move(done), {}}, delete_pinning);
  g_task_run_in_thread(task, pin_in_pool);
  g_object_unref(task);
}

}  // namespace hc
