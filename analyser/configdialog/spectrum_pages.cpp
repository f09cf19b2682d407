// The pages "Spectrum (1)" to ".. (4)": how the shown analyser draws its spectrum graph and
// waterfall, its colours, fonts, the triggered spectrogram, the 3D spectrum and the correlogram.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "analyser/common/colour_names.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/font_panels.h"
#include "analyser/configdialog/number_fields.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/display/fft_timing.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

namespace {

// Builds the four spectrum pages, fills them from the display record of the target analyser and
// takes the edits back. The group functions create named widgets, and later code reaches them by
// those names. Bindings_Show and Bindings_Apply deal with whole groups of fields, while the
// functions here handle settings that need a unit, a rule between two fields or the colours and
// font of a panel. Applying is split into ApplySpectrumPages and ApplySpectrumPagesEnd, the second
// taking the scroll interval and the time grid. UpdateAutoScrollFields shows either the stored or
// the computed interval.
constexpr double kShortestScrollInterval = 0.0005;  // s
// Name of a Qt dynamic property in which an edit remembers the unit its number was shown in, so
// that a change of unit alone counts as an edit. The scroll interval stores a T_ScrollUnit (0 to
// 2), the time grid 0 for seconds or 1 for minutes.
constexpr const char* kUnitProperty = "shownUnit";

// ---- Page 1 ------------------------------------------------------------------------------------

QGroupBox* ArrangementGroup() {
  // The position of an item is the stored SpectrumStyleNPos. Item 4, the 3D spectrum, is compared
  // by number in ConnectArrangementMirror and ShowSpectrumPages, so the items can't be reordered
  // freely.
  return T_GroupRows("Grp_Arrangement", "Arrangement")
      .Row({NewCombo("Combo_SpectrumStyleAndPosition",
                     {"Waterfall only", "both / Plot  left", "both / Plot  right",
                      "Spectrum Graph only", "3D Spectrum"}),
            NewCheck("Chk_AmplBarVis", "+ amplitude bar")})
      .Row({NewCheck("Chk_RotateSpectra", "Vertical Frequency Axis"),
            NewButton("Btn_SpectrumChannels", "Channels / Connections (0) ...")})
      .Box();
}

// The "clr" button acts on the averages at once, while the fields around it belong to the page.
QGroupBox* GraphGroup() {
  return T_GroupRows("Grp_SpectrumGraph", "Spectrum graph")
      .Row({NewCheck("Chk_AmplGrid", "amplitude grid"),
            NewCheck("Chk_OnePixelPerBin", "1 pixel per bin")})
      .Row({NewCheck("Chk_GraphMinMax", "emphasize MIN+MAX values")})
      .Row({NewCheck("Chk_SpBargraph", "show spectrum as bargraph")})
      .Row({NewCheck("Chk_PeakHoldInGraph", "peak holding graph,"), NewLabel("hold time (s):"),
            NewEdit("Ed_SpPeakHoldTime", 4)})
      .Row({NewCheck("Chk_LongTermAvrg", "long-term average"),
            NewButton("Btn_ClearLongTermAvrg", "clr")})
      .Row({NewLabel("half life (min):"), NewEdit("Ed_LTAvrgHalfLife", 5)})
      .Row({NewCheck("Chk_LabelledDiagrams", "show labels like Ch1, Ch2, Correlation")})
      .Row({NewLabel("Graph height:"), NewEdit("Ed_SpecGraphArea", 5), NewLabel("pixels")})
      .Row({NewLabel("Spectrum maths:"),
            NewCombo("CB_SpectrumMaths", {"none", "CH1-CH2", "CH2-CH1"})})
      .Row({NewCheck("Chk_PeakDetCursor", "peak detecting cursor")})
      .Box();
}

// Chk_TrigSpect1 has a twin, Chk_TrigSpect2, on page 3. The handlers keep both boxes equal, so
// either can be read for the setting.
QGroupBox* WaterfallGroup() {
  return T_GroupRows("Grp_Waterfall", "Waterfall")
      .Row({NewCheck("Chk_OptWaterAverage", "average"),
            NewCheck("Chk_DoubleWidthLines", "double width lines")})
      .Row({NewCheck("Chk_NoWaterScroll", "non scrolling WF")})
      .Row({NewCheck("Chk_SpMultiStrip", "multi strip WF,"), NewEdit("Ed_WfStripPixels", 4),
            NewLabel("pix/strip")})
      .Row({NewCheck("Chk_StereoColorWaterfall", "\"stereo-color\" waterfall for dual input")})
      .Row({NewCheck("Chk_ClearNonBufferedWF", "clear non-buffered WF area")})
      .Row({NewCheck("Chk_DontRedrawWFAfterChangesInConfig",
                     "don't redraw WF after modifying settings")})
      .Row({NewCheck("Chk_FrequencyReassigned", "FREQUENCY-reassigned display")})
      .Row({NewCheck("Chk_TimeReassigned", "TIME-reassigned spectrogram display")})
      .Row({NewCheck("Chk_TrigSpect1", "triggered Spectrum"),
            NewButton("Btn_SpectrumTrigger", "more..")})
      .Box();
}

// The number in the edit means nothing without the radio button beside it. The overlap items stand
// for the codes 1 to 4 by position: 50 % is code 1 and 93.75 % code 4.
QGroupBox* ScrollGroup() {
  return T_GroupRows("Grp_WaterScroll", "Waterfall scroll interval")
      .Row({NewEdit("Ed_WaterfallScrollInterval", 6), NewRadio("Rbtn_WaterScroll_ms", "ms"),
            NewRadio("Rbtn_WaterScroll_sec", "sec"), NewRadio("Rbtn_WaterScroll_min", "min")})
      .Row({NewCheck("Chk_SmoothScroll", "smooth scrolling")})
      .Row({NewCheck("Chk_AutoScrollSpeed", "automatic:"),
            NewCombo("CB_WFScrollOverlap", {"50", "75", "87.5", "93.75"}), NewLabel("% overlap")})
      .Box();
}

QGroupBox* TimeGridGroup() {
  QWidget* unitRow =
      RowOf({NewRadio("Rbtn_WaterTGrid_sec", "sec"), NewRadio("Rbtn_WaterTGrid_min", "min")});
  return T_GroupRows("Grp_TimeGrid", "Waterfall time grid and labels")
      .Row({NewCheck("Chk_TimeGrid", "enabled"), NewCheck("Chk_TimeGridAuto", "automatic")})
      .Row({NewLabel("every"), NewEdit("Ed_TimeGridInterval", 5), unitRow})
      .Row({NewCombo("CB_TimeGridStyle", {"solid lines", "dotted lines", "small ticks"})})
      .Row({NewLabel("source:"), NewEdit("Ed_TimeGridSource", 10)})
      .Row({NewLabel("label:"), NewCombo("CB_TimeLabelType", {"no label", "seconds", "hour:minute",
                                                              "hour:min:sec", "user defined : "})})
      .Row({NewEdit("Ed_TimeLabelUsedDefd", 24)})  // "YYYY-MM-DD hh:mm:ss" whole
      .Box();
}

// ---- Page 2 ------------------------------------------------------------------------------------

QGroupBox* AmplitudeGroup() {
  return T_GroupRows("Grp_AmplRange", "Amplitude range")
      .Row({NewLabel("min"), NewEdit("Ed_AmplMin", 7), NewLabel("max"), NewEdit("Ed_AmplMax", 7),
            NewPanel("Pnl_AmplUnit1", "dB")})
      .Row({NewCheck("Chk_IndividualChannelSettings", "individual settings per channel")})
      .Row({NewLabel("Visual AGC:"),
            NewCombo("Cb_VisualAGCMode", {"off", "slow", "medium", "fast"}), NewLabel("ref:"),
            NewEdit("Ed_VisualAGCRef", 4), NewLabel("dB")})
      .Row({NewLabel("dB ref:"), NewEdit("Ed_dBOffsetExpr", 10), NewLabel("="),
            NewEdit("Ed_dBOffsetResult", 6), NewLabel("dB", "Lab_AmplUnit2")})
      .Box();
}

QGroupBox* FrequencyAxisGroup() {
  return T_GroupRows("Grp_FreqAxis", "Frequency axis")
      .Row({NewLabel("Grid:"), NewCheck("Chk_FreqGridGraph", "graph"),
            NewCheck("Chk_FreqGridWater", "waterfall"), NewCheck("Chk_FreqGridDotted", "dotted")})
      .Row({NewCheck("Chk_MirrorForLSB", "mirror (LSB)"),
            NewCheck("Chk_LogFreqScale", "logarithmic")})
      .Row({NewCheck("Chk_SplitFreqScale", "split for channels")})
      .Row({NewLabel("Style:"), NewCombo("CB_FreqScaleStyle", {"Classic", "Ruler"})})
      .Row({NewCheck("Chk_FScaleOtherSide", "place freq scale on \"other\" side")})
      .Row({NewCheck("Chk_ShowStationList", "show Radio Station List")})
      .Row({NewCheck("Chk_Fscale_SplitterForSpectrum", "resize by dragging f-scale")})
      .Row({NewLabel("Fixed size (0=auto)"), NewEdit("Ed_FScaleSize", 4)})
      .Row({NewLabel("Radio Freq Offset [Hz]"), NewEdit("Ed_RadioFreqOffset", 11)})
      .Box();
}

// Chk_AmplBarVis2 repeats the amplitude bar box of page 1, and a toggle of one is copied to the
// other.
QGroupBox* AmplitudeBarGroup() {
  return T_GroupRows("Grp_AmplBar", "Amplitude bar")
      .Row({NewCheck("Chk_AmplBarVis2", "visible"), NewCheck("Chk_AmplBarScale", "with scale")})
      .Row({NewLabel("width:"), NewEdit("Ed_AmplBarSize", 4), NewLabel("range:"),
            NewEdit("Ed_AmplBarRange", 5), NewLabel("%")})
      .Row({NewLabel("watch channels:"), NewEdit("Ed_AmplBarChnsFromWatchWindow", 8)})
      .Box();
}

QGroupBox* SpecialDisplayGroup() {
  return T_GroupRows("Grp_SpecialDisplays", "Special displays")
      .Row({NewCheck("Chk_ShowCorrelation", "show correlation"),
            NewLinkLabel("Lab_MoreCorrel", "... more")})
      .Row({NewCheck("Chk_RemoteSpectrum", "show REMOTE spectrum (via CI-V)")})
      .Box();
}

// These five edits take effect while typing, through TakeWidth, and don't wait for Apply.
// Ed_Ch5Width is the correlogram's width and not that of a fifth channel.
QGroupBox* WidthsGroup() {
  return T_GroupRows("Grp_DisplayWidths", "Display widths (%)")
      .Row({NewLabel("Ch1"), NewEdit("Ed_Ch1Width", 3), NewLabel("Ch2"), NewEdit("Ed_Ch2Width", 3),
            NewLabel("Ch3"), NewEdit("Ed_Ch3Width", 3), NewLabel("Ch4"), NewEdit("Ed_Ch4Width", 3)})
      .Row({NewLabel("Correlation"), NewEdit("Ed_Ch5Width", 3),
            NewButton("Btn_HelpOnSpectrumDisplayWidths", "Help")})
      .Box();
}

// ---- Page 3 ------------------------------------------------------------------------------------

QGroupBox* ColoursGroup() {
  // The colour panels both show and hold a setting until it is applied. Their names have to match
  // kColourPanels or kTwoColourPanels, since a panel missing there gets no colour dialog.
  T_GroupRows rows("Grp_DisplayColors", "Colours and pens");
  rows.Row({NewPanel("Pnl_SpectrumBackgndColor", "Background"),
            NewPanel("Pnl_SpectrumGridColor", "Grid")});
  rows.Row({NewPanel("Pnl_SpectrumPen1Color", "Pen 1"), NewPanel("Pnl_SpectrumPen2Color", "Pen 2"),
            NewPanel("Pnl_SpectrumPen3Color", "Pen 3"),
            NewPanel("Pnl_SpectrumPen4Color", "Pen 4")});
  rows.Row({NewPanel("Pnl_SpectrumPen5Color", "Pen 5"), NewPanel("Pnl_SpectrumPen6Color", "User1"),
            NewPanel("Pnl_SpectrumPen7Color", "User2"),
            NewPanel("Pnl_SpectrumPen8Color", "User3")});
  rows.Row({NewLabel("Pen width:"), NewEdit("Ed_PenWidth", 3)});
  rows.Row({NewPanel("Pnl_FreqScaleBgColor", "Freq scale bg"),
            NewPanel("Pnl_FreqScaleFgColor", "Freq scale fg")});
  rows.Row({NewPanel("Pnl_RadioStationColor", "Radio stations"),
            NewPanel("Pnl_AmplBarBkgnd", "Ampl. bar bg")});
  rows.Row({NewPanel("Pnl_WaterBackgndColor", "Waterfall background"),
            NewPanel("Pnl_WaterGridColor", "WF grid")});
  rows.Row({NewPanel("Pnl_WaterLabelTextColor", "WF label"),
            NewCheck("Chk_WaterLabelTransparent", "transparent")});
  rows.Row({NewPanel("Pnl_CursorTextColor", "Cursor text"),
            NewCheck("Chk_CursorTextTransparent", "transparent")});
  return rows.Box();
}

// The panels start without a caption, because SetFontPanel writes the font's name and size into
// them when the page is filled.
QGroupBox* FontsGroup() {
  return T_GroupRows("Grp_Fonts", "Fonts")
      .Row({NewLabel("Frequency scale:"), NewPanel("Pnl_ScaleFont", "")})
      .Row({NewLabel("Waterfall labels:"), NewPanel("Pnl_WaterFont", "")})
      .Row({NewLabel("Graph amplitude scale:"), NewPanel("Pnl_SpecGraphGrid", "")})
      .Row({NewCheck("Chk_SpectrumGridTransparent", "transparent grid labels")})
      .Box();
}

QGroupBox* TriggeredGroup() {
  return T_GroupRows("Grp_SpecTrig", "Triggered spectrogram")
      .Row({NewCheck("Chk_TrigSpect2", "triggered spectrum")})
      .Row({NewCombo("CB_SpecTrigCtrl", {"one LINE in spectrogram", "one SWEEP of spectrogram"})})
      .Row({NewLabel("Averages:"), NewEdit("Ed_SpecTrigAvrg", 4),
            NewButton("Btn_ResetTrigAverages", "Reset")})
      .Row({NewLabel("Trigger source: see"), NewLinkLabel("Lab_LinkToCircuit1", "circuit window")})
      .Box();
}

// ---- Page 4 ------------------------------------------------------------------------------------

QGroupBox* ThreeDGroup() {
  // Chk_Show3DSpectrum isn't a setting of its own: it shows whether item 4 of the arrangement box
  // on page 1 is selected.
  return T_GroupRows("Grp_3DSpectrum", "3D spectrum")
      .Row({NewCheck("Chk_Show3DSpectrum", "show 3D spectrum")})
      .Row({NewLabel("Time labels:"),
            NewCombo("CB_3DTimeLabels",
                     {"no label", "0.. N seconds (fixed)", "hour:minute", "hour:min:sec"})})
      .Row({NewCheck("Chk_3DAmplitudeGrid", "amplitude grid")})
      .Row({NewCheck("Chk_3DScrollLeft", "scroll left")})
      .Row({NewCheck("Chk_3DHideMainFreqScale", "hide main frequency scale")})
      .Row({NewLabel("Scale font:"), NewPanel("Pnl_3DScaleFont", "")})
      .Box();
}

QGroupBox* ProcessingGroup() {
  return T_GroupRows("Grp_FreeRunning", "Processing and cursor")
      .Row({NewLabel("Free-running speed:"), NewEdit("Ed_FreeRunningSpeed", 4), NewLabel("%")})
      .Row({NewLabel("Cursor expression:")})
      .StretchedRow({NewEdit("Ed_CursorExpression1", 0)})
      .Box();
}

QGroupBox* CorrelogramGroup() {
  return T_GroupRows("Grp_Correlogram", "Correlogram")
      .Row({NewCheck("Chk_CorrelLimitFreq", "limit frequency range")})
      .Row({NewLabel("from"), NewEdit("Ed_CorrelFmin", 7), NewLabel("to"),
            NewEdit("Ed_CorrelFmax", 7), NewLabel("Hz")})
      .Box();
}

// ---- Shared rules
// --------------------------------------------------------------------------------

T_SpectrumDisplayConfig& DisplayOf(const T_BindTarget& target) {
  // The record comes from the target and not from the global UConfig, so the caller decides which
  // records are shown or changed. Analyser is used as an index without a check and has to be
  // valid.
  return target.Records.User->Display[target.Analyser];
}

void ShowNumber(QLineEdit* field, double value, T_NumberShow show) {
  ShowFieldText(field, QString::fromStdString(FormatFieldNumber(value, show)));
}

// Equal colours, such as 0xFFFFFF for both, would hide the caption, so the panel then gets the
// contrast colour as its background. ApplySpectrumPages reads the panel, which means that the next
// apply stores this replacement too.
void ShowTwoColourPanel(TColorButton* panel, int32_t text, int32_t background) {
  const auto foreground = static_cast<uint32_t>(text);
  auto back = static_cast<uint32_t>(background);
  if (foreground == back) back = GetContrastColor(foreground);
  panel->SetForeColor(foreground);
  panel->SetBackColor(back);
}

void ShowFonts(TConfigDlg& dialog, const T_SpectrumDisplayConfig& d) {
  SetFontPanel(dialog.Control<TColorButton>("Pnl_ScaleFont"), d.ScaleFontName, d.ScaleFontSize, 0);
  auto* water = dialog.Control<TColorButton>("Pnl_WaterFont");
  SetFontPanel(water, d.WaterLabelFontName, d.WaterLabelFontSize, 0);
  // The font panel previews the labels in their stored colours; PickTwoColours keeps it in step
  // when either colour is picked on the label panel.
  water->SetForeColor(d.WaterLabelTextColor);
  water->SetBackColor(d.WaterLabelBkgndColor);
  auto* grid = dialog.Control<TColorButton>("Pnl_SpecGraphGrid");
  SetFontPanel(grid, d.SpectrumGridFontName, d.SpectrumGridFontSize, d.SpectrumGridFontStyle);
  // This panel is painted in the colours of the grid and the graph background, which is why
  // PickFont doesn't take its text colour as the start of the font dialog.
  grid->SetForeColor(d.SpectrumGridColor);
  grid->SetBackColor(d.SpectrumBgColor);
  // The final true selects the form "Liberation Sans, size=12"; PickFont passes false and gets
  // "Liberation Sans, 12 pt".
  SetFontPanel(dialog.Control<TColorButton>("Pnl_3DScaleFont"), d.TDFontName, d.TDFontSize, 0,
               true);
  // Bit 0x8 of the stored font style isn't about the font: it says that the grid labels are
  // transparent.
  dialog.Control<QAbstractButton>("Chk_SpectrumGridTransparent")
      ->setChecked(d.SpectrumGridFontStyle & 0x8);
}

// Reads the font back out of the panel, which is where PickFont left it. size is that of the whole
// buffer, and at most size - 1 characters are copied, so a long name is cut and the terminating
// zero still fits.
void ApplyFont(const TColorButton* panel, char* name, int size, int32_t* fontSize) {
  SafeStrNCopy(name, size, FontPanelName(panel).c_str(), size - 1);
  *fontSize = FontPanelSize(panel);
}

void ApplyFonts(TConfigDlg& dialog, T_SpectrumDisplayConfig& d) {
  ApplyFont(dialog.Control<TColorButton>("Pnl_ScaleFont"), d.ScaleFontName, sizeof d.ScaleFontName,
            &d.ScaleFontSize);
  ApplyFont(dialog.Control<TColorButton>("Pnl_WaterFont"), d.WaterLabelFontName,
            sizeof d.WaterLabelFontName, &d.WaterLabelFontSize);
  auto* grid = dialog.Control<TColorButton>("Pnl_SpecGraphGrid");
  ApplyFont(grid, d.SpectrumGridFontName, sizeof d.SpectrumGridFontName, &d.SpectrumGridFontSize);
  // The reverse of ShowFonts: the panel supplies the font's own style bits and the box adds 0x8,
  // so both have to be read to rebuild the one field.
  d.SpectrumGridFontStyle =
      FontPanelStyle(grid) |
      (dialog.Control<QAbstractButton>("Chk_SpectrumGridTransparent")->isChecked() ? 0x8 : 0);
  ApplyFont(dialog.Control<TColorButton>("Pnl_3DScaleFont"), d.TDFontName, sizeof d.TDFontName,
            &d.TDFontSize);
}

// ---- Scroll interval
// -------------------------------------------------------------------------------

enum class T_ScrollUnit { Milliseconds, Seconds, Minutes };

// Milliseconds is also the answer when none of the three buttons is checked.
T_ScrollUnit SelectedScrollUnit(TConfigDlg& dialog) {
  if (dialog.Control<QRadioButton>("Rbtn_WaterScroll_min")->isChecked())
    return T_ScrollUnit::Minutes;
  if (dialog.Control<QRadioButton>("Rbtn_WaterScroll_sec")->isChecked())
    return T_ScrollUnit::Seconds;
  return T_ScrollUnit::Milliseconds;
}

// The record keeps intervals in seconds. Dividing by this factor gives the number to show, and
// multiplying by it gives the number to store: 250 ms is 250 * 0.001 = 0.25 s.
double UnitSeconds(T_ScrollUnit unit) {
  switch (unit) {
    case T_ScrollUnit::Milliseconds:
      return 0.001;
    case T_ScrollUnit::Seconds:
      return 1.0;
    case T_ScrollUnit::Minutes:
      return 60.0;
  }
  // The switch covers all three units; this return only serves a value outside the enumeration.
  return 1.0;
}

// The unit follows from the size of the value: up to 30 s in milliseconds, above 30 s in seconds
// and above 300 s in minutes. So 0.25 s appears as 250 ms, 45 s as 45 sec and 600 s as 10 min.
void ShowWaterfallScrollInterval(TConfigDlg& dialog, double seconds) {
  T_ScrollUnit unit = T_ScrollUnit::Milliseconds;
  if (seconds > 300) {
    unit = T_ScrollUnit::Minutes;
  } else if (seconds > 30) {
    unit = T_ScrollUnit::Seconds;
  }
  const double shown = seconds / UnitSeconds(unit);
  dialog
      .Control<QRadioButton>(unit == T_ScrollUnit::Minutes   ? "Rbtn_WaterScroll_min"
                             : unit == T_ScrollUnit::Seconds ? "Rbtn_WaterScroll_sec"
                                                             : "Rbtn_WaterScroll_ms")
      ->setChecked(true);
  auto* edit = dialog.Control<QLineEdit>("Ed_WaterfallScrollInterval");
  // Above 30 the number is written without decimals, so the text can be coarser than the record:
  // 33.4 ms appears as 33.
  ShowFieldText(edit, QString::fromStdString(
                          shown > 30 ? FormatFieldNumber(shown, T_NumberShow::Integer)
                                     : FormatFieldNumber(shown, T_NumberShow::Pattern, 1, 0, 2)));
  edit->setProperty(kUnitProperty, static_cast<int>(unit));
}

// The overlap code of the combo: items 1..3 give 2..4, item 0 or none 1.
int ReadScrollOverlap(TConfigDlg& dialog) {
  const int item = dialog.Control<QComboBox>("CB_WFScrollOverlap")->currentIndex();
  return item >= 1 && item <= 3 ? item + 1 : 1;
}

// The record is changed only if the text was edited or another unit chosen. Otherwise an apply
// would store the rounded text, turning 33.4 ms into 33 ms with nobody having touched the field.
void ApplyScrollInterval(TConfigDlg& dialog, T_ApplyRun& run) {
  T_SpectrumDisplayConfig& d = DisplayOf(run.Target);
  auto* edit = dialog.Control<QLineEdit>("Ed_WaterfallScrollInterval");
  const T_ScrollUnit unit = SelectedScrollUnit(dialog);
  const bool sameUnit = edit->property(kUnitProperty).toInt() == static_cast<int>(unit);
  if (FieldWasEdited(edit) || !sameUnit) {
    // The stored interval expressed in the unit selected now: with 0.25 s stored and "ms" checked
    // this is 250. It goes to the expression reader and is the fallback for an emptied field.
    const double old = d.WaterScrollInterval / UnitSeconds(unit);
    const std::string text = ToAnsi(edit->text());
    const auto value = ReadFieldNumber(text, T_NumberRead::Expression, 8, old);
    // Blank text isn't an error: without a value, old times the unit gives back the stored
    // interval. Unreadable text leaves the record alone and adds a note with the reason.
    if (TrimBlanks(text).empty() || value) {
      d.WaterScrollInterval = (value ? *value : old) * UnitSeconds(unit);
    } else {
      run.Corrections.Note(edit, CannotReadReason(text));
    }
  }
  // The lower limit is checked even if the field was left alone, so a record that is already too
  // small is corrected too. An entry of 0.2 ms is 0.0002 s and becomes 0.0005 s, with a note.
  if (d.WaterScrollInterval < kShortestScrollInterval) {
    d.WaterScrollInterval = kShortestScrollInterval;
    run.Corrections.Note(edit, "Suspicious waterfall scroll interval");
  }
}

// Values above 300 s are shown in whole minutes: 400 s is 6.67 minutes and appears as 7 min.
// Exactly 300 s still appears in seconds.
void ShowTimeGridInterval(TConfigDlg& dialog, double seconds) {
  const bool minutes = seconds > 300;
  auto* edit = dialog.Control<QLineEdit>("Ed_TimeGridInterval");
  ShowFieldText(edit,
                QString::fromStdString(
                    minutes ? FormatFieldNumber(std::nearbyint(seconds / 60), T_NumberShow::Integer)
                            : FormatFieldNumber(seconds, T_NumberShow::Pattern, 1, 0, 1)));
  dialog.Control<QRadioButton>(minutes ? "Rbtn_WaterTGrid_min" : "Rbtn_WaterTGrid_sec")
      ->setChecked(true);
  edit->setProperty(kUnitProperty, minutes ? 1 : 0);
}

void ApplyTimeGridInterval(TConfigDlg& dialog, T_ApplyRun& run) {
  auto* edit = dialog.Control<QLineEdit>("Ed_TimeGridInterval");
  const bool minutes = dialog.Control<QRadioButton>("Rbtn_WaterTGrid_min")->isChecked();
  // Untouched text in an unchanged unit says nothing new. Without this return, 400 s shown as 7
  // min would be stored as 420 s.
  if (!FieldWasEdited(edit) && edit->property(kUnitProperty).toInt() == (minutes ? 1 : 0)) return;
  const std::string text = ToAnsi(edit->text());
  const auto value = ReadFieldNumber(text, T_NumberRead::Float, 0, 0);
  // Only text that has characters but no readable number is reported; a blank field goes on and
  // changes nothing.
  if (!value && !TrimBlanks(text).empty()) {
    run.Corrections.Note(edit, CannotReadReason(text));
    return;
  }
  // Zero and negative numbers are ignored without a note, and the stored interval stays. An entry
  // of 5 with "min" checked gives 5 * 60 = 300 s.
  if (value && *value > 0) DisplayOf(run.Target).TimeGridSeconds = *value * (minutes ? 60 : 1);
}

// ---- Amplitude range ---------------------------------------------------------------------------

void ShowAmplitudeRange(TConfigDlg& dialog, const T_BindTarget& target) {
  // Channel selects the part being edited, which is either a channel or, as CFG_CORRELOGRAM_PART,
  // the correlogram with a range of its own.
  const T_SpectrumChannelDisplay& record = DisplayOf(target).Channels[target.Channel];
  ShowNumber(dialog.Control<QLineEdit>("Ed_AmplMin"), record.AmplMin, T_NumberShow::General);
  ShowNumber(dialog.Control<QLineEdit>("Ed_AmplMax"), record.AmplMax, T_NumberShow::General);
}

// Both limits are read before either is stored, because they are valid only as a pair. A rejected
// pair leaves the records untouched.
void ApplyAmplitudeRange(TConfigDlg& dialog, T_ApplyRun& run) {
  T_SpectrumDisplayConfig& d = DisplayOf(run.Target);
  T_SpectrumChannelDisplay& shown = d.Channels[run.Target.Channel];
  auto* minEdit = dialog.Control<QLineEdit>("Ed_AmplMin");
  auto* maxEdit = dialog.Control<QLineEdit>("Ed_AmplMax");
  const double low = ApplyNumberField(minEdit, T_NumberRead::Expression, 8, shown.AmplMin,
                                      d.Channels[0].AmplMin, false, run.Corrections);
  const double high = ApplyNumberField(maxEdit, T_NumberRead::Expression, 8, shown.AmplMax,
                                       d.Channels[0].AmplMax, false, run.Corrections);
  // Equal limits are refused as well as swapped ones. In this negated form the test also catches a
  // NaN, for which every ordered comparison is false.
  if (!(high > low)) {
    // The displays divide by max - min: the stored range stays.
    SetFieldColour(minEdit, CFG_COLOUR_INVALID);
    SetFieldColour(maxEdit, CFG_COLOUR_INVALID);
    dialog.AddMessage("Error: illegal amplitude- (or magnitude-) range !");
    // The fault lies in the pair, so the note names no single field; both edits have been coloured
    // above.
    run.Corrections.Note(nullptr, "Bad amplidude or magnitude range for the spectrum display");
    return;
  }
  // Besides the individual settings, the correlogram keeps its range to itself: its limits must
  // not spread to the channels.
  const bool own = d.ChnIndividualContrast || run.Target.Channel == CFG_CORRELOGRAM_PART;
  for (int record : {0, 1}) {
    // With own set, both passes write the same values to the shown record. Otherwise the passes
    // fill channels 0 and 1, so the two share one range.
    T_SpectrumChannelDisplay& target = own ? shown : d.Channels[record];
    target.AmplMin = low;
    target.AmplMax = high;
  }
}

// ---- Remote spectrum, 3D box and the others
// --------------------------------------------------------

void ShowRemoteSpectrum(TConfigDlg& dialog, const T_UserConfig& user) {
  // The setting is stored in two places, and either one is enough to check the box.
  // ApplyRemoteSpectrum writes both, so they agree after an apply.
  dialog.Control<QAbstractButton>("Chk_RemoteSpectrum")
      ->setChecked((user.RigControlFlags & 0x2) || user.Display[0].Channels[0].SpectrumSource == 1);
}

// This goes to the first channel of analyser 0, whichever analyser the dialog shows. Switching the
// box off sets the source to 0.
void ApplyRemoteSpectrum(TConfigDlg& dialog, T_UserConfig& user) {
  const bool on = dialog.Control<QAbstractButton>("Chk_RemoteSpectrum")->isChecked();
  CFG_SetOrClearBits(on, user.RigControlFlags, 0x2);
  user.Display[0].Channels[0].SpectrumSource = on ? 1 : 0;
}

// Keeps the arrangement box of page 1 and the 3D box of page 4 in step. Each side raises
// UpdateCounter while it sets the other, so the echoing signal isn't handled as a new choice.
void ConnectArrangementMirror(TConfigDlg* dialog) {
  auto* combo = dialog->Control<QComboBox>("Combo_SpectrumStyleAndPosition");
  auto* box = dialog->Control<QAbstractButton>("Chk_Show3DSpectrum");
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [dialog, combo, box] {
    if (dialog->Muted()) return;
    dialog->State().UpdateCounter = 1;
    box->setChecked(combo->currentIndex() == 4);
    dialog->State().UpdateCounter = 0;
  });
  QObject::connect(box, &QAbstractButton::toggled, box, [dialog, combo, box](bool checked) {
    if (dialog->Muted()) return;
    dialog->State().UpdateCounter = 1;
    const int stored = UConfig.Display[dialog->State().ShownAnalyser].SpectrumStyleNPos;
    // Unchecking returns to the stored arrangement, so a stored 2 selects item 2. If the stored
    // one is itself 4, item 0 is taken, as the box and the arrangement would otherwise contradict
    // each other.
    combo->setCurrentIndex(checked ? 4 : (stored == 4 ? 0 : stored));
    dialog->State().UpdateCounter = 0;
  });
}

