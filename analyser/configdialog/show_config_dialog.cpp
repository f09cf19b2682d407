// The program's one configuration dialog, made on first use.
#include <QPointer>

#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"

namespace {

struct T_ConfigDlgModule {
  QPointer<TConfigDlg> Dialog;  // cleared by Qt when the owner destroys the dialog
};
T_ConfigDlgModule Module;

}  // namespace

TConfigDlg* ConfigDlg() { return Module.Dialog.data(); }

bool ShowConfigDialog(int analyser, int channel) {
  if (Module.Dialog.isNull()) {
    QWidget* owner = ConfigDlg_Peers.MainForm ? ConfigDlg_Peers.MainForm() : nullptr;
    Module.Dialog = new TConfigDlg(owner);
  }
  TConfigDlg* dialog = Module.Dialog.data();
  dialog->SetShownAnalyser(analyser);
  dialog->SelectAnalyserChannel(channel);
  dialog->show();
  return dialog->isVisible();
}

void ConfigDlg_Destroy() { delete Module.Dialog.data(); }
