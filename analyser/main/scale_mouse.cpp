// The frequency scale's mouse handlers, the filter menu they open and the dragging of the
// programmable frequency markers.
#include "analyser/main/scale_mouse.h"

#include <QAction>
#include <QGroupBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "analyser/common/format_float.h"
#include "analyser/common/hit_list.h"
#include "analyser/common/units.h"
#include "analyser/common/window_text.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_marker_images.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/display/mark_texts.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/main/freq_marker_widgets.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/pointer_text.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

// Turns presses, moves and releases on the frequency scale into scrolling, resizing, border moves,
// filter passband changes and popups. An event filter on the scale's label passes the events to
// three handlers that share ScaleMouse: the press notes what was grabbed and the values it started
// from, moves work out new settings from those, and the release drops the grab and may open a
// menu. A move finds its target by a fixed order of tests, so reordering them changes what wins.
// The marker handlers keep their drag in iDraggedMarker instead. Drawing is mostly requested
// through flags and not done at once.
T_ScaleMouseState ScaleMouse;

namespace {

constexpr int kResizeByDragging = 0x100;  // FreqScaleOptions
constexpr int kNoWaterfallRebuild = 0x4000;
constexpr int kMinScrollPart = 20;    // parts of this many pixels or fewer do not scroll
// The test is greater than: 15 pixels leave the graph's size alone, 16 start the resize.
constexpr int kResizeThreshold = 15;  // pixels across the scale before a drag resizes
constexpr int kDoubleClick_ms = 500;

T_ScaleMouseState& S() { return ScaleMouse; }
T_SpectrumDisplayConfig& MainDisplay() { return UConfig.Display[0]; }
T_DisplayForm& Form() { return MainObjects.Display; }

// Null where no entry of that list lies under the point, which callers take as "try the next
// target".
T_HitListEntry* Hit(int list, QPoint p) {
  return HitList_Find(&SpecDispState.HitLists[list], p.x(), p.y());
}

// Hands the channel its own present range, so choosing a channel leaves its limits as they were. A
// number outside the channels, or the channel already selected, does nothing.
void SelectChannel(int channel) {
  if (channel < 0 || channel >= CFG_DISPLAY_PARTS || channel == Form().iSelectedChannel) return;
  const T_SpectrumChannelDisplay& c = MainDisplay().Channels[channel];
  SetDisplayFreqRange(&Form(), channel, c.FreqMin, c.FreqMax, 0, 0);
}

// Writes the part under the point to part, which must not be null in the callers' use: a press
// needs it to select the channel. The border number is dropped.
double AbsFrequencyAt(TAudalyx* form, QPoint p, int* part) {
  int border = 0;
  return FreqScalePixelToAbsFrequency(form->Img_FreqScale1->width(), form->Img_FreqScale1->height(),
                                      p.x(), p.y(), part, &border);
}

// Sets a flag and draws nothing, so a burst of mouse moves costs no redraw here.
void ScaleRepaint() { Form().fScaleOutdated = true; }

// The option bit suppresses the redraw request; the new setting is kept and the scale's own
// repaint flag is not affected.
void RequestRebuild() {
  if (!(MainDisplay().DrawingOptions & kNoWaterfallRebuild)) RequestDisplayRedraw(0);
}

// The text is placed in the coordinates of the label's parent, hence the label's position is
// added. The extra pixels shift it right and down, clear of the pointer.
void Label(TAudalyx* form, QPoint scale, const char* text, int extra = 0) {
  const QPoint p = form->Img_FreqScale1->pos() + scale + QPoint(extra, extra);
  SpecMain_ShowPointerInfoText(form, p.x(), p.y(), text);
}

// The part a split border belongs to: its value is moved when the border is dragged.
int BorderTarget(int border) {
  auto shown = [](int k) { return IsDisplayPartEnabled(0, k); };
  if (border == 0) return shown(1) ? 0 : shown(4) ? 4 : shown(5) ? 5 : -1;
  if (border == 1) return shown(4) ? 4 : 5;
  if (border == 4 || border == 5) return 5;
  return -1;
}

// Turns the pointer's position into a whole percentage and stores it, held to 10..90 so that
// neither side can be dragged away.
void MoveBorder(TAudalyx* form, QPoint p) {
  T_SpectrumDisplayConfig& d = MainDisplay();
  const bool rotated = d.SpectrumOrient != 0;
  const int a = d.AmplitudeBar ? d.AmplitudeBarSize : 0;
  const int s = rotated ? form->Img_FreqScale1->height() : form->Img_FreqScale1->width();
  const int pos = rotated ? p.y() : p.x();
  const int p0 = rotated ? a + 4 : 0;
  const int w = s - a;
  // The correlogram's share comes off first, because the split percentages refer to what is left.
  // With w = 1000 and a correlogram of 20 percent, w2 is 800.
  int w2 = w;
  if (IsDisplayPartEnabled(0, 4)) w2 -= w * d.CorrelogramWidthPercent / 100;
  const int e = rotated ? s - 1 : s - a - 5;
  const int target = BorderTarget(S().grabbedBorder);
  bool changed = false;
  // With w2 = 800 and p0 = 0, a pointer at 400 gives 50 percent, and one at 20 gives 2, raised to
  // 10. The width test also keeps the division away from zero.
  if (target >= 0 && target <= 3 && w2 > 10) {
    const int v = std::clamp((pos - p0) * 100 / w2, 10, 90);
    changed = v != d.SplitFreqPercent[target];
    d.SplitFreqPercent[target] = v;
  } else if (target == 4 && w > 10) {
    const int v = std::clamp((e - pos) * 100 / w, 10, 90);
    changed = v != d.CorrelogramWidthPercent;
    d.CorrelogramWidthPercent = v;
  }
  // Several neighbouring pixels give the same percentage, so many moves end here without a redraw.
  if (!changed) return;
  ScaleRepaint();
  RequestRebuild();
}

// Takes the distance from the press, not from the last move, and adds it to the size noted at the
// press, so steps don't add up.
void Resize(TAudalyx* form, int d) {
  T_SpectrumDisplayConfig& c = MainDisplay();
  form->Img_FreqScale1->setCursor(c.SpectrumOrient ? Qt::SplitHCursor : Qt::SplitVCursor);
  // Leaves 20 pixels at either end of the panel. The inner max keeps the upper limit from falling
  // below the lower one in a panel under 40 pixels high, which std::clamp does not allow.
  const int n =
      std::clamp(S().pressGraphArea + d, 20, std::max(20, form->Grp_Spectra->height() - 20));
  if (n == c.SpecGraphArea) return;
  c.SpecGraphArea = n;
  form->fLayoutChanged |= 0x1;
  // The images get their new sizes before they are shown, and the flags then ask for their
  // contents to be drawn to fit.
  ArrangeDisplayImages(&Form(), ARRANGE_RESIZE);
  form->ShowDisplayImages();
  Form().fGraphOutdated = true;
  ScaleRepaint();
  RequestRebuild();
}

// The pointer inside part i with a scroll drag: scroll along, resize across.
void ScrollPart(TAudalyx* form, int i, int length, QPoint p, QPoint panel) {
  T_ScaleMouseState& s = S();
  const T_SpectrumDisplayConfig& c = MainDisplay();
  // The range noted at the press is the base for the whole drag. Using the current range would
  // apply the distance again with every move.
  const double span = s.pressFreqMax - s.pressFreqMin;
  double df;
  int d;
  if (!c.SpectrumOrient) {
    if (p.x() != s.pressScale.x()) s.dragged = true;
    // The range shifts so that the grabbed frequency stays under the pointer. With 1000..5000 Hz
    // over 1000 pixels, 37 pixels to the right give df = 148 and the range 852..4852.
    df = (p.x() - s.pressScale.x()) * span / length;
    d = panel.y() - s.pressPanel.y();
  } else {
    if (p.y() != s.pressScale.y()) s.dragged = true;
    // Turned upright, the sign is reversed: moving up, towards smaller y, gives a positive df.
    df = (s.pressScale.y() - p.y()) * span / length;
    // Measured in the panel, because the scale image itself moves while the graph is resized; its
    // own coordinates would shift under the pointer.
    d = panel.x() - s.pressPanel.x();
    if (c.SpectrumStyleNPos == 2) d = -d;  // both, the plot on the right
  }
  // Once set, this stays until the release, so a drag can come back within 15 pixels of the press
  // and still set the size.
  if (std::abs(d) > kResizeThreshold && (c.FreqScaleOptions & kResizeByDragging)) s.resizing = true;
  if (s.resizing && (c.SpectrumStyleNPos == 1 || c.SpectrumStyleNPos == 2)) Resize(form, d);
  // A mirrored scale runs the other way, so the same 37 pixels raise the range to 1148..5148.
  if (c.SpectrumMirror) df = -df;
  if (df != 0) SetDisplayFreqRange(&Form(), i, s.pressFreqMin - df, s.pressFreqMax - df, 0, 0);
}

void ShowPointedFrequency(TAudalyx* form, int part, QPoint p) {
  int k = 0;
  const double f = AbsFrequencyAt(form, p, &k);
  const std::string text = FormatWithUnit(8, GetFreqAxisUnitCode(0, part), f);
  Label(form, p, text.c_str());
  form->Mem_Cursor->setPlainText(AnalyserTextToQString(text.c_str()));
  if (form->fCursorTextInCaption) form->SetCaptionText(text.c_str());
}

// Fills the menu from the filter's present state each time and then shows it. A filter without a
// passband opens no menu and leaves menuFilter as it was.
void OpenFilterMenu(TAudalyx* form, int filter) {
  double lo = 0, hi = 0, zero = 0;
  if (!FilterCtrl_GetPassband(filter, &lo, &hi, &zero)) return;
  T_ScaleMouseState& s = S();
  s.menuFilter = filter;
  // The passband is kept relative to the VFO; adding it shows the frequencies as they read on the
  // scale. Img_FreqScale1MouseMove subtracts it for the way back.
  const double vfo = CLI_GetVfoFrequency(0, 0);
  auto item = [form](const char* name) {
    return form->Popup_FilterCtrl->findChild<QAction*>(name);
  };
  item("PM_FilterF1")->setText("f1=" + FormatFloat("#0.0 Hz", lo + vfo));
  item("PM_FilterF2")->setText("f2=" + FormatFloat("#0.0 Hz", hi + vfo));
  item("PM_FilterF3")->setText("fz=" + FormatFloat("#0.0 Hz", zero + vfo));
  // A set bit means the filter runs, so the check mark is its opposite. For filter 1 the mask is
  // 2.
  item("PM_FilterMuted")->setChecked(!(UConfig.SoundThread.StartDigitalFilter & (1 << filter)));
  QString type;
  switch (FftFilterCurves[filter].FilterType) {
    case 1:
      type = "LOWPASS";
      break;
    case 2:
      type = "HIGHPASS";
      break;
    case 3:
      type = "BANDPASS, bw=" + FormatFloat("#0 Hz", hi - lo);
      break;
    case 4:
      type = "BANDGAP";
      break;
    default:
      type = "custom";
      break;
  }
  item("PM_FilterControl")->setText(QString("Filter #%1 : ").arg(filter + 1) + type);
  form->Popup_FilterCtrl->popup(QCursor::pos());
  // popup() returns at once and Img_FreqScale1MouseUp carries on; without this it would open the
  // scale's popup on top of this menu.
  s.popupPending = false;
}

void Preset(double lo, double hi, bool lowerSideband) {
  FilterCtrl_SetPassbandPreset(S().menuFilter, lo, hi, lowerSideband);
  ScaleRepaint();
}

// Saves subclassing the label. The form is its parent and so deletes it.
class TScaleMouse : public QObject {
 public:
  explicit TScaleMouse(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Other events go on before the cast below, which is valid for mouse events alone.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
      return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);  // a mouse event by its type
    const QPoint p = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress)
      form_->Img_FreqScale1MouseDown(mouse->button(), p.x(), p.y());
    else if (type == QEvent::MouseMove)
      form_->Img_FreqScale1MouseMove(mouse->buttons(), p.x(), p.y());
    else
      form_->Img_FreqScale1MouseUp(mouse->button(), p.x(), p.y());
    // The base class answers false, so the label still gets the event after the handler has run.
    return QObject::eventFilter(watched, event);
  }

 private:
  TAudalyx* form_;
};

}  // namespace

