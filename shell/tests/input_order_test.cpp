/*
 * Tests InputOrder, which counts key presses and writes the count into a script call for the page.
 * Presses go in through key_pressed, press_call prints the count with two coordinates, and
 * page_loaded sets the count back to none.
 */
#include "core/input_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace hc {
namespace {

struct KeyPress {
  std::uint32_t time;
  std::uint32_t keycode;
};

// The count the page is told at a press after these key presses.
std::string call_after(const std::vector<KeyPress>& keys) {
  InputOrder order;
  for (const KeyPress& key : keys) order.key_pressed(key.time, key.keycode);
  return order.press_call(12, 34.56);
}

TEST(InputOrder, CountsEachKeyOnceWhateverWebKitHandsBack) {
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
    const char* call;
  };
  // A press is known by its time and keycode together: in {100, 50}, {110, 38}, {100, 50} the
  // third repeats the first, so the count stays 2. Time 0 tells no press from another, so two
  // equal ones there both count.
  const Case cases[] = {
      {"none", {}, "window.harborShell?.inputPress?.(0, 12.0, 34.6)"},
      {"two keys", {{100, 50}, {110, 38}}, "window.harborShell?.inputPress?.(2, 12.0, 34.6)"},
      {"a key handed back after the next",
       {{100, 50}, {110, 38}, {100, 50}},
       "window.harborShell?.inputPress?.(2, 12.0, 34.6)"},
      {"the same key again later",
       {{100, 38}, {140, 38}},
       "window.harborShell?.inputPress?.(2, 12.0, 34.6)"},
      {"two keys at one time",
       {{100, 50}, {100, 38}},
       "window.harborShell?.inputPress?.(2, 12.0, 34.6)"},
      {"keys with no time", {{0, 38}, {0, 38}}, "window.harborShell?.inputPress?.(2, 12.0, 34.6)"},
  };
  for (const Case& each : cases) EXPECT_EQ(call_after(each.keys), each.call) << each.name;
}

TEST(InputOrder, RemembersAKeyHandedBackAfterManyMore) {
  InputOrder order;
  for (std::uint32_t time = 1; time <= 40; ++time) order.key_pressed(time, 38);
  // Repeats the press 39 back from the latest: a memory too short to hold it would count 41.
  order.key_pressed(1, 38);
  EXPECT_EQ(order.press_call(0, 0), "window.harborShell?.inputPress?.(40, 0.0, 0.0)");
}

TEST(InputOrder, StartsFromNoneOnANewPage) {
  InputOrder order;
  order.key_pressed(100, 38);
  order.page_loaded();
  order.key_pressed(200, 38);
  EXPECT_EQ(order.press_call(1, 2), "window.harborShell?.inputPress?.(1, 1.0, 2.0)");
}

TEST(InputOrder, WritesOnlyNumbersIntoTheCall) {
  const InputOrder order;
  // Printed as they are, these would put words such as nan into the script.
  EXPECT_EQ(order.press_call(std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::infinity()),
            "window.harborShell?.inputPress?.(0, 0.0, 0.0)");
}

}  // namespace
}  // namespace hc
