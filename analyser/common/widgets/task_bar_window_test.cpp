/*
 * Checks where TaskBar_PlaceWindow puts a window for five pairs of setting and owner: its parent,
 * window type and native transient parent, and whether it is deleted with the owner. Each run
 * writes the global UConfig, which the fixture puts back.
 */
#include "analyser/common/widgets/task_bar_window.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWindow>
#include <memory>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

struct Placement {
  int showInTaskBar;
  bool withOwner;
  bool ownEntry;  // parentless top-level window, no transient owner
};

class TaskBarWindow : public ::testing::TestWithParam<Placement>, WidgetApplication {
 protected:
  void TearDown() override { UConfig.ShowWindowsInTaskBar = saved_; }
  // Read when the fixture is constructed, before the test body overwrites the setting; TearDown
  // runs even after a failed ASSERT.
  int saved_ = UConfig.ShowWindowsInTaskBar;
};

TEST_P(TaskBarWindow, PlacedByTheSettingWhenFirstShown) {
  const Placement c = GetParam();
  UConfig.ShowWindowsInTaskBar = c.showInTaskBar;
  auto owner = std::make_unique<QWidget>();
  // Shown so that the owner has a window handle to compare the transient parent with.
  owner->show();
  // Made as the windows are: a window of the owner, with a hint of its own.
  QPointer<QWidget> window = new QWidget(owner.get(), Qt::Window | Qt::WindowStaysOnTopHint);
  TaskBar_PlaceWindow(window, c.withOwner ? owner.get() : nullptr);
  window->show();
  ASSERT_NE(window->windowHandle(), nullptr);
  EXPECT_TRUE(window->isWindow());
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  if (c.ownEntry) {
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);
  } else {
    EXPECT_EQ(window->parentWidget(), owner.get());
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_EQ(window->windowHandle()->transientParent(), owner->windowHandle());
  }
  // Either way the window goes with its owner.
  owner.reset();
  if (c.withOwner) {
    EXPECT_TRUE(window.isNull());
  } else {
    // Placed without an owner, the window is no longer a child of owner, so it outlives the reset
    // and the test must delete it.
    ASSERT_FALSE(window.isNull());
    delete window;
  }
}

// The -1 case expects an own entry because only 0 counts as not set.
INSTANTIATE_TEST_SUITE_P(Setting, TaskBarWindow,
                         ::testing::Values(Placement{0, true, false}, Placement{1, true, true},
                                           Placement{-1, true, true}, Placement{0, false, true},
                                           Placement{1, false, true}));

}  // namespace