void TAudalyx::Img_FreqScale1MouseDown(int button, int x, int y) {
  T_ScaleMouseState& s = S();
  const auto now = std::chrono::steady_clock::now();
  const bool soon = now - s.previousPress < std::chrono::milliseconds(kDoubleClick_ms);
  s.previousPress = now;
  const QPoint p(x, y);
  s.pressScale = p;
  s.pressPanel = Img_FreqScale1->pos() + p;
  s.popupPending = true;
  s.dragged = s.scrollDrag = false;
  int part = 0;
  AbsFrequencyAt(this, p, &part);
  // Has to come before the range is noted further down, so that the noted limits belong to the
  // part that was pressed. It applies to any button.
  SelectChannel(part);
  if (button != Qt::LeftButton) return;
  s.pressGraphArea = MainDisplay().SpecGraphArea;
  s.draggedEdge = -1;
  if (T_HitListEntry* edge = Hit(HITLIST_FILTER_EDGES, p)) {
    if (edge->id == s.previousEdge && soon && ShowWindowByNumber(WINDOW_FILTER_CONTROL, 3))
      FilterCtrl_SetDisplayedFilter((edge->id >> 8) & 1);
    s.draggedEdge = s.previousEdge = edge->id;
    // From the pointer to the mark's centre, so the edge does not jump to the pointer: a centre at
    // 103 pressed at 101 gives 2, and a pointer at 111 then means 113.
    s.grabOffset = QPoint(edge->x + edge->w / 2, edge->y + edge->h / 2) - p;
  }
  // The border was found by the last move, not by this press. Returning here leaves scrollDrag
  // off, so the drag moves the border alone.
  if (s.hoveredBorder >= 0) {
    s.grabbedBorder = s.hoveredBorder;
    return;
  }
  // A press on a filter edge comes here too, but the edge test in the move handler runs before the
  // scrolling.
  s.scrollDrag = true;
  Img_FreqScale1->setCursor(MainDisplay().SpectrumOrient ? Qt::SizeVerCursor : Qt::SizeHorCursor);
  const T_SpectrumChannelDisplay& c =
      MainDisplay().Channels[std::clamp(Form().iSelectedChannel, 0, 5)];
  s.pressFreqMin = c.FreqMin;
  s.pressFreqMax = c.FreqMax;
}

