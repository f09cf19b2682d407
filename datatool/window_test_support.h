// Helpers of the window's tests: the person at the screen played by the test, the tool's window
// opened on a folder of its own, the event loop let run, and off-screen shots of the window.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datatool/desktop.h"
#include "datatool/test_support.h"
#include "datatool/varigon_window.h"
#include "platform/files/small_disk.h"
#include "platform/files/temp_folder.h"

namespace varigon::testing {

// The person at the screen, as the test plays it.
class FakeDesktop : public Desktop {
 public:
  std::deque<std::optional<std::string>> files;  // answers of the open dialogs, in order
  bool yes = false;
  std::set<std::string> running;  // the process list: names of the programs that run
  std::vector<std::string> messages, urls, programs, filters;

  std::optional<std::string> choose_file(const std::string& filter, const std::string&) override {
    filters.push_back(filter);
    if (files.empty()) return std::nullopt;
    auto file = files.front();
    files.pop_front();
    return file;
  }
  bool ask_yes_no(const std::string& text) override {
    messages.push_back(text);
    return yes;
  }
  void inform(const std::string& text) override { messages.push_back(text); }
  void open_url(const std::string& url) override { urls.push_back(url); }
  bool program_running(const std::string& name) override { return running.count(name) > 0; }
  bool start_program(const std::string& path) override {
    programs.push_back(path);
    return false;
  }
  bool said(const std::string& text) const {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
  }
};

// The data tool in a folder of its own (with the picture it shows for a missing file), on a clock
// set to 9 March 2031 14:05 UTC, with the person at the screen played by a FakeDesktop.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest();

  // The window on the station's folder, shown, with FTP time limits of 2 s and its log kept in
  // `log`; `desktop` is its person at the screen.
  std::unique_ptr<PagesDlg> open_window();
  // Makes the station's observer page complete.
  void observer_filled();
  // Moves the station to a small disk of its own (1 MB, with the picture the tool shows first),
  // for a test that fills it; nothing, with the reason in `why`, when no disk can be mounted.
  std::unique_ptr<platform::files::SmallDisk> station_on_small_disk(std::string& why);

  platform::files::TempFolder tool;
  std::string station = tool.path();  // the program folder: `tool` unless a test moves it
  SettableClock clock{2031, 3, 9, 14, 5, 0};
  FakeDesktop* desktop = nullptr;
  std::vector<std::string> log;
};

// Lets the window's timers and posted calls run until `done` holds (at most `seconds`).
bool pump_until(const std::function<bool()>& done, int seconds = 5);

// Renders a widget off-screen into build/datatool/window-shots, where a person can look at it.
QImage shot(QWidget* widget, const std::string& name);

// True when the menu bar shows `item` within itself, clear of its corner widget, and not in the
// overflow menu that a bar too narrow for its items opens from its "»" button.
bool shown_in_menu_bar(QMenuBar* bar, QAction* item);

}  // namespace varigon::testing
