// The handlers of the spectrum pages and the Radio DF page: colour panels (one colour, or a text
// and a background colour), font panels, mirrored boxes, the display widths written at once, the
// resets of the averages, the links to the circuit window and the FFT output type, and the
// direction finder's saturation and calibration file.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>
#include <string>

#include "analyser/common/colour_names.h"
#include "analyser/common/widgets/choosers.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/font_dialog.h"
#include "analyser/configdialog/font_panels.h"
#include "analyser/configdialog/number_fields.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/spectrum_average.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// Turns clicks and edits on the spectrum and Radio DF pages into changes of the dialog's panels
// and, for a few controls, of the settings themselves. ConnectSpectrumHandlers walks through the
// tables of control names and binds each name to a handler, which looks its widgets up again when
// it runs. Picked colours stay in the panels, while display widths, the waterfall label colour and
// the saturation are written at once. Mirror and TakeWidth return early when Muted() and hold
// UpdateCounter at 1 while they work, so that changes made by the program aren't handled like the
// user's.
struct T_ColourPanel {
  const char* panel;
  const char* caption;
};
constexpr T_ColourPanel kColourPanels[] = {
    {"Pnl_SpectrumGridColor", "Spectrum Grid Color"},
    {"Pnl_SpectrumBackgndColor", "Spectrum Backgnd Color"},
    {"Pnl_SpectrumPen1Color", "Spectrum Pen #1 Color"},
    {"Pnl_SpectrumPen2Color", "Spectrum Pen #2 Color"},
    {"Pnl_SpectrumPen3Color", "Spectrum Pen #3 Color"},
    {"Pnl_SpectrumPen4Color", "Spectrum Pen #4 Color"},
    {"Pnl_SpectrumPen5Color", "Spectrum Pen #5 Color"},
    {"Pnl_SpectrumPen6Color", "Pen #6 Color (User1)"},
    {"Pnl_SpectrumPen7Color", "Pen #7 Color (User2)"},
    {"Pnl_SpectrumPen8Color", "Pen #8 Color (User3)"},
    {"Pnl_RadioStationColor", "Radio Station Frequency Markers"},
    {"Pnl_FreqScaleBgColor", "Freq Scale Background"},
    {"Pnl_FreqScaleFgColor", "Freq Scale Foreground"},
    {"Pnl_WaterGridColor", "Waterfall Grid Color"},
    {"Pnl_AmplBarBkgnd", "Amplitude Bar Background"},
    {"Pnl_WaterBackgndColor", "Waterfall Background"},
};

// One panel carries two settings: its text colour is the first and its background the second, each
// asked for in a dialog with its own caption.
struct T_TwoColourPanel {
  const char* panel;
  const char* textCaption;
  const char* backgroundCaption;
};
constexpr T_TwoColourPanel kTwoColourPanels[] = {
    {"Pnl_WaterLabelTextColor", "Colour of LABEL TEXT", "Colour of LABEL BACKGND"},
    {"Pnl_CursorTextColor", "Colour of CURSOR TEXT", "Colour of CURSOR BACKGND"},
};

// The order is shared with widths[] in TakeWidth: entries 0 to 3 belong to SplitFreqPercent[0] to
// [3] and entry 4 to CorrelogramWidthPercent. Both lists and the loop bound of 5 in
// ConnectSpectrumHandlers have to change together.
constexpr const char* kWidthEdits[] = {"Ed_Ch1Width", "Ed_Ch2Width", "Ed_Ch3Width", "Ed_Ch4Width",
                                       "Ed_Ch5Width"};

// The dialog starts on the panel's present background, and a cancel leaves the panel as it was. A
// pick goes through SetPanelColor, which renews the caption's colour too.
void PickPanelColour(TConfigDlg& dialog, const T_ColourPanel& entry) {
  auto* panel = dialog.Control<TColorButton>(entry.panel);
  uint32_t colour = panel->BackColor();
  if (RunColorDialog(&dialog, entry.caption, &colour)) TConfigDlg::SetPanelColor(panel, colour);
}

