// The plug-in window off-screen: the host's table listed with names, extensions and checks, and
// a changed check taken back into the entry.
#include "analyser/streams/windows/wph_gui.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <cstring>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/streams/files/wph_host.h"

namespace {

TEST(WphGui, ListsThePluginsAndTakesTheChecksBack) {
  EnsureWidgetApplication();
  // The table is global, so entries left by other code would show up in the list.
  for (T_WphPlugin& p : WPH_State.plugins) p = T_WphPlugin{};
  std::strcpy(WPH_State.plugins[0].fileName, "in_mpg123.so");
  // 19 bytes hold two terminated texts: 7 characters and a NUL, then 10 and a NUL. The list must
  // show only what stands before the first NUL.
  std::memcpy(WPH_State.plugins[0].extensions, "mp3;mp2\0MPEG audio\0", 19);
  WPH_State.plugins[0].enabled = 1;
  std::strcpy(WPH_State.plugins[1].fileName, "in_other.so");
  std::strcpy(WPH_State.plugins[1].extensions, "xyz");
  // Entry 2 stays empty, so the listing ends there and entry 3 must not appear.
  std::strcpy(WPH_State.plugins[3].fileName, "in_behind_a_gap.so");
  TWPH_GUI window;
  window.show();
  auto* list = window.findChild<QListWidget*>("InputPlugins");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "in_mpg123.so        mp3;mp2");
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  // The change emits itemChanged, which runs TakeChecks() at once; no button has to be pressed.
  list->item(0)->setCheckState(Qt::Unchecked);
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(WPH_State.plugins[0].enabled, 0);
  EXPECT_EQ(WPH_State.plugins[1].enabled, 1);
  for (T_WphPlugin& p : WPH_State.plugins) p = T_WphPlugin{};
}

}  // namespace
