/*
 * Checks how the available memory figure is read from meminfo text, then the JSON answer made from
 * the figure of the machine running the test.
 */
#include "core/system_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

TEST(SystemMemory, ReadsTheAvailableFigureOfMeminfo) {
  const struct {
    std::string meminfo;
    // Counted in bytes: 20,000,000 kB is expected as 20,480,000,000, which needs 64 bits. A figure
    // of 0 is a value, distinct from no figure.
    std::optional<std::uint64_t> available;
  } cases[] = {
      {"MemTotal:       24568732 kB\nMemFree:         1234 kB\nMemAvailable:   20000000 kB\n",
       20'000'000ull * 1024},
      {"MemAvailable: 0 kB\n", 0},
      // A label that only ends another one, a missing or garbled figure, another unit.
      {"XMemAvailable: 5 kB\n", std::nullopt},
      {"MemTotal: 5 kB\n", std::nullopt},
      {"MemAvailable:\n", std::nullopt},
      {"MemAvailable: many kB\n", std::nullopt},
      {"MemAvailable: 5 MB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(available_memory(c.meminfo), c.available) << c.meminfo;
  }
}

TEST(SystemMemory, AnswersThePageWithThisMachinesFigure) {
  const AssetResponse answer = answer_memory_request();
  ASSERT_EQ(answer.status, 200);
  EXPECT_TRUE(answer.body.starts_with("{\"availableBytes\":")) << answer.body;
  // The prefix checked above is 18 characters long, so the number starts there, and stoull stops
  // at the first character that is no digit.
  EXPECT_GT(std::stoull(answer.body.substr(18)), 0u);
  EXPECT_EQ(answer.headers.front(),
            (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
}

}  // namespace
}  // namespace hc
