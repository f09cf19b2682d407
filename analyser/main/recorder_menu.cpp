/*
 * Fills and serves the audio recorder's menu, whose texts are worked out afresh each time it
 * opens. Two ways of recording share the start/stop item: with the triggered recorder enabled in
 * the settings, the item acts on its trigger; otherwise it opens or closes a plain recording file.
 * The same test of the settings decides both the caption and the click, so the two have to be
 * changed together. BuildRecorderMenu must run first, because the other methods find the items by
 * the object names given there.
 */
#include "analyser/main/recorder_menu.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <cmath>
#include <string>

#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/common/file_checks.h"
#include "analyser/common/float_pattern.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/start_stop.h"
#include "analyser/main/status_icons.h"
#include "analyser/settings/user_config.h"

namespace {

bool TriggeredRecorderEnabled() { return (UConfig.WaveSave.Flags & 0x1) != 0; }

// The size must stay below the 512 bytes of the local buffer, as one more is passed for the
// terminator.
std::string RecorderFileName(int size) {
  char name[512] = "";
  SoundModule.OutputFile.GetFileName(name, size + 1);
  return name;
}

// Gives null for an unknown name, and the callers use the result unchecked, so the names here and
// in BuildRecorderMenu must match exactly.
QAction* Item(QWidget* form, const char* name) { return form->findChild<QAction*>(name); }

}  // namespace

// Builds the texts from its arguments alone, without touching the recorder. A status without a
// case of its own keeps the initial texts, "passive" and the start caption.
T_RecorderTexts TriggeredRecorderTexts(int status, double bufferedSeconds, double postTrigSeconds) {
  T_RecorderTexts t{"passive", "Start recorder (manually)"};
  const std::string stop = "Stop recorder (manually)";
  switch (status) {
    case 1:
      // Whole seconds are cut, not rounded: 12.9 is shown as 12s here, while the triggered state
      // below shows one decimal.
      t.status = "waiting for trigger, " +
                 std::to_string(static_cast<long>(std::trunc(bufferedSeconds))) + "s buffered";
      break;
    case 2: {
      char seconds[32];
      FormatFloatPattern("##0.0", bufferedSeconds, seconds, sizeof seconds);
      t.status = std::string("triggered, ") + seconds + "s buffered";
      t.startStop = stop;
      break;
    }
    case 3:
      t.status = "post-trigger phase (" + std::to_string(std::lround(postTrigSeconds)) + " sec)";
      t.startStop = stop;
      break;
    case 4:
      t.status = "triggered, but not writing (error!)";
      t.startStop = stop;
      break;
    default:
      break;
  }
  t.status = "Audio Recorder: " + t.status;
  return t;
}

void ShowAudioRecorderSettings() {
  if (Audalyx == nullptr) return;
  Audalyx->ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_WaveFile", nullptr,
                          "CB_AudioRecorderSource");
  TConfigDlg* dialog = ConfigDlg();
  // The page may not have opened, so the dialog is checked before its source list is dropped down.
  if (dialog == nullptr || !dialog->isVisible()) return;
  if (auto* source = dialog->Control<QComboBox>("CB_AudioRecorderSource")) source->showPopup();
}

void TAudalyx::MI_TrigAudioRecClick() {
  const std::string name = RecorderFileName(255);
  const bool writing = SoundModule.OutputFile.IsOutputOpen() != 0;
  Item(this, "MI_TAR_CurrFilename")
      ->setText(AnalyserTextToQString(
          ((writing ? "Current file: \"" : "Last recorded: \"") + name + "\"").c_str()));
  QAction* status = Item(this, "MI_TAR_Status");
  QAction* startStop = Item(this, "MI_TAR_StartStop");
  startStop->setEnabled(true);
  if (TriggeredRecorderEnabled()) {
    const T_RecorderTexts t = TriggeredRecorderTexts(
        GetRecorderStatus(), GetRecorderBufferedSeconds(), UConfig.WaveSave.PostTrigSeconds);
    status->setEnabled(true);
    status->setText(AnalyserTextToQString(t.status.c_str()));
    startStop->setText(AnalyserTextToQString(t.startStop.c_str()));
    // The plain recorder's captions below must not overwrite the triggered ones.
    return;
  }
  status->setText("Triggered audio recorder: not enabled");
  status->setEnabled(false);
  std::string caption;
  if (writing) {
    char file[256];
    // UTL_StripPath works in place, so it gets a copy of the name.
    SafeStrCopy(file, RecorderFileName(200).c_str(), sizeof file);
    UTL_StripPath(file);
    caption = std::string("Stop recording \"") + file + "\"";
  } else {
    char next[256] = "";
    // Only a preview: the name is made again from the time of the click when recording really
    // starts.
    GetNextRecordingFileName(TIM_GetCurrentUnixDateAndTime(), next, sizeof next);
    caption = std::string("Start recording \"") + next + "\"";
  }
  startStop->setText(AnalyserTextToQString(caption.c_str()));
}

void TAudalyx::MI_TAR_StartStopClick() {
  const double now = TIM_GetCurrentUnixDateAndTime();
  if (TriggeredRecorderEnabled()) {
    const int s = GetRecorderStatus();
    UpdateRecorderTrigger(s == 2 || s == 3 || s == 7 ? 0 : 1);
    return;
  }
  // An open output file is what marks a running recording here, so the same click stops it or
  // starts a new one.
  if (SoundModule.OutputFile.IsOutputOpen() != 0) {
    StopAudioRecording();
    return;
  }
  char name[512] = "";
  GetNextRecordingFileName(now, name, sizeof name);
  StartAudioRecording(this, name, UConfig.WaveSave.WaveSaveFileMode == 1);
}

void TAudalyx::BuildRecorderMenu() {
  MI_TrigAudioRec->setTitle("");  // the menu bar shows the recorder's icon only
  // This line only displays the state, so its action does nothing.
  AddMenuItem(MI_TrigAudioRec, "MI_TAR_Status", "status", [] {});
  AddMenuItem(MI_TrigAudioRec, "MI_TAR_StartStop", "Start / Stop recorder (manually)",
              [this] { MI_TAR_StartStopClick(); });
  AddMenuItem(MI_TrigAudioRec, "MI_TAR_CurrFilename", "Current file:", [this] {
    ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_Directories", nullptr,
                   "Ed_FnRecordedAudio");
  });
  AddMenuItem(
      MI_TrigAudioRec, "MI_ConfigureTAR", "Configure / control triggered audio recorder", [this] {
        ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_WaveFile", nullptr, nullptr);
      });
  // Refreshing just before the menu appears keeps status, buffered time and file names current
  // without a timer.
  connect(MI_TrigAudioRec, &QMenu::aboutToShow, this, [this] { MI_TrigAudioRecClick(); });
  // The peer function may not be set; status 5 is then shown.
  ShowRecorderStatus(this,
                     SPECMAIN_Peers.GetRecorderStatus ? SPECMAIN_Peers.GetRecorderStatus() : 5);
}
