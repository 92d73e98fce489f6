/*
 * Drives NativeWork through its routes, as the page would, and checks what its jobs leave in a
 * download folder. A file gets a handle by upload, by an offer of a pinned file or by a dialog
 * choice. A seal or open request on that handle starts a job, which is polled until it ends; its
 * result is then saved or discarded. The fixture's helpers chain these steps, so a test can seal
 * something, save it and open the saved container again. Some tests also call NativeWork directly,
 * for unsaved results, the latest save, dropping everything and hearing that a job ended.
 */
#include "core/native/native_work.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/native/pinned_file.h"
#include "harbor/engine_error.h"
#include "pin_at.h"
#include "temp_folder.h"

namespace hc {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Well formed, so it gets past the routing, but never handed out: a 404 for it comes from the
// lookup of the handle.
constexpr char kUnknown[] = "00112233445566778899aabbccddeeff";

class NativeWorkTest : public DownloadFolderTest {
 protected:
  void SetUp() override {
    DownloadFolderTest::SetUp();
    work_ = std::make_unique<NativeWork>(downloads_);
  }
  void TearDown() override {
    // The reverse of SetUp: the work, with any job still running, goes before the base class takes
    // down the folders it writes to.
    work_.reset();
    DownloadFolderTest::TearDown();
  }

  // Asks as the page does, running deferred work at once as the window's pool would.
  NativeAnswer ask(const std::string& path, std::string body = {}, const char* method = nullptr) {
    // `body` is this function's own copy, because answer() overwrites the string it is given;
    // callers keep their text. Without a `method` the route's own one is used, so a test names one
    // only to provoke a 405.
    const NativeRoute route = route_native_request(path);
    auto answer = work_->answer(route, method != nullptr ? method : route_method(route.kind), body);
    if (auto* now = std::get_if<NativeAnswer>(&answer)) return *now;
    return std::get<DeferredAnswer>(answer)();
  }

  json ask_json(const std::string& path, std::string body = {}, int status = 200) {
    const NativeAnswer answer = ask(path, std::move(body));
    EXPECT_EQ(answer.status, status) << path << " " << answer.json;
    // Parsing an empty text would throw, so an answer without a body, such as a 204, becomes a
    // null value.
    return answer.json.empty() ? json() : json::parse(answer.json);
  }