// Shows the effect of the automatic box and the overlap before an apply: each change computes the
// displayed interval anew.
void ConnectAutoScroll(TConfigDlg* dialog) {
  auto refresh = [dialog] {
    // While the page is being filled these signals are skipped; ShowSpectrumPages calls
    // UpdateAutoScrollFields itself once the fields are set.
    if (!dialog->Muted()) dialog->UpdateAutoScrollFields();
  };
  QObject::connect(dialog->Control<QAbstractButton>("Chk_AutoScrollSpeed"),
                   &QAbstractButton::toggled, dialog, refresh);
  QObject::connect(dialog->Control<QComboBox>("CB_WFScrollOverlap"),
                   &QComboBox::currentIndexChanged, dialog, refresh);
  QObject::connect(dialog->Control<QLineEdit>("Ed_dBOffsetExpr"), &QLineEdit::textChanged, dialog,
                   [dialog] {
                     if (!dialog->Muted()) dialog->ShowDbOffsetResult();
                   });
}

}  // namespace

// The inner lists are the page's two columns, each filled from top to bottom.
QWidget* BuildSpectrum1Page(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_Spectrum1", &dialog);
  SetPageColumns(page, {{ArrangementGroup(), GraphGroup(), ScrollGroup()},
                        {WaterfallGroup(), TimeGridGroup(),
                         RowOf({NewLinkLabel("Lab_MoreSpDisp", "more display settings"),
                                NewLinkLabel("Label130", ">>")})}});
  return page;
}

