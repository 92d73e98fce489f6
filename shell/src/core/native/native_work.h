#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/native/file_handles.h"
#include "core/native/file_job.h"
#include "core/native/job_slots.h"
#include "core/native/native_route.h"
#include "core/native/pinned_file.h"

namespace hc {

// An answer to the page: a status and a JSON body (empty for none).
struct NativeAnswer {
  int status;
  std::string json;
};

// Work an answer waits for (a save, a piece of an upload written to disk): run off the main
// thread, it touches only what it holds itself.
using DeferredAnswer = std::function<NativeAnswer()>;

// The file work the page asks the shell for: the files the user gave the window, uploads of
// files the shell does not know, and the jobs that seal and open them with the native engine.
// Everything is named by handles the shell made; no path ever reaches the page. Used from the
// main thread only.
class NativeWork {
 public:
  // Results and uploads are written, nameless, in `folder`, where results are saved. At most
  // `most_running` jobs run at once; later ones wait their turns.
  explicit NativeWork(std::filesystem::path folder, std::size_t most_running = processor_cores());
  ~NativeWork();
  NativeWork(const NativeWork&) = delete;
  NativeWork& operator=(const NativeWork&) = delete;

  // Registers a file the user dropped on the window or opened with it, and returns its handle.
  std::string add_file(std::shared_ptr<const PinnedFile> file);
  // Registers a folder the user chose in the folder dialog, and returns the item that answers the
  // page's choose_folder.
  NativeAnswer chosen_folder(const std::shared_ptr<const PinnedFile>& folder);
  // Registers the files the user chose in the file dialog; the page finds them by name and size.
  void choose(const std::vector<std::shared_ptr<const PinnedFile>>& files);

  // Answers `route` (any under "/native/" but the poll and notices) for a request of
  // `method` with `body`; the body is wiped, since it may hold a password.
  std::variant<NativeAnswer, DeferredAnswer> answer(const NativeRoute& route,
                                                    std::string_view method, std::string& body);

  // Where the job `id`'s result was saved last, for job_show: or its answer, 404 for an unknown
  // job and 409 for a result never saved.
  std::variant<NativeAnswer, std::filesystem::path> latest_save(const std::string& id) const;

  // Calls `heard` on a job's own thread each time a job leaves running; set before any job starts.
  void on_job_end(std::function<void()> heard);
  // Whether the job `id` is known and still running: a poll of it may wait for its end.
  bool job_running(const std::string& id) const;

  // Whether a finished job's result was never saved: closing now would lose it.
  bool holds_unsaved_result() const;

  // Stops every job and drops every result and upload that was not saved.
  void drop_all();

 private:
  struct Upload;

  NativeAnswer chosen(std::string_view body) const;
  NativeAnswer start_upload(std::string_view body);
  std::variant<NativeAnswer, DeferredAnswer> upload_piece(const std::string& handle,
                                                          std::string& body);
  NativeAnswer start_job(const NativeRoute& route, std::string& body);
  NativeAnswer job_state(const std::string& id) const;
  std::variant<NativeAnswer, DeferredAnswer> save(const std::string& id, std::string_view body);

  std::filesystem::path folder_;
  HandleTable<std::shared_ptr<const PinnedFile>> files_;
  std::vector<std::string> chosen_;
  std::unordered_map<std::string, std::shared_ptr<Upload>> uploads_;
  std::unordered_map<std::string, std::shared_ptr<FileJob>> jobs_;
  std::shared_ptr<JobSlots> slots_;
};

}  // namespace hc
