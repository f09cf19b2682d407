// The page "Audio Files": how audio files are saved and analysed, and the triggered recorder.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/settings/user_config.h"

namespace {

QGroupBox* SavingGroup() {
  return T_GroupRows("Grp_WaveSave", "Saving audio files")
      .Row({NewCheck("Chk_SaveWaveDownsampled", "decimate saved audio samples...")})
      .Row({NewLabel("to roughly"), NewEdit("Ed_SaveWaveMinRate", 9), NewLabel("samples / second")})
      .Row({NewLabel("(possible: fs/2, fs/3 .. fs/243)", "Lab_DecWaveSaveInfo")})
      .Row({NewCombo("CB_WaveSaveBitsPerSample", {"8 bit integer", "16 bit integer",
                                                  "24 bit integer", "32 bit floating point"})})
      .Row({NewCheck("Chk_SaveWaveComplex", "save complex (I/Q) pairs"),
            NewCheck("Chk_SaveWaveInvertQ", "invert Q")})
      .Row({NewLabel("internal frequency shift", "Lab_WaveSaveFcenter"),
            NewEdit("Ed_WaveSaveFshift", 11), NewLabel("Hz", "Lab_WaveSaveFcUnit")})
      .Row({NewCheck("Chk_SaveWaveAsRawFile", "save as RAW file (no header)")})
      .Row({NewCheck("Chk_SaveWaveInfosInHeader", "infos in the header")})
      .Row({NewCheck("Chk_SaveWaveWithTimestamps", "time stamps mandatory")})
      .Row({NewCheck("Chk_SaveWaveInfosInAuxFiles", "infos in auxiliary files")})
      .Row({NewLabel("stop saving if file exceeds"), NewEdit("Ed_SaveWaveMaxSize", 8),
            NewLabel("kB")})
      .Row({NewRadio("Rb_SaveWaveOverwrite", "overwrite"), NewRadio("Rb_SaveWaveAppend", "append")})
      .Box();
}

QGroupBox* AnalysisGroup() {
  return T_GroupRows("Grp_WaveAnalysis", "Analysing audio files")
      .Row({NewCheck("Chk_EndlessPlayLoop", "endless loop")})
      .Row({NewCheck("Chk_StopAnalysisWhenWavEnds", "stop analysis at the end of the file")})
      .Row({NewCheck("Chk_PlayWaveUpsampled", "play upsampled")})
      .Row({NewLabel("Speed:"), NewCombo("CB_FileAnalysisSpeed", {"Slow", "Medium", "Fast"})})
      .Box();
}

QGroupBox* RecorderGroup() {
  QComboBox* source = NewCombo("CB_AudioRecorderSource", {});
  source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  source->setMinimumContentsLength(18);
  return T_GroupRows("Grp_TrigRecorder", "Audio recorder")
      .Row({NewCheck("Chk_TrigRecording", "Triggered"), NewCheck("Chk_WSUseUniTrig", "use"),
            NewLinkLabel("Lab_WSTrigCfg", "universal trigger"),
            NewButton("Btn_HelpTrigAudioRecorder", "Help")})
      .Row({NewLabel("Pre-trigger:"), NewEdit("Ed_WS_Pretrig", 5), NewLabel("s  Post-trigger:"),
            NewEdit("Ed_WS_Posttrig", 5), NewLabel("s")})
      .Row({NewLabel("Source:"), source})
      .Row({NewLabel("File:")})
      .StretchedRow({NewEdit("Ed_FnRecordedAudio2", 0)})
      .Row({NewLabel("Next file number:"), NewEdit("Ed_WS_FileNr", 5),
            NewButton("Btn_TrigRecStart", "Start"), NewButton("Btn_TrigRecStop", "Stop")})
      .Row({NewLabel("", "Lab_TARStatus")})
      .Row({NewCombo("Cb_WSFileMode", {"Create a sequence of files", "Append data to existing file",
                                       "Overwrite old file with new data"})})
      .Box();
}

void FillRecorderSource(TConfigDlg& dialog, int tap) {
  auto* combo = dialog.Control<QComboBox>("CB_AudioRecorderSource");
  combo->clear();
  combo->setEnabled(ConfigDlg_Peers.TapList != nullptr);
  if (ConfigDlg_Peers.TapList == nullptr) return;
  const uint32_t mask = ConfigDlg_Peers.OutputTapMask ? ConfigDlg_Peers.OutputTapMask() : 0;
  for (const T_TapListEntry& entry : ConfigDlg_Peers.TapList(mask, 4 | 8)) {
    combo->addItem(Ansi(entry.Text.c_str()), entry.Code);
    if (entry.Code == tap) combo->setCurrentIndex(combo->count() - 1);
  }
}

}  // namespace