// The text colour, then (also when that was cancelled) the background colour.
void PickTwoColours(TConfigDlg& dialog, const T_TwoColourPanel& entry) {
  auto* panel = dialog.Control<TColorButton>(entry.panel);
  // The waterfall font panel previews the same two colours as the label panel and has to follow
  // it. For the cursor panel this stays null and the font steps below are skipped.
  auto* font = std::string(entry.panel) == "Pnl_WaterLabelTextColor"
                   ? dialog.Control<TColorButton>("Pnl_WaterFont")
                   : nullptr;
  uint32_t text = panel->ForeColor();
  if (RunColorDialog(&dialog, entry.textCaption, &text)) {
    panel->SetForeColor(text);
    // Text in the colour of its background would vanish, so the background gives way: white text
    // picked on a white panel turns the background black.
    if (text == panel->BackColor()) panel->SetBackColor(GetContrastColor(text));
    if (font) {
      font->SetForeColor(text);
      font->SetBackColor(panel->BackColor());
    }
  }
  // Read only now, because the contrast rule above may have changed the background; the second
  // dialog then starts on the colour the panel really shows.
  uint32_t background = panel->BackColor();
  if (RunColorDialog(&dialog, entry.backgroundCaption, &background)) {
    panel->SetBackColor(background);
    if (font) font->SetBackColor(background);
  }
}

// The panel's text colour as the dialog starts on it: a desktop colour counts as black.
uint32_t FontColour(const TColorButton* panel) {
  // Plain colours fill 24 bits, so 0x123456 passes unchanged, while a value with higher bits set,
  // such as 0x80000008, gives 0.
  const uint32_t colour = panel->ForeColor();
  return colour <= 0xFFFFFF ? colour : 0;
}

// Starts the picker on the panel's own font and writes the result back into the panel, from where
// ApplyFonts reads it. A cancel returns before anything is changed.
void PickFont(TConfigDlg& dialog, const char* name) {
  auto* panel = dialog.Control<TColorButton>(name);
  const std::string which = name;
  // The grid panel's text colour is the colour of the grid lines (see ShowFonts) and not a font
  // colour, so its dialog starts on 0, black.
  TFontDialog picker(&dialog, panel->font(), which == "Pnl_SpecGraphGrid" ? 0 : FontColour(panel));
  if (picker.exec() != QDialog::Accepted) return;
  const QFont font = picker.SelectedFont();
  const int style = (font.bold() ? FONT_STYLE_BOLD : 0) | (font.italic() ? FONT_STYLE_ITALIC : 0) |
                    (font.underline() ? FONT_STYLE_UNDERLINE : 0);
  // The chosen font reads "name, size pt" on every panel, until the next UpdateControls.
  SetFontPanel(panel, ToAnsi(font.family()).c_str(), font.pointSize(), style, false);
  const uint32_t colour = picker.SelectedColour();
  panel->SetForeColor(colour);
  const T_ConfigDlgState& state = dialog.State();
  // A negative ShownAnalyser counts as analyser 0 here, which keeps the array index from going
  // below the first record.
  if (which == "Pnl_WaterFont") {
    // The waterfall labels' text colour is the font's colour, in force at once.
    UConfig.Display[std::max(0, state.ShownAnalyser)].WaterLabelTextColor =
        static_cast<int32_t>(colour);
    // ApplySpectrumPages takes WaterLabelTextColor from this panel, so a panel left behind would
    // put the former colour back at the next apply.
    dialog.Control<TColorButton>("Pnl_WaterLabelTextColor")->SetForeColor(colour);
  }
  if (which == "Pnl_3DScaleFont") return;  // taken at the next Apply
  dialog.ApplySettings(state.ShownAnalyser, state.ShownChannel);
}

// Two boxes that show one setting.
void Mirror(TConfigDlg& dialog, const char* from, const char* to) {
  if (dialog.Muted()) return;
  // Setting the partner box fires its toggled signal, which is connected to Mirror in the opposite
  // direction; the raised counter marks that echo as the program's own change.
  dialog.State().UpdateCounter = 1;
  dialog.Control<QAbstractButton>(to)->setChecked(
      dialog.Control<QAbstractButton>(from)->isChecked());
  dialog.State().UpdateCounter = 0;
}

