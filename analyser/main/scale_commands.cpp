// The frequency-scale popup's commands at the clicked frequency (VFO, filter centres, markers,
// zoom), the zoom items of the spectrum-graph popup and the range buttons of the "Freq" tab.
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <string>

#include "analyser/configdialog/config_dialog.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_peers.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/main/display_zoom.h"
#include "analyser/main/freq_markers.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/scale_mouse.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

constexpr int kNoRedraw = 0x4000;    // DrawingOptions: no waterfall rebuild
constexpr int kRangeButtonsRow = 3;  // below the VFO, fc and span fields
constexpr int kCaptionRoom = 12;     // pixels of a small button beside its caption

int Selected() { return MainObjects.Display.iSelectedChannel; }

// Filter 0 or 1 switched on and its passband centred at the clicked frequency.
void CentreFilter(int filter, double clicked) {
  UConfig.SoundThread.StartDigitalFilter |= 1 << filter;
  FilterCtrl_DragPassband(filter, 3, clicked - CLI_GetVfoFrequency(0, 0));
  MainObjects.Display.fScaleOutdated = true;
}

// The marker's row in the open configuration dialog's marker grid (row 0 holds the titles).
void SelectMarkerRow(int marker) {
  TConfigDlg* dialog = ConfigDlg();
  if (dialog == nullptr || !dialog->isVisible()) return;
  auto* grid = dialog->findChild<QTableWidget*>("Sg_Markers");
  if (grid != nullptr && marker + 1 < grid->rowCount())
    grid->setCurrentCell(marker + 1, std::max(grid->currentColumn(), 0));
}

}  // namespace

// Needs the popups and the "Freq" tab to exist already. The object names given here are also
// lookup keys: the handler for opening the menu finds two of its items by them, so a renamed item
// must be renamed there too.
void TAudalyx::AddScaleCommands() {
  QMenu* m = Popup_FreqScale;
  AddMenuItem(m, "PM_FScale_SetVFO", "Set VFO here", [this] { PM_FScale_SetVFOClick(); });
  AddMenuItem(m, "PM_FScale_SetFilter1Center", "Set filter 1",
              [this] { PM_FScale_SetFilter1CenterClick(); });
  AddMenuItem(m, "PM_FScale_SetFilter2Center", "Set filter 2",
              [this] { PM_FScale_SetFilter2CenterClick(); });
  AddMenuItem(m, "Pop_SetMarker1", "Set Marker 1", [this] { Pop_SetMarker1Click(); });
  AddMenuItem(m, "Pop_SetMarker2", "Set Marker 2", [this] { Pop_SetMarker2Click(); });
  AddMenuItem(m, "Pop_SetMarker3", "Set Marker 3", [this] { Pop_SetMarker3Click(); });
  m->addSeparator();
  AddMenuItem(m, "Pop_ZoomIn", "Zoom in on XXX Hz", [this] { Pop_ZoomInClick(); });
  AddMenuItem(m, "Pop_FScale_ZoomOutHalf", "Zoom out by 50 %",
              [this] { Pop_FScale_ZoomOutHalfClick(); });
  AddMenuItem(m, "Pop_FScaleZoomOutComplete", "Zoom out completely",
              [this] { Pop_FScaleZoomOutCompleteClick(); });
  AddMenuItem(m, "Pop_Center1PixPerBin", "Center on xxx Hz with 1 pixel / bin",
              [this] { Pop_Center1PixPerBinClick(); });
  m->addSeparator();
  AddMenuItem(m, "Pop_SplitFreqScale", "Split frequency scale", [this] {
    Pop_SplitFreqScaleClick();
  })->setCheckable(true);
  AddMenuItem(m, "PM_FscaleShowRadioStations", "show &Radio Station List (frequencies)", [this] {
    PM_FscaleShowRadioStationsClick();
  })->setCheckable(true);
  AddMenuItem(m, "MI_Fscale_FreqMarkers", "Programmable Frequency Markers ...",
              [this] { MI_Fscale_FreqMarkersClick(); });
  AddMenuItem(m, "PM_Fscale_More", "more ...", [this] { PM_Fscale_MoreClick(); });
  // The check marks are set from the settings each time the menu opens. Qt toggles a checkable
  // item on a click by itself, while the click handlers change the setting without looking at the
  // mark; reading the setting again keeps the two in step.
  connect(m, &QMenu::aboutToShow, this, [this] {
    findChild<QAction*>("Pop_SplitFreqScale")->setChecked(UConfig.Display[0].SplitFreqScale != 0);
    findChild<QAction*>("PM_FscaleShowRadioStations")
        ->setChecked((UConfig.Display[0].FreqScaleOptions & 0x20) != 0);
  });

  AddMenuItem(PopupSpectrum, "MI_SPC_ZoomIn", "Zoom in", [this] { MI_SPC_ZoomInClick(); });
  AddMenuItem(PopupSpectrum, "MI_SPC_ZoomOut", "Zoom out", [this] { MI_SPC_ZoomOutClick(); });

  // The range buttons of the "Freq" tab, in a row below its frequency fields.
  auto* grid = qobject_cast<QGridLayout*>(TS_Freq->layout());
  if (grid == nullptr) grid = new QGridLayout(TS_Freq);
  auto* row = new QHBoxLayout;
  // A column span of -1 lets the row of buttons reach to the right edge of the grid, however many
  // columns the fields above use.
  grid->addLayout(row, kRangeButtonsRow, 0, 1, -1);
  const struct {
    const char *name, *caption;
    void (TAudalyx::*handler)();
  } buttons[] = {{"Btn_ScrollLeft", "<", &TAudalyx::Btn_ScrollLeftClick},
                 {"Btn_ScrollRight", ">", &TAudalyx::Btn_ScrollRightClick},
                 {"Btn_ZoomInFreq", "+", &TAudalyx::Btn_ZoomInFreqClick},
                 {"Btn_ZoomOutFreq", "-", &TAudalyx::Btn_ZoomOutFreqClick},
                 {"Btn_MoveUp", "^", &TAudalyx::Btn_MoveUpClick},
                 {"Btn_MoveDown", "v", &TAudalyx::Btn_MoveDownClick}};
  // Each button takes its caption, its object name and its handler from one table row, so another
  // button needs just another row.
  for (const auto& b : buttons) {
    auto* button = new QPushButton(b.caption, TS_Freq);
    button->setObjectName(b.name);
    // Six in a row of the narrow panel: as wide as the caption needs, not a standard button.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(b.caption) + kCaptionRoom);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, b.handler);
  }
  // The empty row below the buttons takes up the spare height, which keeps the fields and buttons
  // together at the top.
  grid->setRowStretch(kRangeButtonsRow + 1, 1);
}

