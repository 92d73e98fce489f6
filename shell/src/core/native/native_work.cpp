#include "core/native/native_work.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <nlohmann/json.hpp>
#include <span>
#include <system_error>
#include <utility>

#include "core/native/file_offer.h"
#include "core/native/native_status.h"
#include "files/folder_archive.h"
#include "files/pending_save.h"
#include "harbor/engine_error.h"

namespace hc {
namespace {

using namespace native_status;

namespace fs = std::filesystem;
using nlohmann::json;

// Longer than any string keeps within itself.
constexpr std::size_t kNoInlineLength = 64;

// Names and messages are anyone's bytes: whatever is no UTF-8 is replaced, never thrown on.
NativeAnswer answer_json(int status, const json& body) {
  return {status, body.dump(-1, ' ', false, json::error_handler_t::replace)};
}

NativeAnswer failure(int status, const std::string& message) {
  return answer_json(status, {{"message", message}});
}

// The members of a small JSON body, or a discarded value.
json parse_object(std::string_view body) {
  json parsed = json::parse(body, nullptr, false);
  return parsed.is_object() ? parsed : json(json::value_t::discarded);
}

const char* state_name(FileJob::State state) {
  switch (state) {
    case FileJob::State::running:
      return "running";
    case FileJob::State::done:
      return "done";
    case FileJob::State::failed:
      return "failed";
    case FileJob::State::cancelled:
      break;
  }
  return "cancelled";
}

}  // namespace

// A file the page streams to the shell, piece by piece, into a file with no name.
struct NativeWork::Upload {
  Upload(const fs::path& folder, std::string name, std::string type, std::uint64_t size)
      : file(PendingFile::scratch(folder)),
        name(std::move(name)),
        type(std::move(type)),
        size(size) {}

  std::mutex mutex;
  PendingFile file;
  const std::string name;
  const std::string type;
  const std::uint64_t size;
  // Bytes announced by the pieces received so far, written or still being written.
  std::uint64_t claimed = 0;
  bool broken = false;

  bool complete() {
    const std::lock_guard lock(mutex);
    return !broken && file.size() == size;
  }

