// The second half of the main timer's pass: configuration changes, layout and scale repaints,
// the channel selection, the waterfall rebuild, the graph, the status line and the slow duties.
#include <langinfo.h>

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <mutex>
#include <cstdio>
#include <cstring>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/common/cpu_load.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/display/color_legend.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/freq_marker_images.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/analysis_window_hooks.h"
#include "analyser/main/buffer_preview.h"
#include "analyser/main/frequency_entry.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_duties.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/macro_buttons_panel.h"
#include "analyser/main/main_window.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/main/overview_controls.h"
#include "analyser/main/plot_windows.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/status_icons.h"
#include "analyser/main/waterfall_redraw.h"
#include "analyser/main/window_numbers.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/spectrum/spectrum_peers.h"
#include "analyser/spectrum/spectrum_player.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/web/owrx.h"

namespace {

constexpr int kNoticeSlot = 3;  // the status slot of short notices

T_DisplayForm& DisplayForm() { return MainObjects.Display; }

void ConfigurationChanges(TAudalyx* form) {
  if (form->iGuiUpdateNesting == 0 && (DisplayUpdateMask & 0x2)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Configuration was modified; \"adapting\"..");
    AdaptConfig();
    MainTimer.iChannelShown = -1;
  }
  // The records are compared by AdaptConfig's kept copies; the copies here only follow changes
  // made without it (a settings file loaded, the dialog) for the layout and the scale.
  const bool first = !MainTimer.fRecordsSeen;
  MainTimer.fRecordsSeen = true;
  if (first || std::memcmp(&UConfig.Fft[0], &MainTimer.FftSeen, sizeof MainTimer.FftSeen) != 0) {
    std::memcpy(&MainTimer.FftSeen, &UConfig.Fft[0], sizeof MainTimer.FftSeen);
    DisplayForm().iArrangeRequest |= ARRANGE_RESIZE;
    RequestAudioSettingsUpdate();
    DisplayForm().fScaleOutdated = true;
  }
  if (first ||
      std::memcmp(&UConfig.Display[0], &MainTimer.DisplaySeen, sizeof MainTimer.DisplaySeen) != 0) {
    std::memcpy(&MainTimer.DisplaySeen, &UConfig.Display[0], sizeof MainTimer.DisplaySeen);
    DisplayForm().fScaleOutdated = true;
  }
  const double rate = SOUND_GetCalibratedSampleRate(1);
  if (rate != MainTimer.dblCalibratedRateSeen) MainTimer.dblCalibratedRateSeen = rate;
  // The scale marks the decoders' frequencies and the digital filters in use.
  if ((MainTimer.iTimerTicks & 15) == 5) {
    for (int channel = 0; channel < 4; ++channel) {
      const double hz = Digimode_GetRxFrequency(channel);
      if (hz == MainTimer.dblDecoderFreqSeen[channel]) continue;
      MainTimer.dblDecoderFreqSeen[channel] = hz;
      DisplayForm().fScaleOutdated = true;
    }
  }
  const int filters[2] = {UConfig.SoundThread.StartDigitalFilter,
                          UConfig.SoundThread.DigitalFilterBypass};
  if (filters[0] != MainTimer.iDigitalFilterSeen[0] ||
      filters[1] != MainTimer.iDigitalFilterSeen[1]) {
    std::copy(filters, filters + 2, MainTimer.iDigitalFilterSeen);
    DisplayForm().fScaleOutdated = true;
  }
}

// The VFO follows the radio's dial while the two are coupled (SDR Options bit 0x20): once per
// frequency the radio reported, so that the VFO may be moved here in between.
void RadioVfo(TAudalyx* form) {
  if (!(UConfig.Sdr.Options & 0x20)) return;
  int changes = 0;
  const double frequency = RigControl_GetVfoFrequency(&changes);
  if (changes == MainTimer.iRigVfoChangesSeen) return;
  MainTimer.iRigVfoChangesSeen = changes;
  ApplyVfoFromRig(form, frequency);
}