// The captions count markers from 1, the marker table from 0. The clicked frequency is passed as
// one that includes the VFO, and SpecMain_SetFreqMarker converts it for a marker that is kept
// without it.
void TAudalyx::Pop_SetMarker1Click() {
  SpecMain_SetFreqMarker(0, dblClickedFreq, FREQ_MARKER_WITH_VFO);
}
void TAudalyx::Pop_SetMarker2Click() {
  SpecMain_SetFreqMarker(1, dblClickedFreq, FREQ_MARKER_WITH_VFO);
}
void TAudalyx::Pop_SetMarker3Click() {
  SpecMain_SetFreqMarker(2, dblClickedFreq, FREQ_MARKER_WITH_VFO);
}
// Called for each release of the mouse on a marker; without a marker being dragged it changes
// nothing.
void TAudalyx::Img_FreqMarkerMouseUp() { SpecMain_EndFreqMarkerDrag(); }

// The order matters: the page is shown first because the row can be selected only in a visible
// dialog. A sender that is no marker image gives a negative number and opens nothing.
void TAudalyx::Img_FreqMarkerDblClick(QObject* sender) {
  if (StartupState.fTerminating) return;
  const int marker = SpecMain_FindFreqMarkerImage(this, sender);
  if (marker < 0) return;
  ShowConfigPage(0, Selected(), "Ts_Markers", nullptr, "Sg_Markers");
  SelectMarkerRow(marker);
  if (SPECMAIN_Peers.ConfigDialogShowMarker) SPECMAIN_Peers.ConfigDialogShowMarker(marker);
}

void TAudalyx::MI_Fscale_FreqMarkersClick() {
  ShowConfigPage(0, 0, "Ts_Markers", nullptr, nullptr);
}
void TAudalyx::PM_Fscale_MoreClick() {
  ShowConfigPage(0, Selected(), "TS_Spectrum2", nullptr, nullptr);
}

// Sets the VFO to the clicked frequency without adding an offset, then updates what depends on it:
// the input field, the radio, the web display and the scale. The field and the web display are
// reached through pointers that may be unset.
void TAudalyx::PM_FScale_SetVFOClick() {
  T_DisplayForm& d = MainObjects.Display;
  UConfig.Sdr.NcoFreqHz = dblClickedFreq;
  if (d.Ed_VFO != nullptr && d.SetNumericEditText) {
    // The blank groups the digits: 7100000 Hz without decimals is shown as "7 100 000".
    d.SetNumericEditText(d.Ed_VFO, dblClickedFreq, 0, UConfig.FreqInputFieldsNumDecimalPlaces, ' ');
  }
  // Bit 0x20 couples the VFO and the radio; without it the radio stays on its frequency.
  if (UConfig.Sdr.Options & 0x20) SerialPorts_SetRigFrequency(dblClickedFreq);
  if (SPECDISP_Peers.UpdateWebDisplayParams) SPECDISP_Peers.UpdateWebDisplayParams(1);
  d.fScaleOutdated = true;
}

