/*
 * Sets up the dialog for a test and plays the user's part at its controls. The constructor loads
 * the machine defaults and fills ConfigDlg_Peers before it builds and shows the dialog, so the
 * dialog starts with the fake device lists. The helpers look controls up by name and report a
 * missing one as a test failure.
 */
#include "analyser/configdialog/config_dialog_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/settings/default_settings.h"

namespace {

std::vector<T_WaveDeviceName> FakeInputs() {
  return {{"HDA Intel PCH, ALC892 Analog", "hw:0,0"}, {"USB Audio CODEC", "hw:1,0"}};
}
std::vector<T_WaveDeviceName> FakeOutputs() { return {{"HDA Intel PCH, ALC892 Analog", "hw:0,0"}}; }

}  // namespace

ConfigDialogFixture::ConfigDialogFixture() {
  EnsureWidgetApplication();
  CFG_SetMachineDefaults();
  ConfigDlg_Peers = T_ConfigDlgPeers{};
  ConfigDlg_Peers.DisplayUpdateRequests = &displayRequests;
  ConfigDlg_Peers.WaveInputDevices = FakeInputs;
  ConfigDlg_Peers.WaveOutputDevices = FakeOutputs;
  dialog = std::make_unique<TConfigDlg>();
  dialog->resize(800, 600);
  dialog->show();
}

ConfigDialogFixture::~ConfigDialogFixture() {
  // The dialog goes before the peers are cleared; clearing them drops the pointer to
  // displayRequests, which dies with the fixture.
  dialog.reset();
  ConfigDlg_Peers = T_ConfigDlgPeers{};
}

void ConfigDialogFixture::Type(const char* name, const QString& text) const {
  if (auto* edit = dialog->Control<QLineEdit>(name)) {
    edit->setText(text);
    // setText() emits textChanged but not textEdited, so the signal is sent by hand to reach
    // handlers that wait for typing.
    emit edit->textEdited(text);
  } else if (auto* combo = dialog->Control<QComboBox>(name)) {
    combo->setEditText(text);
  } else {
    ADD_FAILURE() << "no edit " << name;
  }
}

QString ConfigDialogFixture::TextOf(const char* name) const {
  if (auto* edit = dialog->Control<QLineEdit>(name)) return edit->text();
  if (auto* combo = dialog->Control<QComboBox>(name)) return combo->currentText();
  ADD_FAILURE() << "no edit " << name;
  return {};
}

void ConfigDialogFixture::Apply() const { Find<QPushButton>("Btn_Apply")->click(); }

QStringList ConfigDialogFixture::Memo() const {
  return Find<QPlainTextEdit>("Memo_Messages")->toPlainText().split('\n');
}
