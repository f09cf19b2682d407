// The main window's items that open a page of the debug window, and the message log's request to
// open the error page: the error and traffic items take it over, so the next tick does not switch
// away from the page the user chose; the other pages leave it to the tick.
#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/window_numbers.h"

namespace {

class DebugPageItems : public MainWindowTest {
 protected:
  void TearDown() override {
    ErrorHistory_OpenRequest = 0;
    CloseWindowByNumber(WINDOW_DEBUG);
    MainWindowTest::TearDown();
  }
};

TEST_F(DebugPageItems, TheErrorAndTrafficItemsTakeOverTheErrorPagesRequest) {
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

}  // namespace