void Layout(TAudalyx* form) {
  T_DisplayForm& d = DisplayForm();
  if (form->fDeferredResize) form->FormResize();
  if (d.iArrangeRequest != 0 || form->fLayoutChanged) {
    form->fLayoutChanged = 0;
    ArrangeDisplayImages(&d, d.iArrangeRequest);
    d.fScaleOutdated = true;
    if (!(UConfig.Display[0].DrawingOptions & 0x4000)) RequestDisplayRedraw(0);
    MainTimer.iChannelShown = -1;
  }
  if (d.fScaleOutdated) {
    d.fScaleOutdated = false;
    UpdateFreqScaleImage(&d, 0);
  }
  if (d.iSelectedChannel < 0 || d.iSelectedChannel > 5) d.iSelectedChannel = 0;
  if (d.iSelectedChannel != MainTimer.iChannelShown) {
    // Another channel selected: its frequency fields, the colour group's caption and the
    // legend of its palette and amplitude range.
    const int channel = d.iSelectedChannel;
    MainTimer.iChannelShown = channel;
    if (d.UpdateFrequencyControls) d.UpdateFrequencyControls(channel, 1);
    UpdatePaletteGroupCaption(form);
    d.Img_ColorLegend.Rect = QRect(QPoint(0, 0), form->Img_ColorLegend->size());
    DrawColorLegend(&d.Img_ColorLegend, 0, ClampPaletteIndex(0, channel));
    form->Img_ColorLegend->setPixmap(QPixmap::fromImage(d.Img_ColorLegend.Bitmap));
  }
  if (form->fTimeSliderUpdateRequest) SpecMain_UpdateTimeSlider(form);  // clears the request
  if (RdfState.compassRedrawRequest) {
    RdfState.compassRedrawRequest = 0;
    RedrawCompassImage(form);
  }
}

// A time the read-out asked for lands in the middle of the waterfall when the buffer still holds
// it; the request is served once either way.
void WaterfallTimeJump(TAudalyx* form) {
  const double t = form->dblWaterfallJumpTime;
  if (t <= 0) return;
  form->dblWaterfallJumpTime = 0;
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  const int64_t capacity = buffer.GetCapacity();
  int64_t back = buffer.GetLatestIndex() - buffer.FindIndexByTime(t);
  if (back < 0 || back >= capacity) return;
  back -= SpecDispState.Analysers[0].iLineCapacity / 2;
  SpecMain_SetWaterfallScrollOffset(form,
                                    static_cast<int>(std::clamp<int64_t>(back, 0, capacity - 1)));
}

// While the marker frame is hidden, a replay of a marked region shows where it plays: a frame
// three lines tall at the player's time over the replayed band, gone once the replay ended.
void ReplayFrameFollowsThePlayer(TAudalyx* form) {
  if (SpecDispState.MarkerFrame.iVisible) return;
  T_MarkerFrame& f = form->ReplayFrame;
  if (!SpectrumPlayer.IsPlaying()) {
    if (f.iVisible) form->UpdateSpectrumMarkerFrame(f, 0x2);
    return;
  }
  if (f.iVisible) f.dblStart[0] = -1;  // moved on every tick while shown
  f.dblStart[1] = UConfig.SpectrumPlayer.FinMin;
  f.dblEnd[1] = UConfig.SpectrumPlayer.FinMax;
  const double now = SpectrumPlayer.GetCurrentTime();
  if (now == f.dblStart[0]) return;
  f.dblStart[0] = now;
  f.dblEnd[0] = now + 3 * GetWaterfallSecondsPerLine(0);
  f.iKind = 3;
  form->UpdateSpectrumMarkerFrame(f, 0x5);
}

void WaterfallAndGraph(TAudalyx* form, const T_ScreenPass& screen) {
  T_DisplayForm& d = DisplayForm();
  if (SpecDispState.fDisplaysOutdated) {
    SpecDispState.fDisplaysOutdated = false;
    ResetDisplayHistory(&SpecDispState.Analysers[0]);
    MainPreview_RedrawAll();
  }
  if (RedrawWaterfallFromBuffer(&d)) return;
  ReplayFrameFollowsThePlayer(form);
  if (MainTimer.iGraphHold_ms > 0) {
    MainTimer.iGraphHold_ms -= form->Timer1->interval();
    if (MainTimer.iGraphHold_ms <= 0) d.fGraphOutdated = true;
  }
  if (d.fGraphOutdated && screen.seen) {
    DrawSpectrumGraph(&d, &d.Img_SpectrumPlot.Bitmap, Analysis_CursorSpectrum(0),
                      Analysis_CursorSpectrum(1), nullptr, nullptr);
    d.fGraphOutdated = false;
  }
  MainPreview_OnTimer(form, MainClock);
  SpecMain_UpdateOverviewZoomButtons(form);
  const int64_t capacity = MainObjects.SpectrumBuffer.GetCapacity();
  if (capacity != MainTimer.llCapacitySeen) {
    // A re-allocated buffer: the time slider spans its new capacity from the next tick on.
    MainTimer.llCapacitySeen = capacity;
    form->fTimeSliderUpdateRequest = 1;
  }
}

