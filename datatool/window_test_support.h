// Helpers of the window's tests: the person at the screen played by the test, the event loop
// let run, and off-screen shots of the window.
#pragma once

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datatool/desktop.h"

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

// Lets the window's timers and posted calls run until `done` holds (at most `seconds`).
bool pump_until(const std::function<bool()>& done, int seconds = 5);

// Renders a widget off-screen into build/datatool/window-shots, where a person can look at it.
QImage shot(QWidget* widget, const std::string& name);

// True when the menu bar shows `item` within itself, clear of its corner widget, and not in the
// overflow menu that a bar too narrow for its items opens from its "»" button.
bool shown_in_menu_bar(QMenuBar* bar, QAction* item);

}  // namespace varigon::testing