// A display width, in force at once.
void TakeWidth(TConfigDlg& dialog, int k) {
  // Qt emits textChanged also when the program fills the field, and that must not write to the
  // configuration.
  if (dialog.Muted()) return;
  dialog.State().UpdateCounter = 1;
  // This runs at each change of the text, so half-typed input is normal: text that isn't a number
  // stores 0, and someone typing 40 passes through 4.
  const auto width = ReadFieldNumber(ToAnsi(dialog.Control<QLineEdit>(kWidthEdits[k])->text()),
                                     T_NumberRead::Integer, 0, 0);
  T_SpectrumDisplayConfig& d = UConfig.Display[dialog.State().ShownAnalyser];
  int32_t* widths[] = {&d.SplitFreqPercent[0], &d.SplitFreqPercent[1], &d.SplitFreqPercent[2],
                       &d.SplitFreqPercent[3], &d.CorrelogramWidthPercent};
  *widths[k] = width ? static_cast<int32_t>(*width) : 0;
  RequestDisplayRedraw(0);
  dialog.State().UpdateCounter = 0;
}

// There is no Muted() check, so the fields also follow when the program itself toggles the box
// while filling the page.
void EnableTimeGridInterval(TConfigDlg& dialog) {
  const bool manual = !dialog.Control<QAbstractButton>("Chk_TimeGridAuto")->isChecked();
  for (const char* name : {"Ed_TimeGridInterval", "Rbtn_WaterTGrid_sec", "Rbtn_WaterTGrid_min"}) {
    dialog.Control<QWidget>(name)->setEnabled(manual);
  }
}

void TakeSaturation(TConfigDlg& dialog) {
  if (dialog.Muted()) return;
  // The track bar counts in whole hundredths: position 37 gives 0.37.
  RdfSettings.ExtraColourSat =
      static_cast<float>(dialog.Control<QSlider>("TB_CDF_ExtraSaturation")->value() * 0.01);
  if (ConfigDlg_Peers.MainWindowRequests) {
    ConfigDlg_Peers.MainWindowRequests(CONFIG_REQUEST_SPECTROGRAM);
  }
}

// Only leads to the control and doesn't change the output type. The page is shown first so that
// the list opens on a visible combo box.
void OpenOutputType(TConfigDlg& dialog) {
  dialog.ShowPage("TS_FFT_Settings", "CB_FftOutType");
  dialog.Control<QComboBox>("CB_FftOutType")->showPopup();
  dialog.MarkApplyPending();
}

void PickCalibrationFile(TConfigDlg& dialog) {
  auto* edit = dialog.Control<QLineEdit>("Ed_CDF_CalFile");
  const std::filesystem::path stored(ToAnsi(edit->text()));
  // A bare name such as "antenna.fre" has no parent path and starts in DataFilesFolder, while
  // "cal/old.fre" starts in "cal".
  const std::string folder =
      stored.has_parent_path() ? stored.parent_path().string() : std::string(DataFilesFolder);
  QFileDialog picker(&dialog, "Select Amplitude + Phase Calibation File", Ansi(folder.c_str()),
                     "Frequency Response Files (*.fre)");
  picker.setObjectName("OpenDialog1");
  // With Qt's own dialog the picker is an ordinary widget on every platform and can be found by
  // its object name, as the tests do.
  picker.setOption(QFileDialog::DontUseNativeDialog);
  picker.setFileMode(QFileDialog::ExistingFile);
  picker.setDefaultSuffix("fre");
  if (!edit->text().isEmpty()) picker.selectFile(edit->text());
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return;
  edit->setText(picker.selectedFiles().front());
  // Reached only after a file was picked, and after the edit has its new text; the callback is
  // optional.
  if (ConfigDlg_Peers.RequestCdfReload) ConfigDlg_Peers.RequestCdfReload();
}