void StatusSlotExpiry(int interval) {
  for (int slot = 0; slot < SPECDISP_STATUS_SLOTS; ++slot) {
    int& t = MainTimer.iStatusTime_ms[slot];
    if (t <= 0) continue;
    t -= interval;
    if (t <= 0) {
      t = 0;
      ShowStatusText(slot, nullptr);
    }
  }
}

// A file's name in the status line: without its folder, at most 80 characters (cut at a blank
// after 70 where there is one). `text` holds at least 81 characters.
const char* FileNameShown(const char* path, char* text) {
  const char* slash = std::strrchr(path, '/');
  UTL_ShortenString(text, slash ? slash + 1 : path, 80, 70);
  return text;
}

void StatusLine(TAudalyx* form) {
  const int ticks = MainTimer.iTimerTicks;
  if ((ticks & 15) != 15) return;
  C_AnyAudioFileIO& f = SoundModule.InputFile;
  // The recording's file: the recorder writes it from the main timer, in this thread.
  C_AnyAudioFileIO& recording = SoundModule.OutputFile;
  char text[96];
  int64_t seconds = -1;
  {
    // The sound thread reads the file (and moves its position) under this lock.
    std::lock_guard<std::recursive_mutex> lock(SoundModule.Thread.InputFileLock);
    if (f.IsInputOpen()) {
      double rate = f.GetSampleRate();
      if (rate <= 0) rate = std::max(SoundModule.ProcessingSampleRate.load(), 1.0);
      seconds = static_cast<int64_t>(f.GetParameterByID(4) / rate);
    }
  }
  const int loggedKb = seconds < 0 && recording.IsOutputOpen() ? recording.GetParameterByID(2) : -1;
  if (loggedKb >= 0 && loggedKb != MainTimer.iLoggedKbShown) {
    MainTimer.iLoggedKbShown = loggedKb;
    std::snprintf(text, sizeof text, "Logging %ld kB", static_cast<long>(loggedKb));
    MainTimer_ShowStatus(6, text, 0);
    MainTimer_ShowStatus(7, FileNameShown(recording.GetFileNamePtr(), text), 0);
  }
  if (seconds >= 0) {
    if (seconds != MainTimer.llFileSecondsShown) {
      MainTimer.llFileSecondsShown = seconds;
      if (seconds <= 60) {
        std::snprintf(text, sizeof text, "Read %ld sec", static_cast<long>(seconds));
      } else {
        std::snprintf(text, sizeof text, "Read %02d:%02d:%02d", static_cast<int>(seconds / 3600),
                      static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
      }
      MainTimer_ShowStatus(4, text, 0);
      MainTimer_ShowStatus(5, FileNameShown(f.GetFileNamePtr(), text), 0);
    }
  }
  MainTimer_ShowStatus(8, Analysis.fPaused ? "Analyzer paused" : nullptr, 0);
  int& shown = SpecDispState.iStatusSlotShown;
  if (shown >= 1 && shown <= 15) {
    if (SpecDispState.StatusTexts[shown][0] == '\0') {
      shown = 0;
    } else {
      form->ProgressButton->setText(
          QString::fromLatin1(SpecDispState.StatusTexts[shown]).left(MainTimer.iButtonCapacity));
    }
    return;
  }
  if ((ticks & 63) != 63) return;
  int& r = MainTimer.iRotationIndex;
  for (int step = 0; step < SPECDISP_STATUS_SLOTS; ++step) {
    r = (r + 1) % SPECDISP_STATUS_SLOTS;
    if (SpecDispState.StatusTexts[r][0] != '\0') break;
  }
  form->ProgressButton->setText(QString::fromLatin1(SpecDispState.StatusTexts[r]));
}

// The watch window steps with the clock while live input runs (unless it steps per line, or the
// paused analysis holds it).
void FeedWatchWindow() {
  if (SPECMAIN_Peers.WatchWindow == nullptr) return;
  TWatchForm* watch = SPECMAIN_Peers.WatchWindow();
  const int flags = UConfig.Watch.Flags;
  if (watch == nullptr || !watch->isVisible() || Analysis.iFileInputMode != FILE_INPUT_NONE ||
      ((flags & 0x2) && Analysis.fPaused) || (flags & 0x4))
    return;
  const bool running = SPECMAIN_Peers.SoundThreadExists && SPECMAIN_Peers.SoundThreadExists() &&
                       (SPECMAIN_Peers.SoundThreadStopIndicator == nullptr ||
                        SPECMAIN_Peers.SoundThreadStopIndicator() == 0);
  if (running) watch->OnNewData(MainClock);
}

// The colour sliders follow brightness and contrast (or saturation) changed elsewhere (the
// interpreter, a settings file).
void ColourSliders(TAudalyx* form) {
  const T_SpectrumChannelDisplay& c =
      UConfig.Display[0].Channels[ClampPaletteIndex(0, DisplayForm().iSelectedChannel)];
  const int second = UConfig.ContrastSliderUsage == 1 ? c.ColorPalSaturation : c.ColorPalContrast;
  // Compared as the sliders (0..255) can show them, so a value outside asks only once.
  if (std::clamp(c.ColorPalBrightness, 0, 255) != form->SBR_Brightness->value() ||
      std::clamp(second, 0, 255) != form->SBR_Contrast->value())
    form->SpecMain_UpdateColorControls();
}

// The text beside the pointer goes once the pointer left the displays (or cannot be read). While
// the window system has the pointer over them (Qt follows its enter and leave events) the pointer
// is not asked for: each question is a round trip to the X server, a third of a percent of a core
// at 100 a second.
void CursorTextOutsideDisplays(TAudalyx* form) {
  if (form->MovingCursorText->isHidden() || form->Grp_Spectra->underMouse()) return;
  int x = 0, y = 0;
  if (GetMousePosIfDesktopActive(&x, &y) &&
      form->Grp_Spectra->rect().contains(form->Grp_Spectra->mapFromGlobal(QPoint(x, y))))
    return;
  form->MovingCursorText->hide();
}

void SlowDuties(TAudalyx* form, const T_ScreenPass& screen) {
  // The current locale's radix character alone (localeconv() copies the whole numeric and
  // monetary record on every call).
  if (nl_langinfo(RADIXCHAR)[0] != '.') {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1,
                            "\"Something\" has set the decimal separator to '%c' ?!!",
                            std::localeconv()->decimal_point[0]);
    std::setlocale(LC_NUMERIC, "C");
  }
  // Looking at every on-demand window costs more than the rest of this step: done when a window
  // was hidden, and on every 32nd tick for one made and never shown.
  if (WindowHiddenSinceLastCall() || (MainTimer.iTimerTicks & 31) == 0) FreeHiddenWindows();
  if (++MainTimer.iSlowDutyCounter >= 80) {
    MainTimer.iSlowDutyCounter = 0;
    if (MConfig.PeriodicallySave > 0 && ++MainTimer.iFlushCounter >= MConfig.PeriodicallySave) {
      MainTimer.iFlushCounter = 0;
      const QString previous = form->ProgressButton->text();
      form->ProgressButton->setText("FlushBuffer");
      MainObjects.SpectrumBuffer.FlushFile();
      ++MainTimer.iFlushes;
      form->ProgressButton->setText(previous);
    }
  }
  const int stop =
      SPECMAIN_Peers.SoundThreadStopIndicator ? SPECMAIN_Peers.SoundThreadStopIndicator() : 0;
  if (stop > MainTimer.iStopIndicatorSeen && Analysis.iFileInputMode == FILE_INPUT_NONE &&
      SpecDispState.iStatusSlotShown != 12) {
    MainTimer.iStopIndicatorSeen = stop;
    MainTimer_ShowStatus(12, "Audio Thread Stopped", 0);
  }
  const int acquisition = Analysis.iAcquisitionPercent;
  if (acquisition != MainTimer.iAcquisitionShown) {
    MainTimer.iAcquisitionShown = acquisition;
    char text[40];
    if (acquisition < 0) {
      MainTimer_ShowStatus(9, "Acquisition ok", 5000);
    } else if (acquisition < 100) {
      std::snprintf(text, sizeof text, "Acquisition: %d %%", acquisition);
      MainTimer_ShowStatus(9, text, 0);
    }
  }
  FeedWatchWindow();
  FollowFreqMarkerFunctions(&MainObjects.Display);
  if (screen.frame) SpecMain_UpdateMacroButtons(form);
  ColourSliders(form);
  CursorTextOutsideDisplays(form);
}