QWidget* BuildSpectrum2Page(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_Spectrum2", &dialog);
  SetPageColumns(page, {{AmplitudeGroup(), AmplitudeBarGroup(), SpecialDisplayGroup()},
                        {FrequencyAxisGroup(), WidthsGroup(),
                         RowOf({NewLinkLabel("Lab_Link2Spec1", "<< Spectrum (1)"),
                                NewLinkLabel("Lab_Link2Spec3", "colours, fonts: (3) >>")})}});
  return page;
}

QWidget* BuildSpectrum3Page(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_Spectrum3", &dialog);
  SetPageColumns(page, {{ColoursGroup()},
                        {FontsGroup(), TriggeredGroup(),
                         RowOf({NewLinkLabel("Lab_LinkSpec3To2", "<< Spectrum (2)")})}});
  return page;
}

// Has to run after the builders of pages 1 and 2, because the connections made here look up the
// arrangement, scroll and dB reference controls of those pages.
QWidget* BuildSpectrum4Page(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_Spectrum4", &dialog);
  SetPageColumns(page, {{ThreeDGroup(), CorrelogramGroup()}, {ProcessingGroup()}});
  // The pages' own handlers, connected once all four pages exist.
  ConnectArrangementMirror(&dialog);
  ConnectAutoScroll(&dialog);
  return page;
}

