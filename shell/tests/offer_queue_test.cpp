/*
 * Drives the queue through its two waiting states, a poll held until an event comes and events
 * held until a poll comes. Each poll hands in a callback that adds its answer to a list, so
 * comparing whole lists catches an answer that is missing, doubled or out of order.
 */
#include "core/native/offer_queue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hc {
namespace {

// Every answer a poll got, in order; nothing stands for the empty answer.
using Answers = std::vector<std::optional<std::string>>;

// The callback keeps a reference to the list, so the list has to be alive whenever a poll is
// answered.
OfferQueue::Answer recorder(Answers& answers) {
  return [&answers](std::optional<std::string> event) { answers.push_back(std::move(event)); };
}

TEST(OfferQueue, HeldPollGetsTheNextEvent) {
  OfferQueue queue;
  Answers answers;
  queue.poll(recorder(answers));
  EXPECT_TRUE(answers.empty());
  queue.push("enter");
  EXPECT_EQ(answers, Answers{"enter"});
  queue.push("leave");
  EXPECT_EQ(answers, Answers{"enter"}) << "a poll is answered once";
}

TEST(OfferQueue, QueuedEventsGoOutOldestFirstOneAPoll) {
  OfferQueue queue;
  queue.push("enter");
  queue.push("leave");
  queue.push("file");
  Answers answers;
  for (int i = 0; i < 3; ++i) queue.poll(recorder(answers));
  EXPECT_EQ(answers, (Answers{"enter", "leave", "file"}));
  queue.poll(recorder(answers));
  EXPECT_EQ(answers.size(), 3U) << "the fourth poll waits";
}

TEST(OfferQueue, NewPollAnswersTheHeldOneWithNothing) {
  OfferQueue queue;
  Answers older;
  Answers newer;
  queue.poll(recorder(older));
  queue.poll(recorder(newer));
  EXPECT_EQ(older, Answers{std::nullopt});
  EXPECT_TRUE(newer.empty());
  queue.push("file");
  EXPECT_EQ(older, Answers{std::nullopt});
  EXPECT_EQ(newer, Answers{"file"});
}

TEST(OfferQueue, AnswerMayPollAgain) {
  OfferQueue queue;
  Answers answers;
  OfferQueue::Answer again = [&](std::optional<std::string> event) {
    answers.push_back(std::move(event));
    // This poll is made while the first answer is still running, so "enter" must have left the
    // queue by then or it would go out twice. The size check ends the chain after two answers.
    if (answers.size() < 2) queue.poll(again);
  };
  queue.push("enter");
  queue.push("leave");
  queue.poll(again);
  EXPECT_EQ(answers, (Answers{"enter", "leave"}));
}

}  // namespace
}  // namespace hc