QWidget* BuildAudioFilesPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_WaveFile", &dialog);
  SetPageColumns(page, {{SavingGroup()}, {AnalysisGroup(), RecorderGroup()}});
  TConfigDlg* d = &dialog;
  for (const char* box : {"Chk_SaveWaveDownsampled", "Chk_SaveWaveComplex"}) {
    QObject::connect(dialog.Control<QAbstractButton>(box), &QAbstractButton::toggled, page,
                     [d] { d->UpdateWaveSaveFields(); });
  }
  // The Memory and Filenames pages exist by now: their pickers and the name mirror are connected.
  ConnectRecorderHandlers(dialog);
  ConnectFilePickers(dialog);
  return page;
}

void ShowAudioFilesPage(TConfigDlg& dialog, const T_BindTarget& target) {
  Bindings_Show(dialog, T_BindGroup::AudioFiles, target);
  const T_UserConfig& u = *target.Records.User;
  dialog.Control<QAbstractButton>("Chk_SaveWaveAsRawFile")
      ->setChecked(u.WaveSave.WaveFileFormat == 1);
  dialog
      .Control<QRadioButton>(u.WaveSave.WaveSaveFileMode == 2 ? "Rb_SaveWaveOverwrite"
                                                              : "Rb_SaveWaveAppend")
      ->setChecked(true);
  // A speed outside 0..2 is shown limited; Apply stores the item shown.
  dialog.Control<QComboBox>("CB_FileAnalysisSpeed")
      ->setCurrentIndex(std::clamp(u.WaveAnalysis.WaveAnalysisSp, 0, 2));
  FillRecorderSource(dialog, u.WaveSave.Source);
  dialog.UpdateWaveSaveFields();
}

void ApplyAudioFilesPage(TConfigDlg& dialog, T_ApplyRun& run) {
  Bindings_Apply(dialog, T_BindGroup::AudioFiles, run);
  T_UserConfig& u = *run.Target.Records.User;
  u.WaveSave.WaveFileFormat =
      dialog.Control<QAbstractButton>("Chk_SaveWaveAsRawFile")->isChecked() ? 1 : 2;
  u.WaveSave.WaveSaveFileMode =
      dialog.Control<QRadioButton>("Rb_SaveWaveOverwrite")->isChecked() ? 2 : 1;
  const int speed = dialog.Control<QComboBox>("CB_FileAnalysisSpeed")->currentIndex();
  if (speed >= 0) u.WaveAnalysis.WaveAnalysisSp = speed;
  auto* source = dialog.Control<QComboBox>("CB_AudioRecorderSource");
  if (ConfigDlg_Peers.TapDisplayNameToCode && source->currentIndex() >= 0) {
    const int code = ConfigDlg_Peers.TapDisplayNameToCode(ToAnsi(source->currentText()).c_str());
    if (code >= 0) u.WaveSave.Source = code;
  }
}

void TConfigDlg::UpdateWaveSaveFields() {
  const bool decimated = Control<QAbstractButton>("Chk_SaveWaveDownsampled")->isChecked();
  const bool complex = Control<QAbstractButton>("Chk_SaveWaveComplex")->isChecked();
  Control<QWidget>("Chk_SaveWaveComplex")->setEnabled(decimated);
  for (const char* name : {"Ed_WaveSaveFshift", "Lab_WaveSaveFcenter", "Lab_WaveSaveFcUnit"}) {
    Control<QWidget>(name)->setEnabled(decimated && complex);
  }
}