// The bound fields are filled first and the special ones after them. UpdateAutoScrollFields comes
// last, since it reads the automatic box and the overlap from the page and needs the new record's
// values there.
void ShowSpectrumPages(TConfigDlg& dialog, const T_BindTarget& target) {
  Bindings_Show(dialog, T_BindGroup::Spectrum, target);
  Bindings_Show(dialog, T_BindGroup::SpectrumEnd, target);
  const T_SpectrumDisplayConfig& d = DisplayOf(target);
  ShowAmplitudeRange(dialog, target);
  ShowRemoteSpectrum(dialog, *target.Records.User);
  // The box knows only single and double lines: a stored width of 3 shows as checked, and the next
  // apply turns it into 2.
  dialog.Control<QAbstractButton>("Chk_DoubleWidthLines")->setChecked(d.WaterLineWidth > 1);
  dialog.Control<QAbstractButton>("Chk_Show3DSpectrum")->setChecked(d.SpectrumStyleNPos == 4);
  // The codes 1 to 4 select items 0 to 3. A code outside that range falls back to item 0, which
  // ReadScrollOverlap turns into code 1 at the next apply.
  dialog.Control<QComboBox>("CB_WFScrollOverlap")
      ->setCurrentIndex(
          d.AutoScrollOverlap >= 1 && d.AutoScrollOverlap <= 4 ? d.AutoScrollOverlap - 1 : 0);
  ShowTimeGridInterval(dialog, d.TimeGridSeconds);
  ShowNumber(dialog.Control<QLineEdit>("Ed_PenWidth"), d.SpectrumPenWidth, T_NumberShow::Integer);
  ShowTwoColourPanel(dialog.Control<TColorButton>("Pnl_WaterLabelTextColor"), d.WaterLabelTextColor,
                     d.WaterLabelBkgndColor);
  ShowTwoColourPanel(dialog.Control<TColorButton>("Pnl_CursorTextColor"), d.CursorTextColor,
                     d.CursorBkgndColor);
  ShowFonts(dialog, d);
  dialog.UpdateAutoScrollFields();
}