  // The finished upload, as the file a job reads.
  std::shared_ptr<const PinnedFile> pin() const {
    const int fd = ::open(file.reading_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot read an upload");
    return PinnedFile::adopt(fd, name, type);
  }
};

NativeWork::NativeWork(fs::path folder, std::size_t most_running)
    : folder_(std::move(folder)),
      // Offered files are held open; a desktop offering file after file lets go of the oldest.
      files_(kMostOfferedItems),
      slots_(std::make_shared<JobSlots>(most_running)) {}

NativeWork::~NativeWork() { drop_all(); }

std::string NativeWork::add_file(std::shared_ptr<const PinnedFile> file) {
  return files_.add(std::move(file), [this](const std::string& h) { return uploads_.contains(h); });
}

NativeAnswer NativeWork::chosen_folder(const std::shared_ptr<const PinnedFile>& folder) {
  return answer_json(kOk, offered_item(*folder, add_file(folder)));
}

void NativeWork::choose(const std::vector<std::shared_ptr<const PinnedFile>>& files) {
  chosen_.clear();
  for (const auto& file : files) chosen_.push_back(add_file(file));
}

std::variant<NativeAnswer, DeferredAnswer> NativeWork::answer(const NativeRoute& route,
                                                              std::string_view method,
                                                              std::string& body) {
  // The body is taken apart here and wiped whatever the answer.
  struct Wipe {
    std::string& body;
    ~Wipe() { OPENSSL_cleanse(body.data(), body.size()); }
  } wipe{body};
  if (method != route_method(route.kind)) return NativeAnswer{kWrongMethod, {}};
  switch (route.kind) {
    case NativeRouteKind::chosen:
      return chosen(body);
    case NativeRouteKind::upload:
      return start_upload(body);
    case NativeRouteKind::upload_piece:
      return upload_piece(route.handle, body);
    case NativeRouteKind::seal:
    case NativeRouteKind::open:
      return start_job(route, body);
    case NativeRouteKind::job:
      return job_state(route.handle);
    case NativeRouteKind::job_cancel:
    case NativeRouteKind::job_discard: {
      const auto found = jobs_.find(route.handle);
      if (found == jobs_.end()) return NativeAnswer{kNotFound, {}};
      found->second->cancel();
      if (route.kind == NativeRouteKind::job_cancel) return NativeAnswer{kNoContent, {}};
      // A running job stops once its current read or write returns, which a slow disk can make
      // long: it is let go of off the main thread.
      std::shared_ptr<FileJob> job = std::move(found->second);
      jobs_.erase(found);
      return [job = std::move(job)]() mutable -> NativeAnswer {
        job.reset();
        return {kNoContent, {}};
      };
    }
    case NativeRouteKind::job_save:
      return save(route.handle, body);
    case NativeRouteKind::asset:
    case NativeRouteKind::choose_folder:
    case NativeRouteKind::job_show:
    case NativeRouteKind::offers:
    case NativeRouteKind::notice:
    case NativeRouteKind::clipboard:
    case NativeRouteKind::not_found:
      break;
  }
  return NativeAnswer{kNotFound, {}};
}

NativeAnswer NativeWork::chosen(std::string_view body) const {
  const json asked = parse_object(body);
  if (asked.is_discarded() || !asked.value("name", json()).is_string() ||
      !asked.value("size", json()).is_number_unsigned()) {
    return {kBadRequest, {}};
  }
  const auto name = asked["name"].get<std::string>();
  const auto size = asked["size"].get<std::uint64_t>();
  for (const std::string& handle : chosen_) {
    const auto* file = files_.find(handle);
    if (file == nullptr || (*file)->name() != name || (*file)->size() != size) continue;
    return answer_json(
        kOk, {{"handle", handle}, {"name", name}, {"size", size}, {"type", (*file)->type()}});
  }
  return {kNotFound, {}};
}

NativeAnswer NativeWork::start_upload(std::string_view body) {
  const json asked = parse_object(body);
  if (asked.is_discarded() || !asked.value("name", json()).is_string() ||
      !asked.value("type", json()).is_string() ||
      !asked.value("size", json()).is_number_unsigned()) {
    return {kBadRequest, {}};
  }
  std::shared_ptr<Upload> upload;
  try {
    upload = std::make_shared<Upload>(folder_, asked["name"].get<std::string>(),
                                      asked["type"].get<std::string>(),
                                      asked["size"].get<std::uint64_t>());
  } catch (const std::system_error& error) {
    return failure(kFailed, error.code().message());
  }
  std::string handle = fresh_handle(
      [this](const std::string& h) { return uploads_.contains(h) || files_.contains(h); });
  uploads_.emplace(handle, std::move(upload));
  return answer_json(kOk, {{"handle", handle}});
}

std::variant<NativeAnswer, DeferredAnswer> NativeWork::upload_piece(const std::string& handle,
                                                                    std::string& body) {
  const auto found = uploads_.find(handle);
  if (found == uploads_.end()) return NativeAnswer{kNotFound, {}};
  std::shared_ptr<Upload> upload = found->second;
  {
    // Pieces are claimed in the order they arrive, so none can take the upload past its size.
    const std::lock_guard lock(upload->mutex);
    if (upload->broken || body.size() > upload->size - upload->claimed) {
      return NativeAnswer{kConflict, {}};
    }
    upload->claimed += body.size();
  }
  return [upload, piece = std::move(body)]() -> NativeAnswer {
    const std::lock_guard lock(upload->mutex);
    try {
      upload->file.write(
          std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    } catch (const std::system_error& error) {
      upload->broken = true;
      return failure(kFailed, error.code().message());
    }
    return {kNoContent, {}};
  };
}

NativeAnswer NativeWork::start_job(const NativeRoute& route, std::string& body) {
  std::shared_ptr<const PinnedFile> file;
  ContainerMetadata metadata;
  if (const auto upload = uploads_.find(route.handle); upload != uploads_.end()) {
    if (!upload->second->complete()) return {kConflict, {}};
    metadata = {upload->second->name, upload->second->type};
    try {
      file = upload->second->pin();
    } catch (const std::system_error& error) {
      return failure(kFailed, error.code().message());
    }
  } else if (const auto* offered = files_.find(route.handle); offered != nullptr) {
    file = *offered;
    metadata = {file->name(), file->type()};
  } else {
    return {kNotFound, {}};
  }
  // The password goes to the job, which wipes it once used; the body is wiped by the caller.
  // Kept on the heap from the start, so that moving it on leaves no copy behind.
  std::string password;
  password.reserve(std::max<std::size_t>(body.size(), kNoInlineLength));
  password.assign(body);
  std::unique_ptr<FileJob> job;
  try {
    if (file->folder() && route.kind == NativeRouteKind::open) {
      // A folder is no container, and has no bytes to show it.
      throw EngineError(failures::kBadSignature);
    }
    if (file->folder()) {
      job = FileJob::seal_folder(file->folder(), file->size(), file->name(), std::move(password),
                                 folder_, slots_);
    } else {
      const int source = file->open_for_reading();
      job =
          route.kind == NativeRouteKind::seal
              ? FileJob::seal(source, file->size(), metadata, std::move(password), folder_, slots_)
              : FileJob::open(source, file->size(), std::move(password), folder_, slots_);
    }
  } catch (const EngineError& error) {
    OPENSSL_cleanse(password.data(), password.size());
    return failure(kRefused, error.what());
  } catch (const std::system_error& error) {
    OPENSSL_cleanse(password.data(), password.size());
    return failure(kFailed, error.code().message());
  } catch (const std::runtime_error& error) {
    // The file is no longer what was offered.
    OPENSSL_cleanse(password.data(), password.size());
    return failure(kRefused, error.what());
  }
  std::string id = fresh_handle([this](const std::string& h) { return jobs_.contains(h); });
  jobs_.emplace(id, std::move(job));
  return answer_json(kOk, {{"job", id}});
}

void NativeWork::on_job_end(std::function<void()> heard) { slots_->on_job_end(std::move(heard)); }

bool NativeWork::job_running(const std::string& id) const {
  const auto found = jobs_.find(id);
  return found != jobs_.end() && found->second->progress().state == FileJob::State::running;
}

NativeAnswer NativeWork::job_state(const std::string& id) const {
  const auto found = jobs_.find(id);
  if (found == jobs_.end()) return {kNotFound, {}};
  const FileJob& job = *found->second;
  const FileJob::Progress progress = job.progress();
  json state = {{"state", state_name(progress.state)}};
  switch (progress.state) {
    case FileJob::State::running:
      state["done"] = progress.done;
      state["total"] = progress.total;
      break;
    case FileJob::State::done: {
      state["done"] = progress.done;
      state["total"] = progress.total;
      state["size"] = job.result_size();
      const StoredMetadata stored = job.stored();
      if (stored.name) state["name"] = *stored.name;
      if (stored.type) state["type"] = *stored.type;
      if (job.restored_folder()) {
        state["folder"] = true;
        state["name"] = restored_folder_name(stored);
      }
      if (!job.left_out().empty()) state["left_out"] = job.left_out();
      break;
    }
    case FileJob::State::failed:
      state["message"] = job.failure();
      break;
    case FileJob::State::cancelled:
      break;
  }
  return answer_json(kOk, state);
}

std::variant<NativeAnswer, DeferredAnswer> NativeWork::save(const std::string& id,
                                                            std::string_view body) {
  const auto found = jobs_.find(id);
  if (found == jobs_.end()) return NativeAnswer{kNotFound, {}};
  const json asked = parse_object(body);
  if (asked.is_discarded() || !asked.value("name", json()).is_string()) {
    return NativeAnswer{kBadRequest, {}};
  }
  if (found->second->progress().state != FileJob::State::done) return NativeAnswer{kConflict, {}};
  // A later save copies the whole result, which may take a while: it runs off the main thread,
  // holding the job, so a discard meanwhile lets the save finish first.
  return [job = found->second, name = asked["name"].get<std::string>()]() -> NativeAnswer {
    try {
      return answer_json(kOk, {{"saved", job->save(name).filename().string()}});
    } catch (const std::system_error& error) {
      return failure(kFailed, error.code().message());
    } catch (const FolderArchiveError& error) {
      // A restored folder copied again, whose files were changed or taken away since.
      return failure(kFailed, error.what());
    }
  };
}

std::variant<NativeAnswer, fs::path> NativeWork::latest_save(const std::string& id) const {
  const auto found = jobs_.find(id);
  if (found == jobs_.end()) return NativeAnswer{kNotFound, {}};
  std::optional<fs::path> saved = found->second->latest_save();
  if (!saved) return NativeAnswer{kConflict, {}};
  return *saved;
}

bool NativeWork::holds_unsaved_result() const {
  return std::ranges::any_of(jobs_,
                             [](const auto& job) { return job.second->holds_unsaved_result(); });
}

void NativeWork::drop_all() {
  jobs_.clear();
  uploads_.clear();
}

}  // namespace hc