void TAudalyx::Img_FreqScale1MouseMove(int buttons, int x, int y) {
  (void)buttons;
  if (StartupState.fTerminating) return;
  T_ScaleMouseState& s = S();
  const QPoint p(x, y);
  cPointerArea = 'f';
  ptLastPointer = p;
  // Raises the remaining time to 2000 ms, but never shortens a longer one.
  iPointerActivity_ms = std::max(iPointerActivity_ms, 2000);
  if (T_HitListEntry* decoder = Hit(HITLIST_SCALE_DECODERS, p)) {
    Label(this, p, GetTerminalMarkerName(decoder->id));
    Img_FreqScale1->setCursor(Qt::ArrowCursor);
    return;
  }
  // Tested before the marks under the pointer, since a drag may run ahead of its own mark or cross
  // another one.
  if (s.draggedEdge >= 0) {
    int part = 0;
    const double f = AbsFrequencyAt(this, p + s.grabOffset, &part) - CLI_GetVfoFrequency(0, 0);
    // The id is filter x 256 + mark kind: 0x102 is kind 2 of filter 1. A drag that changes the
    // passband cancels the menu, so a left button release then opens none.
    if (FilterCtrl_DragPassband(s.draggedEdge >> 8, s.draggedEdge & 0xFF, f)) {
      s.popupPending = false;
      ScaleRepaint();
    }
    return;
  }
  T_HitListEntry* edge = Hit(HITLIST_FILTER_EDGES, p);
  if (edge) {
    Label(this, p, GetFilterMarkerText(edge->id), 8);
    // A repaint is needed just when another mark becomes hot, not for every move within the same
    // one.
    if (edge->id != SpecDispState.iHotFilterMark) ScaleRepaint();
    SpecDispState.iHotFilterMark = edge->id;
    Img_FreqScale1->setCursor(Qt::ArrowCursor);
    return;
  }
  // Placed ahead of the station test, so going straight from an edge to a station also takes the
  // highlight away.
  if (SpecDispState.iHotFilterMark >= 0) {
    SpecDispState.iHotFilterMark = -1;
    ScaleRepaint();
  }
  if (T_HitListEntry* station = Hit(HITLIST_SCALE_FREQ_LIST, p)) {
    Label(this, p, GetFreqListEntryText(station->id));
    Img_FreqScale1->setCursor(Qt::ArrowCursor);
    return;
  }
  if (s.grabbedBorder >= 0) {
    MoveBorder(this, p);
    return;
  }
  const bool rotated = MainDisplay().SpectrumOrient != 0;
  const int along = rotated ? y : x;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, Img_FreqScale1->width(), Img_FreqScale1->height(), -1, &layout);
  for (int i = 0; i < FREQSCALE_PARTS; ++i) {
    const int start = layout.PartStart[i], size = layout.PartSize[i];
    // A part without size is passed over together with its separator.
    if (size <= 0) continue;
    if (along >= start && along < start + size) {
      // A narrow part falls to the other branch even during a drag; dragged then stays false, and
      // the release counts as a click.
      if (s.scrollDrag && size > kMinScrollPart) {
        ScrollPart(this, i, size, p, Img_FreqScale1->pos() + p);
      } else {
        s.hoveredBorder = -1;
        Img_FreqScale1->setCursor(Qt::ArrowCursor);
        ShowPointedFrequency(this, i, p);
      }
      return;
    }
    const int separator = layout.SeparatorPos[i];
    // Borders are 4 pixels wide: one at 500 covers 500 to 503. They are not looked for while
    // scrolling, so a drag across one keeps its cursor and its purpose.
    if (!s.scrollDrag && separator >= 0 && along >= separator && along < separator + 4) {
      s.hoveredBorder = i;
      Img_FreqScale1->setCursor(rotated ? Qt::SplitVCursor : Qt::SplitHCursor);
      return;
    }
  }
}