// The scroll interval, its overlap and the time grid aren't taken here but in
// ApplySpectrumPagesEnd. d refers to the record itself, so each assignment changes it directly,
// even if a later field is rejected.
void ApplySpectrumPages(TConfigDlg& dialog, T_ApplyRun& run) {
  Bindings_Apply(dialog, T_BindGroup::Spectrum, run);
  T_SpectrumDisplayConfig& d = DisplayOf(run.Target);
  d.WaterLineWidth = dialog.Control<QAbstractButton>("Chk_DoubleWidthLines")->isChecked() ? 2 : 1;
  ApplyAmplitudeRange(dialog, run);
  ApplyRemoteSpectrum(dialog, *run.Target.Records.User);
  d.SpectrumPenWidth = static_cast<int32_t>(
      ApplyNumberField(dialog.Control<QLineEdit>("Ed_PenWidth"), T_NumberRead::Integer, 0,
                       d.SpectrumPenWidth, 1, false, run.Corrections));
  // The panel is the source for both colours, including a background that the contrast rule
  // replaced. The casts change the type and keep the bits.
  const auto* label = dialog.Control<TColorButton>("Pnl_WaterLabelTextColor");
  d.WaterLabelTextColor = static_cast<int32_t>(label->ForeColor());
  d.WaterLabelBkgndColor = static_cast<int32_t>(label->BackColor());
  const auto* cursor = dialog.Control<TColorButton>("Pnl_CursorTextColor");
  d.CursorTextColor = static_cast<int32_t>(cursor->ForeColor());
  d.CursorBkgndColor = static_cast<int32_t>(cursor->BackColor());
  ApplyFonts(dialog, d);
}

