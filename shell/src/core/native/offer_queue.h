#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace hc {

// The events waiting for the page's long poll, and the one poll held until an event comes.
class OfferQueue {
 public:
  // Answers a poll: with an event's text, or with nothing when a newer poll replaces it.
  using Answer = std::function<void(std::optional<std::string>)>;

  // A new poll: an older poll still held is answered with nothing, then this one gets the oldest
  // queued event at once, or is held until the next event.
  void poll(Answer answer);
  // An event: to the held poll when there is one, otherwise queued behind the others.
  void push(std::string event);

 private:
  std::deque<std::string> events_;
  Answer held_;
};

}  // namespace hc