void TAudalyx::Img_FreqScale1MouseUp(int button, int x, int y) {
  if (StartupState.fTerminating) return;
  T_ScaleMouseState& s = S();
  if (s.draggedEdge >= 0) {
    const int id = s.draggedEdge;
    s.draggedEdge = -1;
    // Ids below 512 belong to filters 0 and 1. A left click has popupPending still set; the right
    // button opens the menu even after a drag.
    if ((s.popupPending || button == Qt::RightButton) && id < 512) OpenFilterMenu(this, id >> 8);
  } else if (button == Qt::RightButton) {
    // A right press grabs nothing, as the press handler returns early, so the mark is looked up at
    // the release.
    if (T_HitListEntry* edge = Hit(HITLIST_FILTER_EDGES, QPoint(x, y)); edge && edge->id < 512)
      OpenFilterMenu(this, edge->id >> 8);
  }
  s.resizing = false;
  if (s.dragged) {
    Img_FreqScale1->setCursor(Qt::ArrowCursor);
  } else if (s.grabbedBorder >= 0) {
    s.grabbedBorder = -1;
  } else {
    int part = 0;
    dblClickedFreq = AbsFrequencyAt(this, QPoint(x, y), &part);
    SelectChannel(part);
    // An edge drag or an opened filter menu also gets here, but with popupPending already cleared.
    if (s.popupPending) Popup_FreqScale->popup(QCursor::pos());
  }
  s.dragged = s.scrollDrag = s.popupPending = false;
  s.grabbedBorder = s.draggedEdge = -1;
}

