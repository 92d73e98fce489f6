/*
 * Turns what was given to the window into pinned files without blocking the main thread. A task
 * carries the items, the callback and the result together: the pool thread fills the result, and
 * the callback then receives it in the main context the task was started from. The task owns this
 * shared state, and the two threads use it one after the other, so it needs no lock.
 */
#include "gtk/file_pinning.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#include "core/file_arguments.h"
#include "core/native/file_offer.h"

namespace hc {
namespace {

struct Pinning {
  std::vector<Offered> offered;
  std::function<void(PinResult)> done;
  PinResult result;
};

void delete_pinning(gpointer pinning) { delete static_cast<Pinning*>(pinning); }

// How a refusal names an item: as it was given, or, handed over, by where it is.
std::string shown(const Offered& item) {
  if (const auto* given = std::get_if<std::string>(&item)) return *given;
  std::error_code error;
  const std::filesystem::path where = std::filesystem::read_symlink(
      "/proc/self/fd/" + std::to_string(std::get<Descriptor>(item).get()), error);
  return error ? "a file handed over" : where.string();
}

std::variant<GivenFile, Refused> opened(Offered& item) {
  if (auto* given = std::get_if<std::string>(&item)) return open_local_file(*given);
  return given_file(std::move(std::get<Descriptor>(item)));
}

void pin_in_pool(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* pinning = static_cast<Pinning*>(data);
  std::size_t pinned = 0;
  for (Offered& item : pinning->offered) {
    // Taken before opened, which moves the descriptor out of the item.
    const std::string named = shown(item);
    // Only pinned items count toward the limit, so refused ones use up no place; past it nothing
    // more is opened.
    std::variant<GivenFile, Refused> local =
        pinned == kMostOfferedItems ? refusal(FileRefusal::too_many) : opened(item);
    std::shared_ptr<const PinnedFile> file;
    if (const auto* given = std::get_if<GivenFile>(&local)) {
      try {
        file = PinnedFile::pin(given->held.get(), given->path);
        // Found, but not open to this user for reading.
        if (!file) {
          // Replacing local destroys the GivenFile that given points to, so given is not used
          // after this.
          local = Refused{FileRefusal::unreachable,
                          std::error_code(errno, std::generic_category()).message()};
        }
      } catch (const FolderArchiveError& error) {
        local = Refused{FileRefusal::unreachable, error.what()};
      }
    }
    if (file) ++pinned;
    if (const auto* refused = std::get_if<Refused>(&local)) {
      pinning->result.refusals.push_back(refusal_line(g_get_prgname(), named, *refused));
    }
    // Null is pushed for a refused item, so files keeps one entry for each item offered.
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

void pin_files(std::vector<Offered> offered, std::function<void(PinResult)> done) {
  GTask* task = g_task_new(nullptr, nullptr, on_pinned, nullptr);
  g_task_set_task_data(task, new Pinning{std::move(offered), std::move(done), {}}, delete_pinning);
  g_task_run_in_thread(task, pin_in_pool);
  // The running task holds its own reference; its data is freed with it, after on_pinned.
  g_object_unref(task);
}

}  // namespace hc
