// The main window's items that open tool windows: the pages of the debug window, with the message
// log's request to open the error page (the error and traffic items take it over, so the next
// tick does not switch away from the page the user chose; the other pages leave it to the tick),
// and the hum filter window bound to the first DSP block that runs a hum filter.
#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "analyser/common/debug_window_requests.h"
#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/common/error_history.h"
#include "analyser/dsp/filters/window/hum_filter_form.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/window_numbers.h"
#include "analyser/settings/user_config.h"

namespace {

class ToolWindowItems : public MainWindowTest {
 protected:
  void TearDown() override {
    ErrorHistory_OpenRequest = 0;
    CloseWindowByNumber(WINDOW_DEBUG);
    MainWindowTest::TearDown();
  }
};

TEST_F(ToolWindowItems, TheErrorAndTrafficItemsTakeOverTheErrorPagesRequest) {
  form->Timer1->stop();  // a tick would take the request itself
  const struct {
    const char* item;
    int page;
    int requestAfter;  // the message log's request once the item ran
  } cases[] = {
      {"Menu_ViewErrorHistory", DEBUG_PAGE_ERROR_HISTORY, 0},
      {"MI_ViewComms", DEBUG_PAGE_COMMS, 0},
      {"MI_RigControl_ShowTraffic", DEBUG_PAGE_COMMS, 0},
      {"MI_ShowDebugWindow_Main", DEBUG_PAGE_DEBUG, 1},
      {"Menu_CpuPerformanceWindow", DEBUG_PAGE_CPU_LOAD, 1},
      {"MI_ShowDebugWindow_Misc", DEBUG_PAGE_MISC, 1},
  };
  for (const auto& c : cases) {
    ErrorHistory_OpenRequest = 1;  // an error asked to open the error page
    Item(c.item)->trigger();
    EXPECT_EQ(DebugWindow_IsPageShown(c.page), 1) << c.item;
    EXPECT_EQ(ErrorHistory_OpenRequest.load(), c.requestAfter) << c.item;
  }
}

TEST_F(ToolWindowItems, TheHumFilterWindowTakesTheFirstBlockThatRunsAHumFilter) {
  const struct {
    int32_t options[4];  // the blocks' option words
    int channel;         // the block the window is bound to
  } cases[] = {{{0, 0, 0, 0}, 0},
               {{0, int32_t{BLACKBOX_HUM_FILTER}, 0, int32_t{BLACKBOX_HUM_FILTER}}, 1},
               {{0, 0, 0, int32_t{BLACKBOX_HUM_FILTER | 0x1}}, 3}};
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) UConfig.Blackbox[i].CompType = c.options[i];
    Item("Menu_ShowHumFilterControlPanel")->trigger();
    THumCtrlF* window = ShowHumFilterForm();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(),
              QString("Hum Filter Control - ") + Circuit_ComponentName(55 + c.channel))
        << "channel " << c.channel;
    window->close();
  }
}

}  // namespace
