// Instance numbers held by other processes, freed by a crash, and the count limit.
#include "platform/ipc/instance_lock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "platform/files/temp_folder.h"

namespace platform::ipc {
namespace {

// A child process that holds the numbers until it is killed.
pid_t HoldInChild(const std::string& folder, const std::vector<int>& numbers) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    std::vector<InstanceLock> locks(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) locks[i].take(folder, "Audalyx", numbers[i]);
    char c = 'r';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char c;
  if (read(ready[0], &c, 1) != 1) return -1;
  close(ready[0]);
  close(ready[1]);
  return child;
}

void Kill(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(InstanceLock, TakesTheFirstNumberNobodyHolds) {
  files::TempFolder folder;
  // Forked first: a child would share the descriptors (and so the locks) of its parent.
  const pid_t other = HoldInChild(folder.path(), {2, 3});
  InstanceLock a, b, c;
  EXPECT_EQ(a.take_first_free(folder.path(), "Audalyx", 40), 0);
  EXPECT_EQ(b.take_first_free(folder.path(), "Audalyx", 40), 1);
  EXPECT_EQ(c.take_first_free(folder.path(), "Audalyx", 40), 4);
  a.release();
  InstanceLock d;
  EXPECT_EQ(d.take_first_free(folder.path(), "Audalyx", 40), 0) << "a released number is free";
  EXPECT_FALSE(d.take(folder.path(), "Audalyx", 3)) << "held by the other process";
  EXPECT_FALSE(d.held());
  Kill(other);
  EXPECT_TRUE(d.take(folder.path(), "Audalyx", 3)) << "a killed holder frees its number";
  EXPECT_EQ(d.number(), 3);
}

TEST(InstanceLock, AllNumbersHeldGivesTheCount) {
  files::TempFolder folder;
  std::vector<int> all;
  for (int n = 0; n < 40; ++n) all.push_back(n);
  const pid_t other = HoldInChild(folder.path(), all);
  InstanceLock lock;
  EXPECT_EQ(lock.take_first_free(folder.path(), "Audalyx", 40), 40);
  EXPECT_FALSE(lock.held());
  Kill(other);
  EXPECT_EQ(lock.take_first_free(folder.path(), "Audalyx", 40), 0);
}

TEST(InstanceLock, MovesKeepTheLock) {
  files::TempFolder folder;
  InstanceLock a;
  ASSERT_TRUE(a.take(folder.path(), "Audalyx", 7));
  InstanceLock b = std::move(a);
  EXPECT_FALSE(a.held());
  EXPECT_TRUE(b.held());
  InstanceLock c;
  EXPECT_FALSE(c.take(folder.path(), "Audalyx", 7));
}

}  // namespace
}  // namespace platform::ipc
