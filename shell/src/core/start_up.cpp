/*
 * Builds the application context on a second thread, waits for it, then runs the shell on the
 * calling thread. The two threads share one job on the caller's stack; the join keeps it alive
 * long enough and lets it be read without a lock.
 */
#include "core/start_up.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>
#include <ostream>
#include <string>

namespace hc {
namespace {

struct ContextJob {
  const ContextBuilder* build;
  std::optional<ApplicationContext> context;
  std::string failure;
};

void* build_context(void* argument) {
  auto* job = static_cast<ContextJob*>(argument);
  // An exception leaving a thread's start function would end the process, so the failure travels
  // back as text and `context` stays empty.
  try {
    job->context.emplace((*job->build)());
  } catch (const std::exception& error) {
    job->failure = error.what();
  } catch (...) {
    job->failure = "unknown error";
  }
  return nullptr;
}

}  // namespace

int start_up(const ContextBuilder& build, const ShellRunner& run_shell, std::ostream& errors) {
  ContextJob job{&build, std::nullopt, {}};

  pthread_attr_t attributes;
  // The pthread calls return their error number instead of setting errno, so `status` keeps the
  // first failure for strerror.
  int status = pthread_attr_init(&attributes);
  if (status == 0) {
    status = pthread_attr_setstacksize(&attributes, kContextThreadStackBytes);
    pthread_t thread;
    if (status == 0) status = pthread_create(&thread, &attributes, build_context, &job);
    pthread_attr_destroy(&attributes);
    if (status == 0) status = pthread_join(thread, nullptr);
  }
  if (status != 0) {
    errors << "fatal: unable to create thread with 8MiB stack: " << std::strerror(status) << '\n';
    return kExitFailure;
  }
  if (!job.context) {
    errors << "fatal: creating the generated application context failed: " << job.failure << '\n';
    return kExitFailure;
  }

  try {
    run_shell(*job.context);
  } catch (const std::exception& error) {
    errors << "fatal: running the application failed: " << error.what() << '\n';
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace hc