// The radio's scope as display channel 0's source: a sweep range that moved by more than 10 Hz
// is stored, a new point count goes to the web clients, and the display follows the VFO.
void RadioScopeRange() {
  if (UConfig.Display[0].Channels[0].SpectrumSource != 1 ||
      SPEC_Peers.RigScopeGetFreqRange == nullptr)
    return;
  double lower = 0, upper = 0;
  int points = 0;
  if (!SPEC_Peers.RigScopeGetFreqRange(&lower, &upper, &points)) return;
  double& fmin = SpecDispState.ScopeSweepFmin[0];
  double& fmax = SpecDispState.ScopeSweepFmax[0];
  if (std::fabs(lower - fmin) > 10 || std::fabs(upper - fmax) > 10) {
    fmin = lower;
    fmax = upper;
  }
  if (points != MainTimer.iScopePointsSeen) {
    MainTimer.iScopePointsSeen = points;
    if (SPECDISP_Peers.UpdateWebDisplayParams) SPECDISP_Peers.UpdateWebDisplayParams(1);
  }
  AdaptDisplayRangeToVfo(0);
}

// A shown receiver panel shows what changed in its settings, with or without its receiver.
void ReceiverPanels() {
  SdrIqPanel_TimerTick();
  PerseusPanel_TimerTick();
}