void TAudalyx::PM_FScale_SetFilter1CenterClick() { CentreFilter(0, dblClickedFreq); }
void TAudalyx::PM_FScale_SetFilter2CenterClick() { CentreFilter(1, dblClickedFreq); }

void TAudalyx::Pop_SplitFreqScaleClick() {
  // A reference, so the assignment changes the setting itself. Each non-zero value counts as split
  // and goes to 0, so 7 becomes 0 and the next click gives 1.
  int& split = UConfig.Display[0].SplitFreqScale;
  split = split == 0 ? 1 : 0;
  // The bit is added to those already set, so other layout changes still waiting are kept.
  fLayoutChanged |= 0x1;
  if (!(UConfig.Display[0].DrawingOptions & kNoRedraw)) RequestDisplayRedraw(0);
}

void TAudalyx::PM_FscaleShowRadioStationsClick() {
  // Flips the station list's bit alone. Both the graph and the scale are marked, so that each is
  // drawn again with the new option.
  UConfig.Display[0].FreqScaleOptions ^= 0x20;
  MainObjects.Display.fGraphOutdated = true;
  MainObjects.Display.fScaleOutdated = true;
}

// The range becomes narrower around the click: 0 to 5000 Hz with a click at 1000 Hz gives 750 to
// 1250 Hz.
void TAudalyx::Pop_ZoomInClick() {
  SpecMain_ZoomInOnClicked(&MainObjects.Display, Selected(), dblClickedFreq);
}
void TAudalyx::MI_SPC_ZoomInClick() {
  SpecMain_ZoomInAt(&MainObjects.Display, Selected(), dblClickedFreq);
}
// The third argument tells the two items of the scale popup apart: 0 zooms out by a step, 1
// completely. Both leave the amplitude range as it is.
void TAudalyx::Pop_FScale_ZoomOutHalfClick() {
  SpecMain_ZoomOut(&MainObjects.Display, ZOOM_OUT_FREQ_ONLY, 0, Selected());
}
void TAudalyx::Pop_FScaleZoomOutCompleteClick() {
  SpecMain_ZoomOut(&MainObjects.Display, ZOOM_OUT_FREQ_ONLY, 1, Selected());
}
// Unlike the scale popup's items, this one widens the amplitude range too: 1000 Hz become 2000 Hz
// and 20 dB become 100 dB.
void TAudalyx::MI_SPC_ZoomOutClick() {
  SpecMain_ZoomOut(&MainObjects.Display, ZOOM_OUT_FREQ_AND_AMPL, 0, Selected());
}
void TAudalyx::Pop_Center1PixPerBinClick() {
  SpecMain_CenterOnePixelPerBin(&MainObjects.Display, Selected(), dblClickedFreq);
}
// The sign gives the direction; -1 moves the range to lower frequencies, for example from 500 to
// 1500 Hz down to 0 to 1000 Hz.
void TAudalyx::Btn_ScrollLeftClick() {
  SpecMain_ScrollFreqRange(&MainObjects.Display, Selected(), -1);
}
void TAudalyx::Btn_ScrollRightClick() {
  SpecMain_ScrollFreqRange(&MainObjects.Display, Selected(), 1);
}
void TAudalyx::Btn_ZoomInFreqClick() {
  SpecMain_StepFreqSpan(&MainObjects.Display, Selected(), true);
}
// These two buttons need no clicked frequency: 750 to 1250 Hz widens about its own centre to 500
// to 1500 Hz.
void TAudalyx::Btn_ZoomOutFreqClick() {
  SpecMain_StepFreqSpan(&MainObjects.Display, Selected(), false);
}
// Up raises the limits of the range and keeps its size: -60 to -40 dB becomes -55 to -35 dB.
void TAudalyx::Btn_MoveUpClick() { SpecMain_MoveAmplitudeRange(Selected(), true); }
void TAudalyx::Btn_MoveDownClick() { SpecMain_MoveAmplitudeRange(Selected(), false); }
void TAudalyx::MI_VFO_OnePixelPerBinClick() {
  SpecMain_ToggleOnePixelPerBin(&MainObjects.Display, Selected());
}