// Reads the numbers out of the widget's name: "Img_FreqMarker2_1" is marker 2 in image set 1, and
// 2 is returned. Both numbers must be in range, the second one merely as a check.
int SpecMain_FindFreqMarkerImage(TAudalyx* form, QObject* sender) {
  (void)form;
  if (sender == nullptr || !sender->inherits("QLabel")) return -1;
  int marker = -1, part = -1;
  const QByteArray name = sender->objectName().toLatin1();
  if (std::sscanf(name.constData(), "Img_FreqMarker%d_%d", &marker, &part) != 2) return -1;
  if (marker < 0 || marker >= CFG_FREQ_MARKERS || part < 0 || part >= DISPLAY_MARKER_PARTS)
    return -1;
  return marker;
}

void SpecMain_ShowFreqMarkerInfo(TAudalyx* form, int marker) {
  if (marker < 0 || marker >= CFG_FREQ_MARKERS) return;
  const std::string text =
      std::string("Marker \"") + UConfig.FreqMarkers[marker].Name + "\":\n" +
      FormatWithUnit(7, GetFreqAxisUnitCode(0, 0), FreqMarkerState[marker].CurrentPosition);
  form->Mem_Cursor->setPlainText(AnalyserTextToQString(text.c_str()));
}

void TAudalyx::Img_FreqMarkerMouseDown(QObject* sender, int button, QPoint screen) {
  T_ScaleMouseState& s = S();
  int& dragged = MainObjects.Display.iDraggedMarker;
  // While one marker is being dragged, further presses are ignored, so the drag keeps its marker.
  if (button != Qt::LeftButton || dragged >= 0) return;
  const int marker = SpecMain_FindFreqMarkerImage(this, sender);
  if (marker < 0) return;
  dragged = marker;
  s.markerStartFreq = FreqMarkerState[marker].CurrentPosition;
  s.markerPress = screen;
}

