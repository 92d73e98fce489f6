#include "core/input_order.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hc {
namespace {

// A coordinate as JavaScript reads it: a finite number, to a tenth of a pixel.
std::string number(double value) {
  if (!std::isfinite(value)) value = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

void InputOrder::key_pressed(std::uint32_t time, std::uint32_t keycode) {
  // No time (a key a program made up) tells no key from another: each one counts.
  if (time != 0) {
    const bool seen = std::ranges::any_of(
        recent_, [&](const Key& key) { return key.time == time && key.keycode == keycode; });
    if (seen) return;
    recent_[next_] = {time, keycode};
    next_ = (next_ + 1) % recent_.size();
  }
  ++keys_;
}

std::string InputOrder::press_call(double x, double y) const {
  return "window.harborShell?.inputPress?.(" + std::to_string(keys_) + ", " + number(x) + ", " +
         number(y) + ")";
}

}  // namespace hc