// Every 32nd tick: the receiver panels, the radio's scope range, the computer's load. Only the
// web receiver's clients are told the load: without one it is not measured (the kernel makes
// the whole of /proc/stat for each reading); the first reading with a client spans the time since
// the last one.
void EveryThirtySecondTick() {
  if ((MainTimer.iTimerTicks & 31) != 5) return;
  ReceiverPanels();
  RadioScopeRange();
  if (OWRX_ClientCount() == 0) return;
  const float load = UTL_GetCpuLoadSince(&MainTimer.CpuTimesSeen);
  if (load >= 0) MainTimer.iCpuLoad = static_cast<int>(100 * load + 0.5);
}

}  // namespace

void MainTimer_ShowStatus(int slot, const char* text, int time_ms) {
  if (slot < 0 || slot >= SPECDISP_STATUS_SLOTS) return;
  ShowStatusText(slot, text);
  MainTimer.iStatusTime_ms[slot] = text ? time_ms : 0;
}

void MainTimer_ShowNotice(const char* text) {
  MainTimer_ShowStatus(kNoticeSlot, text, 10000);
  SpecDispState.iStatusSlotShown = kNoticeSlot;
  MainTimer.iNextEventShown = -1;
}

void TimerSecondHalf(TAudalyx* form, const T_ScreenPass& screen) {
  const int interval = form->Timer1->interval();
  if (screen.again) {
    // What waited while the window could not be seen: the read-out's lines and the graph (the
    // captions follow on this pass's frame, the pictures at its end).
    Analysis_CatchUpReadout();
    Analysis_DrawPendingGraph(&DisplayForm());
  }
  ConfigurationChanges(form);
  RadioVfo(form);
  Layout(form);
  WaterfallTimeJump(form);
  WaterfallAndGraph(form, screen);
  StatusSlotExpiry(interval);
  StatusLine(form);
  const bool late = TIM_ReadHighResTimer_sec() > MainTimer.dblBudgetDeadline;
  if (!late || (MainTimer.iTimerTicks & 31) == 15) SlowDuties(form, screen);
  EveryThirtySecondTick();
  if (screen.seen) {
    const double start = TIM_ReadHighResTimer_sec();
    form->ShowDisplayImages();
    MainTimer.llDisplayTime_ns += static_cast<int64_t>((TIM_ReadHighResTimer_sec() - start) * 1e9);
  }
  ++MainTimer.iRunsDone;
}

void MainTimer_RegisterWindows() {
  SPECMAIN_Peers.MonitorScope = PlotWindows_ExistingMonitor;
  SPECMAIN_Peers.WatchWindow = PlotWindows_ExistingWatch;
}