  // Waits for `job` to end and returns its last state.
  json last_state(const std::string& job) {
    // Polls with no time limit: a job that never leaves "running" hangs the test. The job's handle
    // is added to the state so that callers can go on to save or discard it.
    for (;;) {
      json state = ask_json("/native/job/" + job);
      if (state["state"] != "running") {
        state["job"] = job;
        return state;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Runs a job on `handle` to its end and returns its last state.
  json run(const std::string& verb, const std::string& handle, const std::string& password) {
    // The password is the whole body of the request, and the answer names the new job, whose
    // handle is not that of the file.
    return last_state(ask_json("/native/" + verb + "/" + handle, password)["job"]);
  }

  std::string upload(const std::string& name, const std::string& type, const std::string& content) {
    const std::string handle =
        ask_json("/native/upload",
                 json{{"name", name}, {"type", type}, {"size", content.size()}}.dump())["handle"];
    // Sends the content in order, three bytes at a time, so that joining pieces is tested too:
    // "noon" goes as "noo" and "n". Empty content sends no piece at all.
    for (std::size_t at = 0; at < content.size(); at += 3) {
      EXPECT_EQ(ask("/native/upload/" + handle, content.substr(at, 3)).status, 204);
    }
    return handle;
  }

  // Offers the file at `path` as the window does once it has pinned it.
  std::string offer(const fs::path& path) {
    std::shared_ptr<const PinnedFile> file = pin_at(path);
    EXPECT_NE(file, nullptr) << path;
    return work_->add_file(std::move(file));
  }

  // The content of what the job `sealed` made, opened and saved under `name`.
  std::string reopened(const json& sealed, const std::string& name) {
    // Works only for a job sealed with "pw". Both saves read the name back from the answer, since
    // a name already taken in the folder is changed.
    const std::string job = sealed["job"];
    const std::string saved =
        ask_json("/native/job/" + job + "/save", json{{"name", name + ".hcipher"}}.dump())["saved"];
    const json opened = run("open", offer(downloads_ / saved), "pw");
    const json restored = ask_json("/native/job/" + opened["job"].get<std::string>() + "/save",
                                   json{{"name", name}}.dump());
    return read(downloads_ / restored["saved"].get<std::string>());
  }

  std::unique_ptr<NativeWork> work_;
};

TEST_F(NativeWorkTest, SealsAnUploadAndOpensWhatItSavedByteForByte) {
  const std::string content = "Quarterly figures, not for the press.\n";
  const std::string uploaded = upload("report.txt", "text/plain", content);

  const json sealed = run("seal", uploaded, "correct horse");
  ASSERT_EQ(sealed["state"], "done") << sealed;
  // Both count bytes of the input, here 38, and not of the container, whose length is in "size".
  EXPECT_EQ(sealed["done"], content.size());
  EXPECT_EQ(sealed["total"], content.size());
  // Nothing is in the folder until the page saves it.
  EXPECT_TRUE(downloads().empty());
  const json saved = ask_json("/native/job/" + sealed["job"].get<std::string>() + "/save",
                              json{{"name", "report.txt.hcipher"}}.dump());
  EXPECT_EQ(saved["saved"], "report.txt.hcipher");
  EXPECT_EQ(fs::file_size(downloads_ / "report.txt.hcipher"), sealed["size"]);

  const std::string container = offer(downloads_ / "report.txt.hcipher");
  const json opened = run("open", container, "correct horse");
  ASSERT_EQ(opened["state"], "done") << opened;
  EXPECT_EQ(opened["name"], "report.txt");
  EXPECT_EQ(opened["type"], "text/plain");
  EXPECT_EQ(opened["size"], content.size());
  const std::string job = opened["job"];
  // The same result can be saved again: the second save gets a free name and leaves the first file
  // as it was.
  const json first = ask_json("/native/job/" + job + "/save", R"({"name":"report.txt"})");
  const json second = ask_json("/native/job/" + job + "/save", R"({"name":"report.txt"})");
  EXPECT_EQ(first["saved"], "report.txt");
  EXPECT_NE(second["saved"], "report.txt");
  EXPECT_EQ(read(downloads_ / "report.txt"), content);
  EXPECT_EQ(read(downloads_ / second["saved"].get<std::string>()), content);
}

TEST_F(NativeWorkTest, SealsAFileTheUserGaveUnderItsOwnNameAndType) {
  // The type follows from the name, as the content is no image. Both are stored in the container,
  // so saving that as c.hcipher does not change what opening it restores.
  const std::string photo = offer(write("holiday photo.png", "not really a png"));
  const json sealed = run("seal", photo, "pw");
  ASSERT_EQ(sealed["state"], "done") << sealed;
  ask_json("/native/job/" + sealed["job"].get<std::string>() + "/save", R"({"name":"c.hcipher"})");
  const json opened = run("open", offer(downloads_ / "c.hcipher"), "pw");
  EXPECT_EQ(opened["name"], "holiday photo.png");
  EXPECT_EQ(opened["type"], "image/png");
}

TEST_F(NativeWorkTest, FindsOnlyTheLatestDialogChoiceByNameAndSize) {
  const std::string early = write("early.txt", "12345");
  const std::string letter = write("letter.txt", "12345");
  // Both files are five bytes long, so only the name tells them apart, and the second choice
  // replaces the first.
  work_->choose({pin_at(early)});
  work_->choose({pin_at(letter)});
  const json found = ask_json("/native/chosen", R"({"name":"letter.txt","size":5})");
  EXPECT_EQ(found["name"], "letter.txt");
  EXPECT_EQ(found["size"], 5);
  EXPECT_EQ(found["type"], "text/plain");
  // The handle is the chosen file's: sealed, it stores that file's name.
  const json sealed = run("seal", found["handle"], "pw");
  ask_json("/native/job/" + sealed["job"].get<std::string>() + "/save", R"({"name":"l.hcipher"})");
  EXPECT_EQ(run("open", offer(downloads_ / "l.hcipher"), "pw")["name"], "letter.txt");
  // A dropped file is no dialog choice, and the earlier choice is over.
  offer(write("dropped.txt", "12345"));
  // Each request misses for one reason: the wrong size, a choice since replaced, a file that was
  // dropped and not chosen.
  for (const char* asked : {R"({"name":"letter.txt","size":4})", R"({"name":"early.txt","size":5})",
                            R"({"name":"dropped.txt","size":5})"}) {
    EXPECT_EQ(ask("/native/chosen", asked).status, 404) << asked;
  }
}

TEST_F(NativeWorkTest, AWrongPasswordFailsWithTheEngineMessageAndLeavesNothing) {
  const std::string uploaded = upload("a.txt", "text/plain", "secret");
  const json sealed = run("seal", uploaded, "right");
  ask_json("/native/job/" + sealed["job"].get<std::string>() + "/save", R"({"name":"a.hcipher"})");
  const json opened = run("open", offer(downloads_ / "a.hcipher"), "wrong");
  EXPECT_EQ(opened["state"], "failed");
  EXPECT_EQ(opened["message"], std::string(failures::kContainerOpenFailed.message));
  // A failed job is still known, so a save is refused with 409 for its state and not with 404.
  EXPECT_EQ(ask("/native/job/" + opened["job"].get<std::string>() + "/save", R"({"name":"a.txt"})")
                .status,
            409);
  EXPECT_EQ(downloads(), std::vector<std::string>{"a.hcipher"});
}

TEST_F(NativeWorkTest, RefusesWhatItWasNotGivenOrWhatIsNotReady) {
  const std::string unknown(kUnknown);
  // Announces four bytes and sends three, which leaves the upload incomplete for the 409 rows
  // below.
  const std::string partial =
      ask_json("/native/upload", R"({"name":"a","type":"","size":4})")["handle"];
  EXPECT_EQ(ask("/native/upload/" + partial, "abc").status, 204);
  struct Case {
    std::string path;
    std::string body;
    const char* method;
    int status;
  };
  // 404 is an unknown handle, 405 a wrong method, 409 a file not in the right state, 400 a body
  // that does not fit. The method is checked before the handle, as a POST to an unknown job gives
  // 405. Of the upload bodies, one lacks its type and the other is a list. Sending "de" after
  // "abc" would make five bytes of the four announced.
  const Case cases[] = {
      {"/native/seal/" + unknown, "pw", "POST", 404},
      {"/native/open/" + unknown, "pw", "POST", 404},
      {"/native/upload/" + unknown, "abc", "POST", 404},
      {"/native/job/" + unknown, "", "GET", 404},
      {"/native/job/" + unknown + "/cancel", "", "POST", 404},
      {"/native/job/" + unknown + "/save", R"({"name":"x"})", "POST", 404},
      {"/native/job/" + unknown + "/discard", "", "POST", 404},
      {"/native/seal/" + partial, "pw", "GET", 405},
      {"/native/job/" + unknown, "", "POST", 405},
      // Not yet complete, then longer than announced.
      {"/native/seal/" + partial, "pw", "POST", 409},
      {"/native/upload/" + partial, "de", "POST", 409},
      {"/native/chosen", "not json", "POST", 400},
      {"/native/chosen", R"({"name":"a","size":-1})", "POST", 400},
      {"/native/upload", R"({"name":"a","size":1})", "POST", 400},
      {"/native/upload", R"(["a", "", 1])", "POST", 400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ask(c.path, c.body, c.method).status, c.status) << c.method << " " << c.path;
  }
}

// Whatever the path names after the offer, the work reads the file that was offered, or refuses.
TEST_F(NativeWorkTest, SealsTheFileAsItWasOfferedWhateverTakesItsPlace) {
  const std::string secret = write("private.txt", "the user's own secret");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  // Each swap removes the name first and then puts something else there. The offered file no
  // longer has a name in the folder, but the pin still reaches it.
  const struct {
    const char* name;
    void (*swap)(const fs::path& path, const fs::path& other);
  } swaps[] = {
      {"a link to a private file",
       [](const fs::path& path, const fs::path& other) {
         fs::remove(path);
         fs::create_symlink(other, path);
       }},
      {"another file",
       [](const fs::path& path, const fs::path&) {
         fs::remove(path);
         std::ofstream(path) << "someone else's file";
       }},
      {"a FIFO",
       [](const fs::path& path, const fs::path&) {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       }},
      {"a folder",
       [](const fs::path& path, const fs::path&) {
         fs::remove(path);
         fs::create_directory(path);
       }},
  };
  for (const auto& swap : swaps) {
    const fs::path report = write("report.pdf", "the report as offered");
    const std::string handle = offer(report);
    swap.swap(report, secret);
    const json sealed = run("seal", handle, "pw");
    ASSERT_EQ(sealed["state"], "done") << swap.name << sealed;
    EXPECT_EQ(reopened(sealed, "report.pdf"), "the report as offered") << swap.name;
    // The path may now be a file, a link, a FIFO or a folder. For a link, remove_all takes the
    // link and not its target, so private.txt stays for the next round. The saved files go as
    // well, so that each round starts with free names.
    fs::remove_all(report);
    for (const std::string& name : downloads()) fs::remove(downloads_ / name);
  }
  // Written on in place, it is no longer what was offered: refused, not sealed as it is now.
  const fs::path grown = write("grown.txt", "first line\n");
  const std::string handle = offer(grown);
  // Appending changes the very file that was pinned, unlike the swaps above, so the pin alone
  // cannot keep the old content. The change is noticed when sealing is asked for, and no job
  // starts.
  std::ofstream(grown, std::ios::app) << "a line added after the offer\n";
  const NativeAnswer answer = ask("/native/seal/" + handle, "pw");
  EXPECT_EQ(answer.status, 422);
  EXPECT_EQ(json::parse(answer.json)["message"], kFileChanged);
}

TEST_F(NativeWorkTest, WipesEveryBodyItIsGiven) {
  const std::string file = offer(write("a.txt", "x"));
  std::string password = "a password long enough to live on the heap, not inline";
  const NativeRoute route = route_native_request("/native/seal/" + file);
  // Called directly because ask() passes on a copy of its own, which would leave this string
  // untouched. The answer does not matter here, only that the bytes are zero once the call
  // returns.
  work_->answer(route, "POST", password);
  EXPECT_TRUE(std::ranges::all_of(password, [](char c) { return c == '\0'; }));
}

// What a close would lose: a finished result until its first save, and nothing a failure, a
// discard or a running job leaves.
TEST_F(NativeWorkTest, HoldsAnUnsavedResultFromTheEndOfAJobUntilItsFirstSave) {
  EXPECT_FALSE(work_->holds_unsaved_result());
  const std::string note = upload("note.txt", "text/plain", "meet at noon");
  // The upload is plain text and no container, so the job starts and then fails. The upload itself
  // stays usable: it is sealed twice below.
  const json failed = run("open", note, "pw");
  ASSERT_EQ(failed["state"], "failed");
  EXPECT_FALSE(work_->holds_unsaved_result());

  const std::string sealed = run("seal", note, "pw")["job"];
  EXPECT_TRUE(work_->holds_unsaved_result());
  ask_json("/native/job/" + sealed + "/save", R"({"name":"note.txt.hcipher"})");
  EXPECT_FALSE(work_->holds_unsaved_result());

  const std::string again = run("seal", note, "pw")["job"];
  EXPECT_TRUE(work_->holds_unsaved_result());
  // A discard settles the result as a save does: nothing is left to lose.
  EXPECT_EQ(ask("/native/job/" + again + "/discard").status, 204);
  EXPECT_FALSE(work_->holds_unsaved_result());
}

TEST_F(NativeWorkTest, ShowsOnlyAResultThatWasSavedAtItsLatestSave) {
  // The path shown, or the status of the refusal.
  const auto latest = [this](const std::string& job) -> std::string {
    // Holds either a refusal or a path: 404 for an unknown or discarded job, 409 for one that has
    // not been saved yet.
    auto saved = work_->latest_save(job);
    if (auto* refused = std::get_if<NativeAnswer>(&saved)) return std::to_string(refused->status);
    return std::get<fs::path>(saved).string();
  };
  EXPECT_EQ(latest(kUnknown), "404");
  const std::string sealed = run("seal", upload("note.txt", "text/plain", "noon"), "pw")["job"];
  EXPECT_EQ(latest(sealed), "409");
  ask_json("/native/job/" + sealed + "/save", R"({"name":"note.txt.hcipher"})");
  EXPECT_EQ(latest(sealed), (downloads_ / "note.txt.hcipher").string());
  // A later save is a copy under a name of its own, and is the one shown.
  ask_json("/native/job/" + sealed + "/save", R"({"name":"note.txt.hcipher"})");
  // The number goes before the first dot of the name, so both extensions stay whole.
  EXPECT_EQ(latest(sealed), (downloads_ / "note (1).txt.hcipher").string());
  EXPECT_EQ(ask("/native/job/" + sealed + "/discard").status, 204);
  EXPECT_EQ(latest(sealed), "404");
}

TEST_F(NativeWorkTest, DroppingEverythingStopsJobsAndLeavesNothing) {
  // Large enough to still be running when dropped.
  const std::string big = offer(sparse_file("big.bin", std::uintmax_t{4} << 30));
  const std::string uploaded = upload("u.txt", "text/plain", "abc");
  const std::string job = ask_json("/native/seal/" + big, "pw")["job"];
  // Uploads and offers are forgotten along with the jobs, so afterwards the old handles are
  // unknown, even that of an upload no job had used.
  work_->drop_all();
  EXPECT_EQ(ask("/native/job/" + job).status, 404);
  EXPECT_EQ(ask("/native/seal/" + uploaded, "pw").status, 404);
  EXPECT_TRUE(downloads().empty());
}

TEST_F(NativeWorkTest, ACancelledJobEndsCancelledAndADiscardedOneIsGone) {
  const std::string big = offer(sparse_file("big.bin", std::uintmax_t{4} << 30));
  const std::string job = ask_json("/native/seal/" + big, "pw")["job"];
  // The cancel only asks the job to stop, so its end is polled for. A cancelled job can still be
  // looked up until it is discarded.
  EXPECT_EQ(ask("/native/job/" + job + "/cancel").status, 204);
  EXPECT_EQ(last_state(job)["state"], "cancelled");
  EXPECT_EQ(ask("/native/job/" + job + "/discard").status, 204);
  EXPECT_EQ(ask("/native/job/" + job).status, 404);
  EXPECT_TRUE(downloads().empty());
}

TEST_F(NativeWorkTest, SealsAFolderHandleAndRestoresItsContainerAsTheFolder) {
  fs::create_directories(root_ / "Album" / "sub");
  std::ofstream(root_ / "Album" / "sub" / "tides.txt") << "High water 06:12";
  fs::create_symlink("sub", root_ / "Album" / "link");
  const std::string folder = offer(root_ / "Album");
  const json sealed = run("seal", folder, "pw");
  EXPECT_EQ(sealed["state"], "done");
  // A folder's progress counts the bytes of its regular files: "High water 06:12" is 16. The link
  // adds nothing and is listed under left_out, by a path that begins with the folder's own name.
  EXPECT_EQ(sealed["done"], 16);
  EXPECT_EQ(sealed["total"], 16);
  EXPECT_EQ(sealed["left_out"], json::array({"Album/link"}));
  EXPECT_FALSE(sealed.contains("folder"));
  const std::string job = sealed["job"];
  const json saved = ask_json("/native/job/" + job + "/save", R"({"name": "Album.hcipher"})");

  const json opened = run("open", offer(downloads_ / saved["saved"].get<std::string>()), "pw");
  EXPECT_EQ(opened["state"], "done");
  EXPECT_EQ(opened["folder"], true);
  EXPECT_EQ(opened["name"], "Album");
  EXPECT_EQ(opened["type"], "application/x-tar");
  EXPECT_FALSE(opened.contains("left_out"));
  // The archive's size: its headers and blocks as well as the file.
  EXPECT_GT(opened["size"].get<std::uint64_t>(), 16U);
  const std::string restored = opened["job"];
  // Each save unpacks the whole folder again. The second finds "Album" taken and makes "Album (1)"
  // beside it, not merging the two.
  for (const char* name : {"Album", "Album (1)"}) {
    EXPECT_EQ(ask_json("/native/job/" + restored + "/save", R"({"name": "Album"})")["saved"], name);
    EXPECT_EQ(read(downloads_ / name / "sub" / "tides.txt"), "High water 06:12");
  }
  // A folder is no container: it is refused before any job.
  const NativeAnswer refused = ask("/native/open/" + folder, "pw");
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(json::parse(refused.json)["message"], failures::kBadSignature.message);
}

// One job at a time here: the later ones wait their turn as running with nothing done, and a cancel
// of a waiting one ends it at once.
TEST_F(NativeWorkTest, JobsPastTheMostWaitTheirTurnsInOrder) {
  // Replaces the fixture's work with one that has a single turn, so the big file's job keeps both
  // later ones waiting.
  work_ = std::make_unique<NativeWork>(downloads_, 1);
  const std::string big = offer(sparse_file("big.bin", std::uintmax_t{4} << 30));
  const std::string small = offer(write("small.txt", "tide tables"));
  const std::string first = ask_json("/native/seal/" + big, "pw")["job"];
  const std::string waiting = ask_json("/native/seal/" + small, "pw")["job"];
  const std::string last = ask_json("/native/seal/" + small, "pw")["job"];
  // The whole state is compared, so a waiting job shows these three fields and no others. Its
  // total is known before it runs: "tide tables" is 11 bytes.
  for (const std::string& job : {waiting, last}) {
    EXPECT_EQ(ask_json("/native/job/" + job),
              (json{{"state", "running"}, {"done", 0}, {"total", 11}}));
  }
  EXPECT_EQ(ask("/native/job/" + waiting + "/cancel").status, 204);
  EXPECT_EQ(last_state(waiting)["state"], "cancelled");
  EXPECT_EQ(ask_json("/native/job/" + first)["state"], "running");
  // The cancelled job gave up its place in the line, not a turn, so the last one still waits for
  // the first.
  EXPECT_EQ(ask_json("/native/job/" + last)["done"], 0);
  // Discarding a running job stops it and frees the only turn, which lets the last job finish.
  EXPECT_EQ(ask("/native/job/" + first + "/discard").status, 204);
  EXPECT_EQ(last_state(last)["state"], "done");
}

// The window answers a held poll of a job when it hears that a job ended: by then the job shows
// its end, whether done, failed or cancelled.
TEST_F(NativeWorkTest, HearsEachJobEndOnceTheJobShowsIt) {
  std::mutex mutex;
  std::condition_variable changed;
  int heard = 0;
  // The callback may run while the test thread waits, so `heard` changes only under the mutex. The
  // lock is let go before the notify, so that the woken thread can take it at once.
  work_->on_job_end([&] {
    {
      const std::lock_guard lock(mutex);
      ++heard;
    }
    changed.notify_all();
  });
  const auto ended = [&](const std::string& job, int count) {
    std::unique_lock lock(mutex);
    // Waits for an exact count, so each job has to be awaited before the next one starts: two ends
    // in a row could carry `heard` past `count`, and the wait would not return.
    changed.wait(lock, [&] { return heard == count; });
    // No polling here: once the end is heard, the first look at the job must already show it.
    EXPECT_FALSE(work_->job_running(job));
    return ask_json("/native/job/" + job)["state"];
  };
  // An unknown handle counts as not running and is no error.
  EXPECT_FALSE(work_->job_running(kUnknown));
  const std::string small = offer(write("small.txt", "tide tables"));
  EXPECT_EQ(ended(ask_json("/native/seal/" + small, "pw")["job"], 1), "done");
  const std::string junk = offer(write("junk.hcipher", "no container"));
  EXPECT_EQ(ended(ask_json("/native/open/" + junk, "pw")["job"], 2), "failed");
  const std::string big = offer(sparse_file("big.bin", std::uintmax_t{4} << 30));
  const std::string job = ask_json("/native/seal/" + big, "pw")["job"];
  EXPECT_TRUE(work_->job_running(job));
  EXPECT_EQ(ask("/native/job/" + job + "/cancel").status, 204);
  EXPECT_EQ(ended(job, 3), "cancelled");
  // The callback refers to the mutex, the condition and the counter of this test. The work goes
  // now, while they still exist, and not in TearDown, which runs after they are gone.
  work_.reset();
}

}  // namespace
}  // namespace hc
