// Test support: the main window made and created as at start-up in a data folder of its own, on
// the off-screen platform; closed without saving at the end.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/main/main_window.h"
#include "platform/files/temp_folder.h"

// Sends a mouse event to the widget as the user gives it (position in its pixels).
inline void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

class MainWindowTest : public ::testing::Test, public WidgetApplication {
 protected:
  // PrepareStart(), then Open().
  void SetUp() override;
  // The window closed without saving and deleted (when made), the instance number given back.
  void TearDown() override;
  // What the program's start leaves for the main window: the data folder, the instance number
  // `instanceNumber` taken in its own IPC folder, the start-up state and empty peers.
  void PrepareStart();
  // The main window made and created, then BeforeShow(), then shown unless `showWindow` is false.
  void Open();
  // A fixture's settings and peers between the creation and the show.
  virtual void BeforeShow() {}
  // The menu item of that object name (a test failure when there is none).
  QAction* Item(const char* name);
  // Runs an interpreter command line as a macro would; its result.
  static int Execute(const char* line);
  // The value of the key as Python's configparser reads the INI file; "<missing>" when the file,
  // section or key is missing.
  static std::string IniValue(const std::string& file, const char* section, const char* key);

  platform::files::TempFolder data;
  TAudalyx* form = nullptr;
  int instanceNumber = 0;  // the window's names and settings files follow it
  bool showWindow = true;
};
