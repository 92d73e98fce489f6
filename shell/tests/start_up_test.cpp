/*
 * Runs the start-up sequence with small functions for its two steps, one that builds the context
 * and one that runs with it. The builder goes first on a thread of its own, then the runner on the
 * calling thread; locals captured by reference tell the tests where and whether each ran. An
 * exception from either step becomes exit code 101 and one line naming the failed step, while
 * success returns 0.
 */
#include "core/start_up.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <sstream>
#include <stdexcept>
#include <thread>

namespace hc {
namespace {

ApplicationContext small_context() {
  return ApplicationContext{
      .identity = {.product_name = "HarborCipher", .version = "0.1.0", .identifier = "a.b.c"},
      .main_window = {},
      .web_view = {},
      .assets = AssetTable({}),
      .icon = {},
      .logo = {},
  };
}

TEST(StartUp, BuildsTheContextOnItsOwnEightMebibyteThreadThenRuns) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id builder_thread;
  std::size_t builder_stack = 0;
  const ContextBuilder build = [&] {
    builder_thread = std::this_thread::get_id();
    pthread_attr_t attributes;
    // Reads the attributes of the running thread, so it has to be called inside the builder. The
    // attributes must be destroyed after use.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &builder_stack);
    pthread_attr_destroy(&attributes);
    return small_context();
  };
  std::string_view ran_with;
  const ShellRunner run = [&](const ApplicationContext& context) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    ran_with = context.identity.product_name;
  };

  std::ostringstream errors;
  EXPECT_EQ(start_up(build, run, errors), 0);
  EXPECT_NE(builder_thread, caller);
  // At least, not exactly: the system may give a thread more stack than was asked for.
  EXPECT_GE(builder_stack, kContextThreadStackBytes);
  EXPECT_EQ(ran_with, "HarborCipher");
  EXPECT_EQ(errors.str(), "");
}

TEST(StartUp, FailuresExitWith101AndOneLine) {
  const ContextBuilder good = small_context;
  // The return type is spelled out because a body that only throws would otherwise be deduced as
  // void, which cannot serve as a ContextBuilder.
  const ContextBuilder broken = []() -> ApplicationContext {
    throw std::invalid_argument("asset key appears twice: /index.html");
  };
  const ShellRunner fine = [](const ApplicationContext&) {};
  const ShellRunner failing = [](const ApplicationContext&) {
    throw std::runtime_error("cannot open a display");
  };
  bool ran = false;
  // Shows that a failed build stops the sequence before the runner is called.
  const ShellRunner watched = [&](const ApplicationContext&) { ran = true; };

  std::ostringstream build_errors;
  EXPECT_EQ(start_up(broken, watched, build_errors), 101);
  EXPECT_FALSE(ran);
  EXPECT_EQ(build_errors.str(),
            "fatal: creating the generated application context failed: asset key appears twice: "
            "/index.html\n");

  std::ostringstream run_errors;
  EXPECT_EQ(start_up(good, failing, run_errors), 101);
  EXPECT_EQ(run_errors.str(), "fatal: running the application failed: cannot open a display\n");

  std::ostringstream no_errors;
  EXPECT_EQ(start_up(good, fine, no_errors), 0);
}

}  // namespace
}  // namespace hc
