/*
 * Gathers small jobs done for the main window and the sound engine. A recorder status passes
 * through one table that gives both an icon index and a hint; the icon is then painted in code and
 * set on the menu's action. The caption, compass and cursor functions turn global settings into
 * widget contents and leave the screen alone when their widget is null. The web-stream function
 * takes a request out of shared state and opens or closes the analysis input. The rest finds or
 * messages other programs through the IPC folder, and two of these lookups reach the sound engine
 * once they are registered.
 */
#include "analyser/main/status_icons.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/display/direction_colours.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/start_stop.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/windows/webstream_form.h"
#include "platform/ipc/endpoint_folder.h"
#include "platform/ipc/window_handles.h"

namespace {

// Lies outside the drawable indices 0..3. It must be filtered out before RecorderIcon, whose
// default branch would draw it as the grey circle.
constexpr int kKeepIcon = -1;

struct T_RecorderLook {
  int icon;
  const char* hint;
};

// The status is the row index, so the order of the rows matters. Several statuses share an icon: 2
// and 6 both give the red dot, while 4 gives the grey circle although the recorder was triggered.
T_RecorderLook LookOf(int status) {
  static const T_RecorderLook looks[] = {{0, "Recoder off"},
                                         {1, "Recorder waiting for trigger"},
                                         {2, "triggered, RECORDING"},
                                         {3, "post-trigger phase, RECORDING"},
                                         {0, "triggered, BUT NOT RECORDING"},
                                         {0, "Recoder not enabled"},
                                         {2, "RECORDING"},
                                         {0, "(file) ERROR"}};
  // 7 is the last row of the table, so the limit has to change together with the rows. The null
  // hint tells the caller to build a text of its own.
  if (status < 0 || status > 7) return {kKeepIcon, nullptr};
  return looks[status];
}

// The four icons of the triggered recorder, drawn here: a grey circle (off), a yellow ring
// (waiting), a red dot (recording), a red ring (post-trigger); the top-left pixel is the
// transparent colour.
QPixmap RecorderIcon(int icon) {
  QImage image(16, 16, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  switch (icon) {
    case 1:
      p.setPen(QPen(QColor(230, 200, 0), 3));
      // The 3-pixel pen is centred on the outline, so a circle from 3 to 13 paints from 1.5 to
      // 14.5 and stays inside the 16 pixels.
      p.drawEllipse(3, 3, 10, 10);
      break;
    case 2:
      p.setBrush(QColor(220, 0, 0));
      p.setPen(Qt::NoPen);
      p.drawEllipse(2, 2, 12, 12);
      break;
    case 3:
      p.setPen(QPen(QColor(220, 0, 0), 3));
      p.drawEllipse(3, 3, 10, 10);
      break;
    default:
      p.setBrush(QColor(128, 128, 128));
      p.setPen(Qt::NoPen);
      p.drawEllipse(4, 4, 8, 8);
      break;
  }
  return QPixmap::fromImage(image);
}

}  // namespace

const char* RecorderStatusHint(int status, char* buffer, int size) {
  const T_RecorderLook look = LookOf(status);
  if (look.hint) return look.hint;
  std::snprintf(buffer, size, "Recorder: status %d ??", status);
  return buffer;
}

int ShowRecorderStatus(TAudalyx* form, int status) {
  // Kept between calls so that an unknown status can repeat the last icon: after status 2, status
  // 9 still shows icon 2 with a new hint. It is updated even when there is no form.
  static int shownIcon = 0;
  const T_RecorderLook look = LookOf(status);
  // The longest text, with an 11-character negative number, takes 32 bytes including the
  // terminator. The hint may point into this array, so it is valid only until the function
  // returns.
  char text[40];
  const char* hint = RecorderStatusHint(status, text, sizeof text);
  if (look.icon != kKeepIcon) shownIcon = look.icon;
  if (form && form->MI_TrigAudioRec) {
    QAction* action = form->MI_TrigAudioRec->menuAction();
    action->setIcon(QIcon(RecorderIcon(shownIcon)));
    action->setToolTip(hint);
    form->MI_TrigAudioRec->setToolTip(hint);
  }
  return shownIcon;
}

void UpdatePaletteGroupCaption(TAudalyx* form) {
  // Counts from 0, with 4 standing for the correlation: channel 0 is shown as "Ch 1". The channel
  // is named only if one of the three conditions below holds; otherwise the plain caption stays.
  const int c = MainObjects.Display.iSelectedChannel;
  char caption[40] = "Color Palette";
  if (UConfig.Display[0].ChnIndividualContrast || IsDisplayPartEnabled(0, 1) ||
      IsDisplayPartEnabled(0, 4)) {
    if (c == 4) {
      std::snprintf(caption, sizeof caption, "Color Palette [Correl]");
    } else {
      std::snprintf(caption, sizeof caption, "Color Palette [Ch %d]", c + 1);
    }
  }
  if (form && form->Grp_Color) form->Grp_Color->setTitle(caption);
}

void RedrawCompassImage(TAudalyx* form) {
  if (form == nullptr || form->Img_CDF_Compass == nullptr) return;
  QLabel* image = form->Img_CDF_Compass;
  const QSize size = image->size();
  // An image without any area cannot be painted on, so a label that has no size yet is left as it
  // is.
  if (size.width() < 1 || size.height() < 1) return;
  T_Bitmap bitmap(size.width(), size.height(), QImage::Format_RGB32);
  RdfCompass_Draw(&bitmap, 0, 0, 0, 0);
  image->setPixmap(QPixmap::fromImage(bitmap));
}

void ApplyCursorTextColors(TAudalyx* form) {
  if (form == nullptr || form->MovingCursorText == nullptr) return;
  const T_SpectrumDisplayConfig& d = UConfig.Display[0];
  const QColor text = WindowsColourToQColor(static_cast<uint32_t>(d.CursorTextColor));
  const bool opaque = (UConfig.ReadCursorOpts & 0x20) != 0;
  // name() gives the "#rrggbb" form that a style sheet accepts. With the bit clear, the stored
  // background colour is ignored.
  const QString background =
      opaque ? WindowsColourToQColor(static_cast<uint32_t>(d.CursorBkgndColor)).name()
             : QString("transparent");
  form->MovingCursorText->setStyleSheet(
      QString("background-color: %1; color: %2;").arg(background, text.name()));
}

void ServiceWebStreamRequest(TAudalyx* form) {
  const int request = Webstream_State.clientState;
  // Cleared before the request is served, so that it is served once and a request made meanwhile
  // is not wiped at the end.
  Webstream_State.clientState = 0;
  if (request == 1) {
    // The stream becomes the only playlist entry, replacing what entry 0 held and hiding any later
    // ones, even if the open then fails.
    std::snprintf(AudioPlaylist.Entries[0], sizeof AudioPlaylist.Entries[0], "%s",
                  UConfig.WebStreams.AnalysedStream);
    AudioPlaylist.Values[0] = UConfig.WebStreams.StreamFormat;
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    if (OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE_AND_PLAY, 1, 0)) {
      UConfig.SoundThread.StartSoundInput = 1;
      UConfig.SoundThread.StartSoundOutput = 1;
      // The stream's address takes the place of the input device. It is set, like the two start
      // flags, before the settings are passed on and the sound thread is started.
      SafeStrCopy(MConfig.AudioInputDeviceOrDriver, UConfig.WebStreams.AnalysedStream,
                  sizeof MConfig.AudioInputDeviceOrDriver);
      if (SPECMAIN_Peers.UpdateAudioSettings) SPECMAIN_Peers.UpdateAudioSettings();
      // The stream is analysed by the sound thread: one is made (the timer resumes it) when the
      // program started without.
      if (!(SPECMAIN_Peers.SoundThreadExists && SPECMAIN_Peers.SoundThreadExists()))
        SpecMain_StartSoundThread(form);
      if (MainTimer.fWebStreamPanelOpenedAutomatically) Webstream_ClosePanel();
      MainTimer.fWebStreamPanelOpenedAutomatically = 0;
      MainTimer.iStreamReconnect = 0;
    } else if (UConfig.WebStreams.Options & 0x1000) {
      StreamClientMessageCallback(1, "Will try again to connect in ~ 10 seconds...");
      // Ten seconds expressed in timer ticks: an interval of 50 ms gives 200, and no form counts
      // as 10 ms and gives 1000. The lower limit of 1 prevents a division by zero for an interval
      // of 0.
      MainTimer.iStreamReconnect = 10000 / std::max(form ? form->Timer1->interval() : 10, 1);
    }
  } else if (request == 2) {
    Analysis.fPaused = 1;
    CloseAudioInputFile();
    SoundModule.InputRunning = 0;
  }
}