// Both rows are cleared, whichever is on display. For the triggered averages, scaling the buffers
// by 0 empties them, so the next spectrum on a line counts as the first.
void ClearAverages(bool triggered) {
  for (int row : {0, 1}) {
    if (triggered) {
      ScaleChannelBuffers(row, 0);
    } else {
      CLI_InitLongTermAverage(row, 0);
    }
  }
}

}  // namespace

void TConfigDlg::SetPanelColor(TColorButton* panel, uint32_t colour) {
  panel->SetBackColor(colour);
  panel->SetForeColor(GetContrastColor(colour));
}

// Needs the pages to exist already, since the controls are looked up here by name. The dialog is
// the context object of each connection, so Qt drops them all when it is destroyed.
void ConnectSpectrumHandlers(TConfigDlg& dialog) {
  TConfigDlg* d = &dialog;
  // The lambdas hold a reference to the table entry. That works because the tables have static
  // storage; a local table would leave them dangling.
  for (const T_ColourPanel& entry : kColourPanels) {
    QObject::connect(dialog.Control<TColorButton>(entry.panel), &QPushButton::clicked, d,
                     [d, &entry] { PickPanelColour(*d, entry); });
  }
  for (const T_TwoColourPanel& entry : kTwoColourPanels) {
    QObject::connect(dialog.Control<TColorButton>(entry.panel), &QPushButton::clicked, d,
                     [d, &entry] { PickTwoColours(*d, entry); });
  }
  for (const char* panel :
       {"Pnl_ScaleFont", "Pnl_WaterFont", "Pnl_SpecGraphGrid", "Pnl_3DScaleFont"}) {
    QObject::connect(dialog.Control<TColorButton>(panel), &QPushButton::clicked, d,
                     [d, panel] { PickFont(*d, panel); });
  }
  const char* pairs[][2] = {{"Chk_AmplBarVis", "Chk_AmplBarVis2"},
                            {"Chk_TrigSpect1", "Chk_TrigSpect2"}};
  for (const auto& pair : pairs) {
    // pairs is a local array, so the lambdas copy the two pointers to string literals instead of
    // referring to the row, which is gone after the return.
    const char* a = pair[0];
    const char* b = pair[1];
    QObject::connect(dialog.Control<QAbstractButton>(a), &QAbstractButton::toggled, d,
                     [d, a, b] { Mirror(*d, a, b); });
    QObject::connect(dialog.Control<QAbstractButton>(b), &QAbstractButton::toggled, d,
                     [d, a, b] { Mirror(*d, b, a); });
  }
  QObject::connect(dialog.Control<QAbstractButton>("Chk_TimeGridAuto"), &QAbstractButton::toggled,
                   d, [d] { EnableTimeGridInterval(*d); });
  for (int k = 0; k < 5; ++k) {
    QObject::connect(dialog.Control<QLineEdit>(kWidthEdits[k]), &QLineEdit::textChanged, d,
                     [d, k] { TakeWidth(*d, k); });
  }
  QObject::connect(dialog.Control<QPushButton>("Btn_ResetTrigAverages"), &QPushButton::clicked, d,
                   [] { ClearAverages(true); });
  QObject::connect(dialog.Control<QPushButton>("Btn_ClearLongTermAvrg"), &QPushButton::clicked, d,
                   [] { ClearAverages(false); });
  QObject::connect(dialog.Control<QPushButton>("Btn_SpectrumChannels"), &QPushButton::clicked, d,
                   [] {
                     if (ConfigDlg_Peers.ShowCircuitWindow)
                       ConfigDlg_Peers.ShowCircuitWindow(false);
                   });
  QObject::connect(dialog.Control<QPushButton>("Btn_EnableCDF"), &QPushButton::clicked, d,
                   [d] { OpenOutputType(*d); });
  QObject::connect(dialog.Control<QSlider>("TB_CDF_ExtraSaturation"), &QSlider::valueChanged, d,
                   [d] { TakeSaturation(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_SelCdfCalFile"), &QPushButton::clicked, d,
                   [d] { PickCalibrationFile(*d); });
}
