// TWPH_GUI ("WA Plugins"): the input plug-ins the host found, each with its extensions and
// whether the user allows it. GUI thread; one window.
#pragma once

#include <QWidget>

class QListWidget;

class TWPH_GUI : public QWidget {
 public:
  explicit TWPH_GUI(QWidget* parent = nullptr);
  // Lists the table's entries (up to the first without a name).
  void FillList();
  // Copies the check marks back into the entries' enabled flags.
  void TakeChecks();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QListWidget* inputs_ = nullptr;
};

// Creates the window on first use and shows it.
void WPH_ShowPluginWindow(QWidget* mainWindow = nullptr);
TWPH_GUI* WPH_PluginWindow();