const char* SendGpsTrackPoint(double lat, double lon, double masl, double kmh, char* buffer,
                              int size) {
  // The text is built even when the map program is not running, so the returned command can be
  // used either way. Latitude 52.5 becomes "lat=52.500000"; six decimals resolve about 0.1 m.
  std::snprintf(buffer, size, "track addpoint lat=%.6lf lon=%.6lf masl=%.1lf kmh=%.1lf", lat, lon,
                masl, kmh);
  if (platform::ipc::IsRunning(StartupState.szIpcFolder, "GpsTrackMap"))
    IPC_SendMessage("GpsTrackMap", -1, "CLEC", buffer);
  return buffer;
}

// The folder is listed again on each call, so programs that started or ended since the last one
// are taken into account.
intptr_t FindAudioTargetWindow(const char* name) {
  const std::string folder = StartupState.szIpcFolder;
  for (const std::string& endpoint : platform::ipc::ListEndpoints(folder)) {
    if (endpoint == IpcState.szClassName) continue;  // not our own
    if (endpoint == name)
      return platform::ipc::HandleOfPath(platform::ipc::EndpointPath(folder, endpoint));
  }
  return 0;
}

intptr_t OwnAudioWindow() {
  // An empty name would make a path that names no endpoint of this program, so it is answered with
  // 0.
  if (IpcState.szClassName[0] == '\0') return 0;
  return platform::ipc::HandleOfPath(
      platform::ipc::EndpointPath(StartupState.szIpcFolder, IpcState.szClassName));
}

void StatusIcons_RegisterWithPeers() {
  SOUND_Peers.FindAudioEndpoint = FindAudioTargetWindow;
  SOUND_Peers.OwnAudioEndpoint = OwnAudioWindow;
}
