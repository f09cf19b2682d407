// Test support of the configuration dialog's tests: settings at their built-in defaults in a
// folder of the test's own, a fake list of wave devices, the dialog shown off-screen at 800 x 600,
// and the user's typing into its controls.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <memory>
#include <string>

#include "analyser/configdialog/config_dialog.h"
#include "analyser/settings/settings_test_support.h"

struct ConfigDialogFixture {
  ConfigDialogFixture();
  ~ConfigDialogFixture();

  // The control of that name; the test fails when there is none.
  template <typename W>
  W* Find(const char* name) const {
    W* control = dialog->Control<W>(name);
    if (control == nullptr) ADD_FAILURE() << "no control " << name;
    return control;
  }
  // What the user types into an edit or an editable combo.
  void Type(const char* name, const QString& text) const;
  QString TextOf(const char* name) const;
  // Apply for the shown analyser and channel.
  void Apply() const;
  // The lines of Memo_Messages.
  QStringList Memo() const;

  SettingsTestState settings;
  uint16_t displayRequests = 0;
  std::unique_ptr<TConfigDlg> dialog;
};
