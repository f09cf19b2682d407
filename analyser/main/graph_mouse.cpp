// The mouse on the spectrum graph and the waterfall: the label that follows the pointer with the
// frequency and the value under it, the click that selects the display channel, the marker frame
// dragged with the left button and offered in its popup, the graph's popup on a click without a
// frame, and a click on a waterfall line that shows its spectrum in the graph for a while.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <algorithm>
#include <cmath>
#include <string>

#include "analyser/common/unit_format.h"
#include "analyser/common/units.h"
#include "analyser/common/window_text.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/drawing_helpers.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/spectrum_point.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/display/waterfall_point.h"
#include "analyser/main/analysis_state.h"
#include "analyser/common/hit_list.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/memo_dialog.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/mark_texts.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/spectrum/freq_list.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/readout_cursor.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/pointer_text.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

// Marks a missing value. It is compared exactly, so it must be passed on unchanged.
constexpr double kNoValue = 1e300;
constexpr int kFrameMinimumDrag = 10;  // |dx| + |dy| a drag must exceed to show a frame
constexpr int kGraphFreeze_ms = 2000;  // a clicked waterfall line stays in the graph that long
constexpr int kFrameHide = 0x2;        // UpdateSpectrumMarkerFrame: the frame hidden

// The spectra the graph shows go into the cursor copies that the read-out reads.
void CopyCursorSpectra() {
  // Covers both cursor spectra. A missing or invalid source leaves the previous copy in place.
  for (int k = 0; k < 2; ++k) {
    const T_SPECTRUM* shown = Analysis_CursorSpectrum(k);
    // A reference to the stored pointer, so that the pointer CopySpectrum is given by address is
    // the one in MainObjects.
    T_SPECTRUM*& copy = MainObjects.Spectra.UnderCursor[k];
    // The spectrum shown can already be the copy itself, which must not be copied onto itself.
    if (shown != nullptr && shown != copy && SpectrumIsValid(shown)) CopySpectrum(shown, &copy);
  }
}

std::string ToWidth(double value) {
  char text[32];
  UTL_FormatDoubleToWidth(value, text, 6);
  return text;
}