// Takes the fields that ApplySpectrumPages leaves out. Problems with single fields go into
// run.Corrections and don't stop the remaining steps.
void ApplySpectrumPagesEnd(TConfigDlg& dialog, T_ApplyRun& run) {
  ApplyScrollInterval(dialog, run);
  Bindings_Apply(dialog, T_BindGroup::SpectrumEnd, run);
  // Stored whether or not automatic scrolling is on, so an overlap chosen in advance isn't lost.
  DisplayOf(run.Target).AutoScrollOverlap = ReadScrollOverlap(dialog);
  ApplyTimeGridInterval(dialog, run);
}

// Shows the interval that applies: the one computed from the FFT when scrolling is automatic,
// otherwise the stored one. EnterFiller and LeaveFiller enclose the work, because it sets an edit
// and radio buttons that have handlers or count as input. A return added in between would leave
// the filler state open.
void TConfigDlg::UpdateAutoScrollFields() {
  EnterFiller();
  const bool automatic = Control<QAbstractButton>("Chk_AutoScrollSpeed")->isChecked();
  for (const char* name : {"Ed_WaterfallScrollInterval", "Rbtn_WaterScroll_ms",
                           "Rbtn_WaterScroll_sec", "Rbtn_WaterScroll_min"}) {
    Control<QWidget>(name)->setEnabled(!automatic);
  }
  // The colour alone marks the overlap as having no effect; the box isn't disabled here, unlike
  // the interval and its units.
  SetFieldColour(Control<QComboBox>("CB_WFScrollOverlap"),
                 automatic ? CFG_COLOUR_WINDOW : CFG_COLOUR_BTN_FACE);
  T_SpectrumDisplayConfig& d = UConfig.Display[state_.ShownAnalyser];
  if (automatic) {
    // The interval the analyser would use, shown without keeping the values it was computed with.
    const double interval = d.WaterScrollInterval;
    const int32_t speed = d.AutoScrollSpeed, overlap = d.AutoScrollOverlap;
    // Taken from the page and not from the record, so that a new overlap shows its interval before
    // it is applied.
    d.AutoScrollOverlap = ReadScrollOverlap(*this);
    d.AutoScrollSpeed = 1;
    const double seconds = GetFftLineInterval(state_.ShownAnalyser);
    d.WaterScrollInterval = interval;
    d.AutoScrollSpeed = speed;
    d.AutoScrollOverlap = overlap;
    ShowWaterfallScrollInterval(*this, seconds);
  } else {
    ShowWaterfallScrollInterval(*this, d.WaterScrollInterval);
  }
  LeaveFiller();
}
