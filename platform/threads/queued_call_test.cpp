#include "platform/threads/queued_call.h"

#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <thread>
#include <vector>

#include "event_wait.h"

namespace platform::threads {
namespace {

using testing::EnsureApplication;
using testing::RunEventsFor;
using testing::RunEventsUntil;

// Calls from a worker run in the receiver's thread, in the order queued, and find what the worker
// wrote before it queued each of them (plain memory, no lock: the hand-over orders it, and the
// ThreadSanitizer build checks that it does).
TEST(QueuedCallThreads, RunInTheReceiversThreadInOrderAfterWhatThePosterWrote) {
  EnsureApplication();
  QObject receiver;
  constexpr int kCalls = 200;
  std::vector<std::vector<int>> written(kCalls);
  std::vector<int> seen;
  bool elsewhere = false;
  const std::thread::id gui = std::this_thread::get_id();
  std::thread worker([&] {
    for (int i = 0; i < kCalls; ++i) {
      written[i].assign(64, i);
      queue_call(&receiver, [&, i] {
        elsewhere = elsewhere || std::this_thread::get_id() != gui;
        seen.push_back(written[i].back() == i ? i : -1);
      });
    }
  });
  EXPECT_TRUE(RunEventsUntil([&] { return seen.size() == kCalls; }, 20000));
  worker.join();
  EXPECT_FALSE(elsewhere);
  std::vector<int> expected;
  for (int i = 0; i < kCalls; ++i) expected.push_back(i);
  EXPECT_EQ(seen, expected);
}

// A receiver destroyed before its event loop came round drops its calls unrun, and frees what
// they hold.
TEST(QueuedCallThreads, CallsOfADestroyedReceiverAreDroppedAndFreed) {
  EnsureApplication();
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  bool ran = false;
  {
    QObject receiver;
    std::thread worker([&, held = std::move(held)]() mutable {
      queue_call(&receiver, [&ran, held = std::move(held)] { ran = true; });
    });
    worker.join();
  }
  RunEventsFor(50);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace platform::threads
