// The recorder's controls on the Audio Files page: its file name (the same text as on the
// Filenames page), the next file number, the file mode, and Start and Stop of the triggered
// recording. The recorder runs in the GUI thread (from the main timer), so these handlers write
// the values it counts and reads in the same thread.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "analyser/audio/engine/recorder.h"
#include "analyser/common/safe_string.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/number_fields.h"
#include "analyser/settings/user_config.h"

namespace {

// The two edits of the recorder's file name hold the same text.
void Mirror(TConfigDlg& dialog, const char* from, const char* to) {
  if (dialog.Muted()) return;
  auto* target = dialog.Control<QLineEdit>(to);
  const QString text = dialog.Control<QLineEdit>(from)->text();
  if (target->text() != text) target->setText(text);
}

void TakeFileNumber(TConfigDlg& dialog) {
  if (dialog.Muted()) return;
  const auto number = ReadFieldNumber(ToAnsi(dialog.Control<QLineEdit>("Ed_WS_FileNr")->text()),
                                      T_NumberRead::Integer, 0, 0);
  if (number) UConfig.WaveSave.FileIndex = static_cast<int32_t>(*number);
}

void StartRecorder(TConfigDlg& dialog) {
  TakeRecorderFileMode(dialog);
  T_WaveSaveConfig& w = UConfig.WaveSave;
  if (!(w.Flags & 0x1)) {
    dialog.EnterFiller();
    dialog.Control<QAbstractButton>("Chk_TrigRecording")->setChecked(true);
    dialog.LeaveFiller();
    w.Flags |= 0x1;
    PrepareWaveFileOutput(0);
  }
  SafeStrCopy(w.TrigRecorderFile,
              ToAnsi(dialog.Control<QLineEdit>("Ed_FnRecordedAudio2")->text()).c_str(), 255);
  UpdateRecorderTrigger(1);
}

}  // namespace

bool TakeRecorderFileMode(TConfigDlg& dialog) {
  const int mode = dialog.Control<QComboBox>("Cb_WSFileMode")->currentIndex();
  if (mode < 0 || mode == UConfig.WaveSave.TrigRecorderFileMode) return false;
  UConfig.WaveSave.TrigRecorderFileMode = mode;
  return true;
}

void ConnectRecorderHandlers(TConfigDlg& dialog) {
  TConfigDlg* d = &dialog;
  QObject::connect(dialog.Control<QLineEdit>("Ed_FnRecordedAudio2"), &QLineEdit::textChanged, d,
                   [d] { Mirror(*d, "Ed_FnRecordedAudio2", "Ed_FnRecordedAudio"); });
  QObject::connect(dialog.Control<QLineEdit>("Ed_FnRecordedAudio"), &QLineEdit::textChanged, d,
                   [d] { Mirror(*d, "Ed_FnRecordedAudio", "Ed_FnRecordedAudio2"); });
  QObject::connect(dialog.Control<QLineEdit>("Ed_WS_FileNr"), &QLineEdit::textChanged, d,
                   [d] { TakeFileNumber(*d); });
  QObject::connect(dialog.Control<QComboBox>("Cb_WSFileMode"), &QComboBox::currentIndexChanged, d,
                   [d] {
                     if (d->Muted()) return;
                     d->State().UpdateCounter = 1;
                     TakeRecorderFileMode(*d);
                     d->State().UpdateCounter = 0;
                   });
  QObject::connect(dialog.Control<QPushButton>("Btn_TrigRecStart"), &QPushButton::clicked, d,
                   [d] { StartRecorder(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_TrigRecStop"), &QPushButton::clicked, d,
                   [] { UpdateRecorderTrigger(0); });
}
