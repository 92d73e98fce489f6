#include "core/native/offer_queue.h"

#include <utility>

namespace hc {

void OfferQueue::poll(Answer answer) {
  // Taken out first: an answer may reach this queue again.
  if (Answer replaced = std::exchange(held_, nullptr)) replaced(std::nullopt);
  if (events_.empty()) {
    held_ = std::move(answer);
    return;
  }
  std::string event = std::move(events_.front());
  events_.pop_front();
  answer(std::move(event));
}

void OfferQueue::push(std::string event) {
  if (Answer waiting = std::exchange(held_, nullptr)) {
    waiting(std::move(event));
  } else {
    events_.push_back(std::move(event));
  }
}

}  // namespace hc