// Passes the mouse events of three widgets to the form's handlers. The handled events are not
// swallowed: the base eventFilter returns false, so the widgets still receive them.
class TGraphMouse : public QObject {
 public:
  explicit TGraphMouse(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Qt sends this in place of the second press, so the first click has already run through the
    // press and release handlers, and one more release follows.
    if (type == QEvent::MouseButtonDblClick && watched == form_->Img_SpectrumPlot) {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      form_->Img_SpectrumPlotDblClick(p.x(), p.y());
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
      return QObject::eventFilter(watched, event);
    // The frame lies over the image and takes the presses made on it. While a frame is being
    // dragged, Qt keeps sending the moves to the image that got the press.
    if (watched == form_->Shp_SpectrumMarkerRect) {
      if (type == QEvent::MouseButtonPress) form_->Shp_SpectrumMarkerRectMouseDown();
      return QObject::eventFilter(watched, event);
    }
    // The cast holds because just presses, moves and releases get past the test above.
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint p = mouse->position().toPoint();
    if (watched == form_->Img_Waterfall) {
      Waterfall(type, mouse, p);
      return QObject::eventFilter(watched, event);
    }
    switch (type) {
      case QEvent::MouseButtonPress:
        form_->Img_SpectrumPlotMouseDown(mouse->button(), p.x(), p.y());
        break;
      case QEvent::MouseMove:
        form_->Img_SpectrumPlotMouseMove(mouse->buttons(), p.x(), p.y());
        break;
      case QEvent::MouseButtonRelease:
        form_->Img_SpectrumPlotMouseUp(mouse->button(), p.x(), p.y());
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The caller lets three event types through, so the last branch can only be a release.
  void Waterfall(QEvent::Type type, QMouseEvent* mouse, QPoint p) {
    if (type == QEvent::MouseButtonPress)
      form_->Img_WaterfallMouseDown(mouse->button(), p.x(), p.y());
    else if (type == QEvent::MouseMove)
      form_->Img_WaterfallMouseMove(mouse->buttons(), p.x(), p.y());
    else
      form_->Img_WaterfallMouseUp(mouse->button(), p.x(), p.y());
  }
  TAudalyx* form_;
};

// Graph and waterfall share this one frame. Its iKind tells where it was drawn, 1 for the graph
// and 3 for the waterfall, and the handlers test it before going on with a drag.
T_MarkerFrame& Frame() { return SpecDispState.MarkerFrame; }

T_HitListEntry* GraphHit(int list, int x, int y) {
  return HitList_Find(&SpecDispState.HitLists[list], x, y);
}

// A station mark's entry of the frequency database in the read-only text dialog.
void ShowStationInfo(int id) {
  const T_FreqListEntry* e = FreqList_FindById(id);
  // An id that is not in the list opens no dialog.
  if (e == nullptr) return;
  std::string text = "Frequency    : " + FormatWithUnit(6, UNIT_Hz, e->frequency);
  const struct {
    const char* label;
    const char* value;
  } fields[] = {{"\r\nCallsign     : ", e->callsign}, {"\r\nActivity     : ", e->activity},
                {"\r\nLocator      : ", e->locator},  {"\r\nITU / country: ", e->country},
                {"\r\nStation Name : ", e->station},  {"\r\nLanguage     : ", e->language},
                {"\r\nTarget       : ", e->target},   {"\r\nRemarks/City : ", e->remarks}};
  // Empty columns of the entry are left out, label included.
  for (const auto& f : fields)
    if (f.value[0] != '\0') text += f.label + std::string(f.value);
  char buffer[1024];
  SafeStrCopy(buffer, text.c_str(), sizeof buffer);
  RunMemoDialog("Info from frequency database", UConfig.FrequencyListFile, 1, nullptr, nullptr,
                buffer, sizeof buffer);
}

// A valid display channel other than the selected one becomes the selected one, its range
// applied again.
void SelectChannel(int channel) {
  T_DisplayForm& d = MainObjects.Display;
  // Nothing is applied again when the pointer stays within the selected channel.
  if (channel < 0 || channel >= CFG_DISPLAY_PARTS || channel == d.iSelectedChannel) return;
  const T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[channel];
  SetDisplayFreqRange(&d, channel, c.FreqMin, c.FreqMax, 0, 0);
}

}  // namespace

void SpecMain_ShowPointerInfoText(TAudalyx* form, int x, int y, const char* text) {
  QLabel* label = form->MovingCursorText;
  // This option switches the pointer label off altogether. Returning before setText leaves its
  // last text in place.
  if (UConfig.ReadCursorOpts & 0x10) {
    label->hide();
    return;
  }
  label->setText(AnalyserTextToQString(text));
  // The label must take the size of its new text before its width and height are used below.
  label->adjustSize();
  const QWidget* panel = form->Grp_Spectra;
  // The label keeps 8 pixels from the pointer and from the panel's edge: in a panel of 400 with a
  // label of 100, a pointer at 350 gives 292 instead of 358. The std::max keeps the clamp's upper
  // bound from falling below 0 when the label is wider than the panel.
  const int left = std::clamp(x + 8, 0, std::max(0, panel->width() - label->width() - 8));
  const int top = std::clamp(y + 8, 0, std::max(0, panel->height() - label->height() - 8));
  label->move(left, top);
  label->raise();
  label->show();
}

void SpecMain_ShowPointerInfoValue(TAudalyx* form, int x, int y, int channel, double frequency,
                                   double value, int unit) {
  std::string text = FormatWithUnit(8, GetFreqAxisUnitCode(0, channel), frequency);
  if (value != kNoValue) text += ", " + FormatWithUnit(5, unit, value);
  SpecMain_ShowPointerInfoText(form, x, y, text.c_str());
}

void TAudalyx::UpdateSpectrumMarkerFrame(int flags) { UpdateSpectrumMarkerFrame(Frame(), flags); }

// Bit 0x1 shows the frame and 0x2 hides it, while 0x4 first works out its pixels from the stored
// frequencies, values or times. With 0 it is placed again at the pixels it has.
void TAudalyx::UpdateSpectrumMarkerFrame(T_MarkerFrame& f, int flags) {
  if (flags & 0x1) {
    // The title is written only when the group changes its use, not with each move of a drag.
    if (iCursorGroupMode != 2) Grp_Cursor->setTitle("Marker Range");
    iCursorGroupMode = 2;
    f.iVisible = 1;
  }
  if (flags & 0x2) {
    if (iCursorGroupMode == 2) Grp_Cursor->setTitle("Cursor");
    iCursorGroupMode = 1;
    f.iVisible = 0;
  }
  // Kind 2 has no image and is placed relative to the frequency scale further down. A kind other
  // than 1, 2 or 3 has no place, so the frame is hidden.
  QLabel* image = f.iKind == 1 ? Img_SpectrumPlot : f.iKind == 3 ? Img_Waterfall : nullptr;
  if (image == nullptr && f.iKind != 2) {
    Shp_SpectrumMarkerRect->hide();
    return;
  }
  if ((flags & 0x4) && f.iKind == 1) {
    // Both corners must lie in what is shown at present; if either cannot be converted, the frame
    // is hidden rather than drawn at old pixels.
    const bool placed = SpectrumPointToPixel(image->width(), image->height(), f.iChannel, -1,
                                             f.dblStart[1], 2, f.dblStart[2], &f.iX1, &f.iY1) &&
                        SpectrumPointToPixel(image->width(), image->height(), f.iChannel, -1,
                                             f.dblEnd[1], 2, f.dblEnd[2], &f.iX2, &f.iY2);
    if (!placed) {
      Shp_SpectrumMarkerRect->hide();
      return;
    }
  }
  if ((flags & 0x4) && f.iKind == 3) {
    const bool placed =
        WaterfallPointToPixel(0, f.iChannel, 0, f.dblStart[0], f.dblStart[1], &f.iX1, &f.iY1) &&
        WaterfallPointToPixel(0, f.iChannel, 0, f.dblEnd[0], f.dblEnd[1], &f.iX2, &f.iY2);
    if (!placed) {
      Shp_SpectrumMarkerRect->hide();
      return;
    }
  }
  // A drag may go in any direction, so the corners are sorted: from x = 200 back to 150 the frame
  // starts at 150 and is 50 wide.
  const int x1 = std::min(f.iX1, f.iX2), x2 = std::max(f.iX1, f.iX2);
  const int y1 = std::min(f.iY1, f.iY2), y2 = std::max(f.iY1, f.iY2);
  if (f.iVisible) {
    // The corners count from the image, but the frame is placed in panel coordinates, so the
    // image's position is added. The minimum of 2 pixels keeps a purely horizontal or vertical
    // drag visible.
    const QPoint origin = image ? image->pos() : Img_FreqScale1->pos();
    Shp_SpectrumMarkerRect->setGeometry(origin.x() + x1, origin.y() + y1, std::max(2, x2 - x1),
                                        std::max(2, y2 - y1));
    Shp_SpectrumMarkerRect->raise();
  }
  Shp_SpectrumMarkerRect->setVisible(f.iVisible != 0);
  // The text box serves the cursor read-out as well, so it is overwritten only while the group
  // shows the marker range.
  if (iCursorGroupMode == 2 && f.iVisible) {
    const double lo = std::min(f.dblStart[1], f.dblEnd[1]),
                 hi = std::max(f.dblStart[1], f.dblEnd[1]);
    std::string text = FormatWithUnit(7, UNIT_Hz, lo) + " .. " + FormatWithUnit(7, UNIT_Hz, hi);
    text += "\n";
    if (f.iKind == 1) {
      const int unit = UConfig.Fft[0].Params[0].PhysicalUnit;
      text += FormatWithUnit(5, unit, std::min(f.dblStart[2], f.dblEnd[2])) + " .. " +
              FormatWithUnit(5, unit, std::max(f.dblStart[2], f.dblEnd[2]));
    } else if (f.iKind == 3) {
      text += TimeOfDay(f.dblStart[0]) + " ... " + TimeOfDay(f.dblEnd[0]);
    }
    Mem_Cursor->setPlainText(AnalyserTextToQString(text.c_str()));
  }
}

// Writes the caption of the popup's first entry from the frame as it is when the menu opens.
void TAudalyx::Popup_MarkerFramePopup() {
  const T_MarkerFrame& f = Frame();
  // On channel 4 the horizontal axis holds seconds instead of hertz, so the label and the unit
  // differ and no amplitude unit is added.
  const bool lag = f.iChannel == 4;
  std::string text = lag ? "Marked: t=" : "Marked: f=";
  const char* unitText = lag ? "s" : "Hz";
  text += ToWidth(f.dblStart[1]) + ".." + ToWidth(f.dblEnd[1]) + " " + unitText +
          "; a=" + ToWidth(f.dblStart[2]) + ".." + ToWidth(f.dblEnd[2]);
  if (!lag) {
    const int unit = UConfig.Fft[0].Params[GetFftConfigChannel(0, f.iChannel)].PhysicalUnit;
    text += std::string(" ") + UTL_GetUnitName(unit, 0);
  }
  // A frame drawn in the graph has both times set to 0 and skips this. Waterfall times more than a
  // second apart are shown as start and end; closer ones as a start with a difference, such as 0.4
  // s.
  if (f.dblStart[0] != f.dblEnd[0]) {
    text += "; t=" + TimeOfDay(f.dblStart[0]);
    const double dt = f.dblEnd[0] - f.dblStart[0];
    if (std::fabs(dt) > 1.0)
      text += " .. " + TimeOfDay(f.dblEnd[0]);
    else
      text += "; dt=" + FormatWithUnit(6, UNIT_s, dt);
  }
  if (f.dblStart[1] != f.dblEnd[1]) text += "; df=" + ToWidth(f.dblEnd[1] - f.dblStart[1]) + " Hz";
  PM_MarkerFrameInfo->setText(AnalyserTextToQString(text.c_str()));
}

void TAudalyx::OpenMarkerFramePopup() { Popup_MarkerFrame->popup(QCursor::pos()); }

void TAudalyx::Shp_SpectrumMarkerRectMouseDown() { OpenMarkerFramePopup(); }

void TAudalyx::Img_SpectrumPlotMouseDown(int button, int x, int y) {
  (void)button;
  UpdateSpectrumMarkerFrame(kFrameHide);  // a frame left marked goes with the next press
  // A press on a decoder's mark starts dragging the decoder instead of a marker frame. Moves then
  // retune it until the button is released.
  if (T_HitListEntry* decoder = GraphHit(HITLIST_GRAPH_DECODERS, x, y)) {
    iDraggedDecoder = decoder->id;
    return;
  }
  T_MarkerFrame& f = Frame();
  f.iDragState = 1;
  // Both corners start at the press, so the distance measured in the move handler begins at zero.
  f.iX1 = f.iX2 = x;
  f.iY1 = f.iY2 = y;
  f.iKind = 1;
  int channel = 0;
  double freq = 0, ampl = 0;
  PixelToSpectrumPoint(Img_SpectrumPlot->width(), Img_SpectrumPlot->height(), x, y, &channel, &freq,
                       &ampl);
  f.iChannel = channel;
  f.dblStart[1] = freq;
  f.dblStart[2] = ampl;
  // The graph has no time axis. Equal times also keep the popup's caption from showing a time.
  f.dblStart[0] = f.dblEnd[0] = 0;
  SelectChannel(channel);
  // SelectChannel ignores an invalid channel but leaves it unchanged, so the index is limited here
  // before it reaches the array.
  const T_SpectrumChannelDisplay& part = UConfig.Display[0].Channels[std::clamp(channel, 0, 5)];
  // The channel's range is stored without the VFO frequency, so it is added to match the start
  // point. This end is provisional and is replaced by the first move of a drag.
  f.dblEnd[1] = part.FreqMax + CLI_GetVfoFrequency(0, channel);
  f.dblEnd[2] = part.AmplMax;
}

void TAudalyx::Img_SpectrumPlotMouseMove(int buttons, int x, int y) {
  // Handles at most one move per timer tick and drops the others, so the work below does not pile
  // up with a fast mouse.
  if (StartupState.fTerminating || iGraphMoveTick == iTimerTicks) return;
  iGraphMoveTick = iTimerTicks;
  cPointerArea = 's';
  ptLastPointer = QPoint(x, y);
  // Extends the time to at least 2000 ms without shortening a longer one, such as the 10000 set by
  // a click on the waterfall.
  iPointerActivity_ms = std::max(iPointerActivity_ms, 2000);
  // The copies have to be fresh before the read-out is updated further down.
  CopyCursorSpectra();
  int channel = 0;
  double freq = 0, ampl = 0;
  PixelToSpectrumPoint(Img_SpectrumPlot->width(), Img_SpectrumPlot->height(), x, y, &channel, &freq,
                       &ampl);
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(0, channel, &min, &max, &unit);
  // -1 means that no decoder is held. While one is, the pointer sets its centre frequency, and the
  // label, the read-out and the frame stay as they are.
  if (iDraggedDecoder >= 0) {  // the channel folds the radio frequency to its audio one
    Digimode_SetCenterFreq(iDraggedDecoder, static_cast<float>(freq));
    return;
  }
  const QPoint inPanel = Img_SpectrumPlot->pos() + QPoint(x, y);
  // Marks take precedence over the plain read-out, and a decoder's mark over a station's where
  // they overlap.
  if (T_HitListEntry* decoder = GraphHit(HITLIST_GRAPH_DECODERS, x, y)) {
    SpecMain_ShowPointerInfoText(this, inPanel.x(), inPanel.y(),
                                 GetTerminalMarkerName(decoder->id));
  } else if (T_HitListEntry* station = GraphHit(HITLIST_GRAPH_FREQ_LIST, x, y)) {
    SpecMain_ShowPointerInfoText(this, inPanel.x(), inPanel.y(), GetFreqListEntryText(station->id));
  } else {
    SpecMain_ShowPointerInfoValue(this, inPanel.x(), inPanel.y(), channel, freq, ampl, unit);
  }
  if (fCursorTextInCaption) SetCaptionText(MovingCursorText->text().toLatin1().constData());
  if (UConfig.ReadCursorOpts & 0x08) {
    iCursorToStore = 0;
    const QPoint screen = Img_SpectrumPlot->mapToGlobal(QPoint(x, y));
    SpecMain_UpdateReadoutCursor(this, screen.x(), screen.y());
  }
  T_MarkerFrame& f = Frame();
  // The kind is tested as well, so that a drag begun on the waterfall does not go on here.
  if ((buttons & Qt::LeftButton) && f.iDragState && f.iKind == 1) {
    f.iX2 = x;
    f.iY2 = y;
    f.dblEnd[1] = freq;
    f.dblEnd[2] = ampl;
    // Small movements during a click must not leave a frame: 6 + 4 pixels show nothing yet, 6 + 5
    // do. Once visible, the frame follows the pointer even back towards its start.
    if (!f.iVisible && PixelDistance(f.iX1, f.iY1, x, y) <= kFrameMinimumDrag) return;
    UpdateSpectrumMarkerFrame(0x1);
  }
}

void TAudalyx::Img_SpectrumPlotMouseUp(int button, int x, int y) {
  if (StartupState.fTerminating) return;
  int channel = 0;
  // The clicked frequency and amplitude are stored first, before a popup or dialog opens.
  PixelToSpectrumPoint(Img_SpectrumPlot->width(), Img_SpectrumPlot->height(), x, y, &channel,
                       &dblClickedFreq, &dblClickedAmpl);
  // Ends a decoder drag. A plain click on a decoder's mark comes here too, as the press had taken
  // hold of it, and so opens no popup.
  if (iDraggedDecoder >= 0) {
    iDraggedDecoder = -1;
    return;
  }
  const QPoint screen = Img_SpectrumPlot->mapToGlobal(QPoint(x, y));
  SpecMain_UpdateReadoutCursor(this, screen.x(), screen.y());
  T_MarkerFrame& f = Frame();
  // A visible frame means that a drag has just ended, so the marker popup comes up instead of the
  // graph's. The frame stays in view until the next press hides it.
  if (f.iVisible && f.iKind == 1) {
    NormalizeMarkerFrame(&f);
    UpdateSpectrumMarkerFrame(0);
    OpenMarkerFramePopup();
    return;
  }
  f.iDragState = 0;
  if (button == Qt::LeftButton && GraphHit(HITLIST_GRAPH_DECODERS, x, y)) return;
  // The station's text opens with the left button; a right click on the same mark goes on to the
  // graph's popup.
  if (T_HitListEntry* station = GraphHit(HITLIST_GRAPH_FREQ_LIST, x, y);
      station && button == Qt::LeftButton) {
    // The pointer label is taken away before the dialog opens, as the pointer then leaves the
    // graph.
    MovingCursorText->hide();
    ShowStationInfo(station->id);
    return;
  }
  if (button == Qt::LeftButton || button == Qt::RightButton) PopupSpectrum->popup(QCursor::pos());
}

void TAudalyx::Img_SpectrumPlotDblClick(int x, int y) {
  if (T_HitListEntry* decoder = GraphHit(HITLIST_GRAPH_DECODERS, x, y))
    ShowTerminalForm(decoder->id, 3);
}

void TAudalyx::Img_WaterfallMouseDown(int button, int x, int y) {
  (void)button;
  UpdateSpectrumMarkerFrame(kFrameHide);  // a frame left marked goes with the next press
  // In this display style the waterfall offers neither a marker frame nor a read-out; the move
  // handler hides the label for the same reason.
  if (UConfig.Display[0].SpectrumStyleNPos == 4) return;
  int channel = 0, bin = 0;
  double freq = 0, value = 0, time = 0;
  const bool found =
      SpecMain_GetWaterfallPointInfo(this, x, y, &channel, &bin, &freq, &value, &time);
  // The channel is selected even when no spectrum is found under the pointer; a frame, however,
  // needs a point to start from.
  SelectChannel(channel);
  if (!found) return;
  T_MarkerFrame& f = Frame();
  f.iDragState = 1;
  f.iX1 = f.iX2 = x;
  f.iY1 = f.iY2 = y;
  f.iChannel = channel;
  f.dblStart[0] = time;
  f.dblStart[1] = freq;
  f.dblStart[2] = value;
  const T_SpectrumChannelDisplay& part = UConfig.Display[0].Channels[std::clamp(channel, 0, 5)];
  f.dblEnd[0] = time;
  f.dblEnd[1] = part.FreqMax + CLI_GetVfoFrequency(0, channel);
  f.dblEnd[2] = part.AmplMax;
  f.iKind = 3;
}

void TAudalyx::Img_WaterfallMouseMove(int buttons, int x, int y) {
  cPointerArea = 'f';
  ptLastPointer = QPoint(x, y);
  if (StartupState.fTerminating) return;
  if (UConfig.Display[0].SpectrumStyleNPos == 4) {
    MovingCursorText->hide();
    return;
  }
  iPointerActivity_ms = std::max(iPointerActivity_ms, 2000);
  int channel = 0, bin = 0;
  double freq = 0, value = kNoValue, time = 0;
  // Where the waterfall holds nothing to read, the label is hidden instead of keeping its old
  // numbers.
  if (!SpecMain_GetWaterfallPointInfo(this, x, y, &channel, &bin, &freq, &value, &time)) {
    MovingCursorText->hide();
    return;
  }
  T_MarkerFrame& f = Frame();
  if ((buttons & Qt::LeftButton) && f.iDragState && f.iKind == 3) {
    f.iX2 = x;
    f.iY2 = y;
    f.iChannel = channel;
    // Unlike in the graph, the corners carry the time of the waterfall line, so the frame spans
    // time and frequency.
    f.dblEnd[0] = time;
    f.dblEnd[1] = freq;
    f.dblEnd[2] = value;
    if (f.iVisible || PixelDistance(f.iX1, f.iY1, x, y) > kFrameMinimumDrag)
      UpdateSpectrumMarkerFrame(0x1);
  }
  // Chooses the spectra for the pointer's position before the read-out below uses them.
  SpecMain_SelectCursorSpectra(this);
  if (UConfig.ReadCursorOpts & 0x08) {
    const QPoint screen = Img_Waterfall->mapToGlobal(QPoint(x, y));
    SpecMain_UpdateReadoutCursor(this, screen.x(), screen.y());
  }
  const QPoint inPanel = Img_Waterfall->pos() + QPoint(x, y);
  SpecMain_ShowPointerInfoValue(this, inPanel.x(), inPanel.y(), channel, freq, value,
                                UConfig.Fft[0].Params[0].PhysicalUnit);
}

void TAudalyx::Img_WaterfallMouseUp(int button, int x, int y) {
  if (StartupState.fTerminating) return;
  // Runs the move once more so that the end point and the chosen line are those of the release.
  // The button is passed on as held, because Qt's buttons() no longer contains it at a release.
  Img_WaterfallMouseMove(button == Qt::LeftButton ? Qt::LeftButton : Qt::NoButton, x, y);
  SpecMain_SelectCursorSpectra(this);
  T_DisplayForm& d = MainObjects.Display;
  // Draws the clicked line's spectrum in the graph at once instead of waiting for the next regular
  // drawing; the hold time set below goes with it.
  DrawSpectrumGraph(&d, &d.Img_SpectrumPlot.Bitmap, Analysis_CursorSpectrum(0),
                    Analysis_CursorSpectrum(1), nullptr, nullptr);
  ShowDisplayImages();
  MainTimer.iGraphHold_ms = kGraphFreeze_ms;
  int part = 0, border = 0;
  dblClickedFreq = FreqScalePixelToAbsFrequency(Img_Waterfall->width(), Img_Waterfall->height(), x,
                                                y, &part, &border);
  const T_SPECTRUM* clicked = Analysis_CursorSpectrum(0);
  // Without a usable spectrum under the pointer the time is 0, which stands for unknown.
  dblClickedTime = SpectrumHeaderIsSound(clicked) ? clicked->dblUnixTime : 0;
  // Set outright to ten seconds, which the moves that follow cannot shorten because they take the
  // larger value.
  iPointerActivity_ms = 10000;
  const QPoint screen = Img_Waterfall->mapToGlobal(QPoint(x, y));
  SpecMain_UpdateReadoutCursor(this, screen.x(), screen.y());
  T_MarkerFrame& f = Frame();
  if (f.iVisible && f.iKind == 3) {
    // The end corner takes the frequency from the scale and the time of the clicked line, stored
    // just before, so the popup shows the same numbers. They must be in place before the frame is
    // normalised.
    f.dblEnd[1] = dblClickedFreq;
    f.dblEnd[0] = dblClickedTime;
    NormalizeMarkerFrame(&f);
    UpdateSpectrumMarkerFrame(0);
    OpenMarkerFramePopup();
    return;
  }
  f.iDragState = 0;
  if (button == Qt::LeftButton) SpecMain_ShowEventLogInfo(this, dblClickedTime, 2);
}

void TAudalyx::BuildGraphMouse() {
  auto* mouse = new TGraphMouse(this);
  // Without mouse tracking, Qt reports moves only while a button is held, and the label could not
  // follow the pointer.
  Img_SpectrumPlot->setMouseTracking(true);
  Img_SpectrumPlot->installEventFilter(mouse);
  Img_Waterfall->setMouseTracking(true);
  Img_Waterfall->installEventFilter(mouse);
  Shp_SpectrumMarkerRect->installEventFilter(mouse);
  Popup_MarkerFrame = new QMenu(this);
  Popup_MarkerFrame->setObjectName("Popup_MarkerFrame");
  // The entry only displays text, so its action is empty. "Marked:" is replaced each time the menu
  // is about to open.
  PM_MarkerFrameInfo = AddMenuItem(Popup_MarkerFrame, "PM_MarkerFrameInfo", "Marked:", [] {});
  connect(Popup_MarkerFrame, &QMenu::aboutToShow, this, [this] { Popup_MarkerFramePopup(); });
}
