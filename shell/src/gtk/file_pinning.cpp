#include "gtk/file_pinning.h"

#include <utility>
#include <variant>

#include "core/file_arguments.h"
#include "core/native/file_offer.h"

namespace hc {
namespace {

struct Pinning {
  std::vector<std::string> given;
  std::function<void(PinResult)> done;
  PinResult result;
};

void delete_pinning(gpointer pinning) { delete static_cast<Pinning*>(pinning); }

void pin_in_pool(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* pinning = static_cast<Pinning*>(data);
  std::size_t pinned = 0;
  for (const std::string& given : pinning->given) {
    std::variant<std::string, Refused> local =
        pinned == kMostOfferedItems ? refusal(FileRefusal::too_many) : local_file(given);
    std::shared_ptr<const PinnedFile> file;
    if (const auto* path = std::get_if<std::string>(&local)) {
      try {
        file = PinnedFile::pin(*path);
        // Resolved, then swapped for something else before it was opened.
        if (!file) local = refusal(FileRefusal::not_a_file);
      } catch (const FolderArchiveError& error) {
        local = Refused{FileRefusal::unreachable, error.what()};
      }
    }
    if (file) ++pinned;
    if (const auto* refused = std::get_if<Refused>(&local)) {
      pinning->result.refusals.push_back(refusal_line(g_get_prgname(), given, *refused));
    }
    pinning->result.files.push_back(std::move(file));
  }
  g_task_return_boolean(task, TRUE);
}

void on_pinned(GObject*, GAsyncResult* result, gpointer) {
  auto* pinning = static_cast<Pinning*>(g_task_get_task_data(G_TASK(result)));
  pinning->done(std::move(pinning->result));
}

}  // namespace

std::string given_name(GFile* file) {
  char* path = g_file_get_path(file);
  char* given = path != nullptr ? path : g_file_get_uri(file);
  std::string name(given);
  g_free(given);
  return name;
}

void pin_files(std::vector<std::string> given, std::function<void(PinResult)> done) {
  GTask* task = g_task_new(nullptr, nullptr, on_pinned, nullptr);
  g_task_set_task_data(task, new Pinning{std::move(given), std::move(done), {}}, delete_pinning);
  g_task_run_in_thread(task, pin_in_pool);
  g_object_unref(task);
}

}  // namespace hc
