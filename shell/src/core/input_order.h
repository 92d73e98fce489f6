#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hc {

// WebKit hands the page keys and pointer presses on two queues of its own, and sends each queue's
// next event only once the page has taken the one before. While the page is behind, a press can
// so overtake keys typed before it: its click moves the focus, and those keys land in the field
// clicked. The shell sees every event in the order it was made; it counts the keys it hands the
// page, and tells the page at each press how many keys came before it, before WebKit hands the
// page the press. The page gives the press its effects once it has taken that many keys
// (docs/window.md, "Input order").
class InputOrder {
 public:
  // A key press handed to the page, by its time and key code. WebKit hands a key the page left
  // unhandled back to the view, as it was; that one is not counted again.
  void key_pressed(std::uint32_t time, std::uint32_t keycode);
  // A new page counts its keys from none.
  void page_loaded() { keys_ = 0; }
  // The call into the page for a press at (x, y), in the page's CSS pixels.
  [[nodiscard]] std::string press_call(double x, double y) const;

 private:
  struct Key {
    std::uint32_t time = 0;
    std::uint32_t keycode = 0;
  };
  std::uint64_t keys_ = 0;
  // The latest keys counted: WebKit hands a key back once the page has taken it, by when a few
  // more may have come.
  std::array<Key, 64> recent_{};
  std::size_t next_ = 0;
};

}  // namespace hc