void TAudalyx::Img_FreqMarkerMouseMove(QObject* sender, QPoint screen) {
  if (StartupState.fTerminating) return;
  const int m = MainObjects.Display.iDraggedMarker;
  // With no drag this is a hover. An unknown sender gives -1, which the info function ignores.
  if (m < 0) {
    SpecMain_ShowFreqMarkerInfo(this, SpecMain_FindFreqMarkerImage(this, sender));
    return;
  }
  // The marker image moves during the drag, so the position comes from the screen and is mapped to
  // the scale, not taken from the image. The marker goes to the pointer itself, wherever in its
  // image it was pressed.
  const QPoint p = Img_FreqScale1->mapFromGlobal(screen);
  int part = 0, border = 0;
  double f = FreqScalePixelToFrequency(Img_FreqScale1->width(), Img_FreqScale1->height(), p.x(),
                                       p.y(), &part, &border);
  if (UConfig.FreqMarkers[m].FreqIncludesVFO) f += CLI_GetVfoFrequency(0, part);
  T_MarkerState& state = FreqMarkerState[m];
  // Without a change the marker's procedure is not run again.
  if (f == state.CurrentPosition) return;
  state.CurrentPosition = f;
  state.RequestedPosition = f;
  state.Busy = 1;
  state.Changed = 1;
  UpdateFreqMarkerImages(&Form(), 0);
  SpecMain_ShowFreqMarkerImages();
  // The procedure sees the frequency as x and the marker's number as y. The context is released
  // right after the call.
  T_CLI_Context* context = CLI_GetContext(11, UConfig.FreqMarkers[m].SetProc);
  CLI_ExecWithXYZ(context, f, m, 0);
  CLI_ReleaseContext(context);
  SpecMain_ShowFreqMarkerInfo(this, m);
  // The pointer is empty when nobody has registered for it.
  if (SPECMAIN_Peers.ConfigDialogShowMarker) SPECMAIN_Peers.ConfigDialogShowMarker(m);
}

void TAudalyx::BuildScaleMouse() {
  // Without tracking, moves would arrive just while a button is held, and hovering could find
  // neither borders nor edges.
  Img_FreqScale1->setMouseTracking(true);
  Img_FreqScale1->installEventFilter(new TScaleMouse(this));
  Popup_FilterCtrl = new QMenu(this);
  Popup_FilterCtrl->setObjectName("Popup_FilterCtrl");
  QMenu* m = Popup_FilterCtrl;
  // These first four entries are text to read and do nothing. OpenFilterMenu finds them by name
  // and uses the result unchecked, so a renamed entry must be renamed there too.
  AddMenuItem(m, "PM_FilterControl", "Filter #1", [] {});
  AddMenuItem(m, "PM_FilterF1", "f1=", [] {});
  AddMenuItem(m, "PM_FilterF2", "f2=", [] {});
  AddMenuItem(m, "PM_FilterF3", "fz=", [] {});
  m->addSeparator();
  QAction* muted = AddMenuItem(m, "PM_FilterMuted", "Mute output of this filter", [] {
    const int f = S().menuFilter;
    if (f < 0 || f > 1) return;
    // Flips the run bit; the check mark is set afresh from it when the menu next opens. The bypass
    // bit is cleared either way.
    UConfig.SoundThread.StartDigitalFilter ^= 1 << f;
    UConfig.SoundThread.DigitalFilterBypass &= ~(1 << f);
  });
  muted->setCheckable(true);
  AddMenuItem(m, "PM_Filter_USB", "USB (2700 Hz)", [] { Preset(300, 3000, false); });
  // Same limits as for USB; the flag alone tells them apart.
  AddMenuItem(m, "PM_Filter_LSB", "LSB (2700 Hz)", [] { Preset(300, 3000, true); });
  AddMenuItem(m, "PM_Filter_CW", "CW-wide (500 Hz)", [] { Preset(400, 900, false); });
  AddMenuItem(m, "PM_Filter_CW_narrow", "CW-narrow (100 Hz)", [] { Preset(600, 700, false); });
  AddMenuItem(m, "PM_Filter_CW_ExtraNarrow", "CW- extra narrow (30 Hz)",
              [] { Preset(635, 665, false); });
  AddMenuItem(m, "PM_FilterMore", "More .. (open filter control panel)", [] {
    const int f = S().menuFilter;
    if (f < 0 || f > 1) return;
    if (ShowWindowByNumber(WINDOW_FILTER_CONTROL, 3)) FilterCtrl_SetDisplayedFilter(f);
  });
}
