// The page "FFT": the shown analyser's FFT input, size, window, averaging, output type and unit,
// and the explanation of what the values give.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/common/units.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/fft_info.h"
#include "analyser/configdialog/number_fields.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/palettes.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

namespace {

// Each entry is a product of twos and threes, and 1 stands for no decimation. The combo is
// editable, so its readers must also expect numbers that are not in this list.
constexpr const char* kDivisors[] = {
    "1",     "2",     "3",     "4",     "6",      "8",      "12",     "16",     "24",    "32",
    "36",    "48",    "64",    "96",    "128",    "144",    "216",    "256",    "324",   "512",
    "768",   "1024",  "1536",  "2048",  "2916",   "3456",   "4096",   "6144",   "9216",  "13824",
    "20736", "31104", "46656", "69984", "104976", "157464", "236196", "354294", "531441"};

// An up-down control beside an edit: its arrows step the number in the edit.
QScrollBar* NewUpDown(const char* name, QLineEdit* buddy) {
  // The scroll bar keeps a position of its own and does not follow what is typed into the edit;
  // ShowUpDowns sets it when the page is shown.
  auto* updown = new QScrollBar(Qt::Vertical);
  updown->setObjectName(name);
  updown->setRange(0, 65535);
  updown->setInvertedControls(true);
  updown->setInvertedAppearance(true);
  updown->setFixedSize(16, buddy->sizeHint().height());
  // actionTriggered comes from the user's steps, before value() has changed, so the new number is
  // read from sliderPosition(). setValue does not raise it, which lets ShowUpDowns set the bar
  // without writing into the edit. setText does not emit textEdited, so it is emitted here for
  // whoever listens for typed changes.
  QObject::connect(updown, &QScrollBar::actionTriggered, buddy, [updown, buddy](int) {
    buddy->setText(QString::number(updown->sliderPosition()));
    emit buddy->textEdited(buddy->text());
  });
  return updown;
}

// The items of CB_FftType stand in the order of the ComplexFFT values 0, 1 and 2, because
// ShowFftInputGroup uses the value as the index. The source and decimation lists start empty;
// ShowFftPage fills them each time.
QGroupBox* InputGroup() {
  return T_GroupRows("Grp_FftType", "FFT Input")
      .Row({NewCombo("CB_FftType", {"Real FFT, starting at 0 Hz (audio)",
                                    "Complex, with internal frequency shift",
                                    "Complex, with separate I/Q inputs"})})
      .Row({NewCheck("Chk_SameFftParams4AllChnls", "same FFT params for all analyser channels")})
      .Row({NewLabel("Signal source:"), NewCombo("CB_FFT_SignalSource", {})})
      .Row({NewLabel("Center frequency:", "Lab_FftCenterFrequency"),
            NewEdit("Ed_FftCenterFreq", 11), NewLabel("Hz")})
      .Row({NewCheck("Chk_FftLoSweepEnable", "sweep"), NewEdit("Ed_FftLoSweepRate", 8),
            NewLabel("Hz/s")})
      .Row({NewCheck("Chk_SpectrumConsiderFOCal", "consider F.O. calibrator"),
            NewButton("Btn_OpenFOCal", "what's that ?")})
      .Row({NewLabel("Decimation:"), NewCombo("Combo_FftRateDivisor", {}, true),
            NewCheck("CHK_FftAntiAlias", "anti-alias filter")})
      .Box();
}

QGroupBox* ParameterGroup() {
  QLineEdit* average = NewEdit("Ed_FftAverage", 6);
  QLineEdit* smoothing = NewEdit("Ed_FftSmoothing", 6);
  auto* size = NewCombo("Combo_InputFftSize", {}, true);
  // Seventeen sizes, doubling from 32 to 2097152. Other numbers can be typed.
  for (int n = 32; n <= 2097152; n *= 2) size->addItem(QString::number(n));
  // The position of a window in its list is the index into the noise bandwidth table of
  // fft_info.cpp, so both must keep the same order: item 2, "Hann", has 1.5 bins.
  return T_GroupRows("Grp_FftParams", "FFT Parameters")
      .Row({NewLabel("FFT size:"), size})
      .Row({NewLabel("Window:"),
            NewCombo("Combo_FftWindow", {"Rectangle", "Hamming", "Hann", "Gauss", "Nuttall 4 B",
                                         "Flattop 5 F", "Flattop 5 M", "Flattop -95dB",
                                         "Flattop -144dB", "Flattop -196dB", "Flattop -248dB"})})
      .Row({NewLabel("Averages:"), average, NewUpDown("UD_InputFftAverage", average)})
      .Row({NewLabel("Smoothing:"), smoothing, NewUpDown("UD_FftSmoothing", smoothing),
            NewLabel("bins")})
      .Box();
}

// The unit items are more than captions: UnitOfItemText reads the unit code back out of their
// text, so a reworded item must still begin with a unit the parser knows.
QGroupBox* OutputGroup() {
  auto* info = new QPlainTextEdit;
  info->setObjectName("Mem_FftInfo");
  info->setReadOnly(true);
  // Room for six lines, which is what FftInfoLines gives for usable values, and a small margin.
  info->setMinimumHeight(info->fontMetrics().lineSpacing() * 6 + 10);
  QGroupBox* box =
      T_GroupRows("Grp_FftOutput", "FFT Output")
          .Row({NewLabel("Output type:"),
                NewCombo("CB_FftOutType",
                         {"Normal (amplitude only)", "Radio Direction Finder",
                          "Complex (real+imaginary)", "Cross-Correlation (using FFT)"})})
          .Row({NewLabel("Output unit:"),
                NewCombo("CB_FftOutUnit",
                         {"V (Voltage)", "% (Percent full scale)", "W (Power)",
                          "dB (userdef'd reference)", "dBFS (dB / full scale)",
                          "dBV  (dB / 1.0 V rms)", "dBµV  (dB / 1 µV rms)", "dBm  (dB / 1 mW)"})})
          .Row({NewLinkLabel("Lab_Link2RDF", "Radio DF settings >>"),
                NewLinkLabel("Lab_Link2AmplCalib", "ADC calibration >>")})
          .StretchedRow({info})
          .Box();
  return box;
}

// The parser moves a pointer through the text, so the converted string is held in a local variable
// until it is done.
int UnitOfItemText(const QString& text) {
  const std::string ansi = ToAnsi(text);
  const char* cursor = ansi.c_str();
  return UTL_ParseUnitWithPrefix(&cursor, nullptr);
}

// The code of the selected source: through the circuit's names, else the stored pair.
int SelectedSourceCode(TConfigDlg& dialog, const T_FftConfig& fft) {
  auto* source = dialog.Control<QComboBox>("CB_FFT_SignalSource");
  if (ConfigDlg_Peers.TapDisplayNameToCode && source->currentIndex() >= 0) {
    return ConfigDlg_Peers.TapDisplayNameToCode(ToAnsi(source->currentText()).c_str());
  }
  // Callers test bit 0x100 of the result, which marks a source that brings a second channel for Q.
  return CFG_PackPortPair(fft.ConnectSpectrumTo, fft.ConnectSpectrumTo_Q);
}

// Rebuilds the list from the circuit's sources and selects the stored one. Without a list function
// the combo stays empty and disabled. Filling moves the current index and may thereby run the
// source handler, which is why ShowFftPage clears SignalSourceEdited only afterwards.
void FillSourceList(TConfigDlg& dialog, const T_FftConfig& fft, int inputChannels) {
  auto* combo = dialog.Control<QComboBox>("CB_FFT_SignalSource");
  combo->clear();
  combo->setEnabled(ConfigDlg_Peers.TapList != nullptr);
  if (ConfigDlg_Peers.TapList == nullptr) return;
  const uint32_t mask = ConfigDlg_Peers.AvailableTapMask ? ConfigDlg_Peers.AvailableTapMask() : 0;
  const int selected = CFG_PackPortPair(fft.ConnectSpectrumTo, fft.ConnectSpectrumTo_Q);
  // The flag 2 is added from two input channels on: one channel asks with 12, two with 14.
  for (const T_TapListEntry& entry :
       ConfigDlg_Peers.TapList(mask, 4 | 8 | (inputChannels >= 2 ? 2 : 0))) {
    combo->addItem(Ansi(entry.Text.c_str()), entry.Code);
    // If no entry has the stored code, the combo rests on its first item although that is not the
    // setting. The setting survives Apply all the same, since ApplySource acts only after the user
    // has picked a source.
    if (entry.Code == selected) combo->setCurrentIndex(combo->count() - 1);
  }
}

// Runs after Bindings_Apply, because the choice of the Q port depends on the ComplexFFT value the
// bindings leave in set 0.
void ApplySource(TConfigDlg& dialog, T_FftConfig& fft) {
  if (!dialog.State().SignalSourceEdited || ConfigDlg_Peers.TapDisplayNameToCode == nullptr) return;
  const int code = ConfigDlg_Peers.TapDisplayNameToCode(
      ToAnsi(dialog.Control<QComboBox>("CB_FFT_SignalSource")->currentText()).c_str());
  // A name without a code leaves both ports as they were.
  if (code < 0) return;
  fft.ConnectSpectrumTo = code & 0xFF;
  // Code 0x103 gives port 3 and Q port 4. Code 3 gives port 3 and clears Q, unless the FFT takes
  // separate I/Q inputs (ComplexFFT 2): then a Q port already set is kept, and a Q of 0 becomes 4.
  if (code & 0x100) {
    fft.ConnectSpectrumTo_Q = fft.ConnectSpectrumTo + 1;
  } else if (fft.Params[0].ComplexFFT != 2) {
    fft.ConnectSpectrumTo_Q = 0;
  } else if (fft.ConnectSpectrumTo_Q == 0) {
    fft.ConnectSpectrumTo_Q = fft.ConnectSpectrumTo + 1;
  }
}

// The mask keeps the numbers within the bars' range of 0 .. 65535.
void ShowUpDowns(TConfigDlg& dialog, const T_FftParams& set) {
  dialog.Control<QScrollBar>("UD_InputFftAverage")->setValue(set.Average & 0xFFFF);
  dialog.Control<QScrollBar>("UD_FftSmoothing")->setValue(set.BinSmoothing & 0xFFFF);
}

// The handlers that only refresh the centre-frequency check.
void CheckCentreFrequencyMuted(TConfigDlg& dialog) {
  // Leaving early when muted is what permits the plain 1 and 0 below: a mute set by an outer
  // caller is never ended here.
  if (dialog.Muted()) return;
  dialog.State().UpdateCounter = 1;
  dialog.CheckFftCenterFrequency();
  dialog.State().UpdateCounter = 0;
}

// The size, window and decimation handlers: the explanation anew, Apply pending.
void RefreshFftInfoMuted(TConfigDlg& dialog, bool checkCentre) {
  // checkCentre is true only for the decimation, since neither the size nor the window enters the
  // centre-frequency check. The mute lasts until Apply has been marked, so handlers raised
  // meanwhile do nothing.
  if (dialog.Muted()) return;
  dialog.State().UpdateCounter = 1;
  const T_ConfigDlgState& state = dialog.State();
  dialog.ShowFftInfo(state.ShownAnalyser, state.ShownChannel);
  if (checkCentre) dialog.CheckFftCenterFrequency();
  dialog.MarkApplyPending();
  dialog.State().UpdateCounter = 0;
}

// Six significant digits without trailing zeros, as in "-120", "0.0001" or "50.1187".
QString G(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return QString::fromLatin1(text);
}

// A value carried through the normalised amplitude from one unit into another.
double Converted(double value, int from, int to) {
  // For example -6 dBfs is an amplitude of 0.501187 of full scale and so becomes 50.1187 %.
  return UTL_NormalizedToUnit(UTL_UnitToNormalized(value, from), to);
}

// A field's number in the new unit; a value without a finite result keeps the field's text.
void ConvertField(QLineEdit* field, double value, int from, int to) {
  const double result = Converted(value, from, to);
  if (std::isfinite(result)) field->setText(G(result));
}

// Asks whether the amplitude range (and the ADC calibration fields) go into the new unit.
// Gives the unit that is shown afterwards.
int ConvertAmplitudesTo(TConfigDlg& dialog, int from, int to) {
  // Reads the numbers from the edits, not yet applied changes included, and writes only to the
  // edits; the settings follow with Apply. Nothing is changed before the question is answered.
  const T_ConfigDlgState& state = dialog.State();
  const T_SpectrumChannelDisplay& record =
      UConfig.Display[state.ShownAnalyser].Channels[std::clamp(state.ShownChannel, 0, 5)];
  auto* minEdit = dialog.Control<QLineEdit>("Ed_AmplMin");
  auto* maxEdit = dialog.Control<QLineEdit>("Ed_AmplMax");
  // The range fields may hold expressions. The stored limits are handed in beside the text as the
  // values to fall back on.
  const double lo = CLI_EvalExpressionString(8, ToAnsi(minEdit->text()).c_str(), record.AmplMin);
  const double hi = CLI_EvalExpressionString(8, ToAnsi(maxEdit->text()).c_str(), record.AmplMax);
  const double newLo = Converted(lo, from, to), newHi = Converted(hi, from, to);
  const QString fromName = Ansi(UTL_GetUnitName(from, 1)), toName = Ansi(UTL_GetUnitName(to, 1));
  QString text =
      QString("Convert amplitude scaling\r\n\t from %1 .. %2 %3").arg(G(lo), G(hi), fromName);
  // The question shows what the fields will hold after a Yes: -120 .. 0 dBfs is offered as 0.0001
  // .. 100 %. A limit without a finite result appears with its old number, as ConvertField will
  // leave it.
  text += QString("\r\n\t to %1 .. %2 %3 ?")
              .arg(std::isfinite(newLo) ? G(newLo) : G(lo), std::isfinite(newHi) ? G(newHi) : G(hi),
                   toName);
  if (!std::isfinite(newLo) || !std::isfinite(newHi)) {
    text += QString("\r\n(a value without a result in %1 stays as it is)").arg(toName);
  }
  QMessageBox box(QMessageBox::Question, QString("FFT output unit set to %1 .").arg(toName), text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &dialog);
  box.setObjectName("UnitQuestion");
  const int answer = box.exec();
  // Cancel, which is also what Escape gives, returns the old unit and the caller puts the combo
  // back. No falls through to the new unit with the numbers left as they are.
  if (answer == QMessageBox::Cancel) return from;
  if (answer == QMessageBox::Yes) {
    ConvertField(minEdit, lo, from, to);
    ConvertField(maxEdit, hi, from, to);
    // The two calibration fields may be empty, so -1e10 is passed as a mark for "no number", and a
    // field that evaluates to it is left alone.
    for (const char* name : {"Ed_AmplRead", "Ed_AmplWanted"}) {
      auto* field = dialog.Control<QLineEdit>(name);
      const double value = CLI_EvalExpressionString(8, ToAnsi(field->text()).c_str(), -1e10);
      if (value > -1e10) ConvertField(field, value, from, to);
    }
  }
  return to;
}

// Bound to activated, which only a user's pick raises, even a pick of the item already shown; that
// one equals ShownOutputUnit and asks nothing. ShownOutputUnit is the unit the numbers in the
// fields are taken to be in, so it has to be kept in step with the combo.
void OutputUnitChosen(TConfigDlg& dialog) {
  if (dialog.Muted()) return;
  T_ConfigDlgState& state = dialog.State();
  auto* combo = dialog.Control<QComboBox>("CB_FftOutUnit");
  int chosen =
      combo->currentIndex() < 0 ? state.ShownOutputUnit : UnitOfItemText(combo->currentText());
  // The correlator's amplitude is always a percentage.
  if (state.ShownChannel == CFG_CORRELOGRAM_PART) chosen = UNIT_PERCENT;
  if (chosen != state.ShownOutputUnit) {
    state.ShownOutputUnit = ConvertAmplitudesTo(dialog, state.ShownOutputUnit, chosen);
  }
  // Needed even when the unit did not change: after Cancel, or for the correlator, the combo still
  // stands on the item the user picked and has to go back.
  dialog.ShowFftOutputUnit(state.ShownOutputUnit);
  dialog.MarkApplyPending();
}

}  // namespace

// The groups go into the page first, because the connections look their controls up by name
// through the dialog. The page is the context of the connections, so they end with it.
QWidget* BuildFftPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_FFT_Settings", &dialog);
  SetPageColumns(page, {{InputGroup()}, {ParameterGroup(), OutputGroup()}});
  TConfigDlg* d = &dialog;
  QObject::connect(dialog.Control<QLineEdit>("Ed_FftCenterFreq"), &QLineEdit::textChanged, page,
                   [d] { CheckCentreFrequencyMuted(*d); });
  QObject::connect(dialog.Control<QComboBox>("CB_FftType"), &QComboBox::currentIndexChanged, page,
                   [d] { CheckCentreFrequencyMuted(*d); });
  // Has no mute check of its own: the group's title must follow the box also while the page is
  // being filled.
  QObject::connect(dialog.Control<QAbstractButton>("Chk_SameFftParams4AllChnls"),
                   &QAbstractButton::toggled, page, [d] { d->ShowFftInputGroup(); });
  QObject::connect(dialog.Control<QComboBox>("CB_FFT_SignalSource"),
                   &QComboBox::currentIndexChanged, page, [d] {
                     if (d->Muted()) return;
                     // Without this flag ApplySource leaves the stored ports alone.
                     d->State().SignalSourceEdited = true;
                     CheckCentreFrequencyMuted(*d);
                   });
  QObject::connect(dialog.Control<QComboBox>("Combo_FftRateDivisor"),
                   &QComboBox::currentTextChanged, page, [d] { RefreshFftInfoMuted(*d, true); });
  QObject::connect(dialog.Control<QComboBox>("Combo_InputFftSize"), &QComboBox::currentTextChanged,
                   page, [d] { RefreshFftInfoMuted(*d, false); });
  QObject::connect(dialog.Control<QComboBox>("Combo_FftWindow"), &QComboBox::currentIndexChanged,
                   page, [d] { RefreshFftInfoMuted(*d, false); });
  QObject::connect(dialog.Control<QComboBox>("CB_FftOutUnit"), &QComboBox::activated, page,
                   [d] { OutputUnitChosen(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_OpenFOCal"), &QPushButton::clicked, page, [] {
    // The calibrator window is optional; without it the button does nothing.
    if (ConfigDlg_Peers.ShowFoCalibrator) ConfigDlg_Peers.ShowFoCalibrator();
  });
  return page;
}

// Fills the page in an order that matters: the decimation list before the bindings that show a
// value in it, the source flag after the source list, and the checks last, as they read the fields
// filled before. While an audio file is analysed, size and decimation are locked.
void ShowFftPage(TConfigDlg& dialog, const T_BindTarget& target) {
  const bool file = IsAnalysingAudioFile();
  auto* divisor = dialog.Control<QComboBox>("Combo_FftRateDivisor");
  divisor->clear();
  for (const char* item : kDivisors) divisor->addItem(item);
  divisor->setCurrentIndex(0);
  divisor->setEnabled(!file);
  dialog.Control<QComboBox>("Combo_InputFftSize")->setEnabled(!file);
  Bindings_Show(dialog, T_BindGroup::Fft, target);
  const T_FftConfig& fft = target.Records.User->Fft[target.Analyser];
  const T_FftParams& set = fft.Params[target.Set];
  dialog.ShowFftInputGroup();
  FillSourceList(dialog, fft, target.Records.User->SoundThread.ADC_Channels);
  dialog.State().SignalSourceEdited = false;
  ShowUpDowns(dialog, set);
  // This is the unit a later change of the output unit converts from.
  dialog.State().ShownOutputUnit = set.PhysicalUnit;
  dialog.ShowFftOutputUnit(set.PhysicalUnit);
  // The correlator's amplitude shows as a percentage whatever unit the set holds.
  dialog.Control<TColorButton>("Pnl_AmplUnit1")
      ->setText(target.Channel == CFG_CORRELOGRAM_PART
                    ? QString("%")
                    : Ansi(UTL_GetUnitName(set.PhysicalUnit, 1)));
  dialog.ShowDbOffsetResult();
  dialog.CheckFftCenterFrequency();
}

// Order matters here too: the bindings come first, then the source and the unit, and the copy to
// set 1 last, so that it takes the new unit along.
void ApplyFftPage(TConfigDlg& dialog, T_ApplyRun& run) {
  Bindings_Apply(dialog, T_BindGroup::Fft, run);
  T_FftConfig& fft = run.Target.Records.User->Fft[run.Target.Analyser];
  ApplySource(dialog, fft);
  auto* unitCombo = dialog.Control<QComboBox>("CB_FftOutUnit");
  T_FftParams& set = fft.Params[run.Target.Set];
  // With no item selected, or a text the parser gives no positive code for, the stored unit stays.
  if (unitCombo->currentIndex() >= 0) {
    const int unit = UnitOfItemText(unitCombo->currentText());
    if (unit > 0) set.PhysicalUnit = unit;
  }
  dialog.State().ShownOutputUnit = set.PhysicalUnit;
  // All nine values of a set (the file then holds no keys of set 1).
  if (fft.Same4AllChnls) fft.Params[1] = fft.Params[0];
}

// Whether the channels share their values is taken from the check box, so the title follows a
// click before Apply. The transform type comes from the stored settings: from set 0 when shared,
// else from the channel's own set. Set 1 is titled "channel 2".
void TConfigDlg::ShowFftInputGroup() {
  const bool same = Control<QAbstractButton>("Chk_SameFftParams4AllChnls")->isChecked();
  const int set = FftParamSetOfChannel(state_.ShownChannel);
  Control<QGroupBox>("Grp_FftType")
      ->setTitle(same ? "FFT Input (same for all channels)"
                      : QString("FFT Input (channel %1)").arg(set + 1));
  const int type = UConfig.Fft[state_.ShownAnalyser].Params[same ? 0 : set].ComplexFFT;
  auto* combo = Control<QComboBox>("CB_FftType");
  // A stored type outside the list leaves the combo as it is.
  if (type >= 0 && type < combo->count()) combo->setCurrentIndex(type);
}

// Judges the fields as they stand, before Apply, and reports only through colours, tool tips and
// enabling; no setting is changed. The sample rate, however, is that of the stored source.
void TConfigDlg::CheckFftCenterFrequency() {
  const T_FftConfig& fft = UConfig.Fft[state_.ShownAnalyser];
  auto* centre = Control<QLineEdit>("Ed_FftCenterFreq");
  auto* sweep = Control<QLineEdit>("Ed_FftLoSweepRate");
  auto* source = Control<QComboBox>("CB_FFT_SignalSource");
  const double f = CLI_EvalExpressionString(6, ToAnsi(centre->text()).c_str(), 0.0);
  const int tap = state_.ShownChannel == 0 ? fft.ConnectSpectrumTo : fft.ConnectSpectrumCh2To;
  const double fs = SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(tap));
  const auto divisor =
      ReadFieldNumber(ToAnsi(Control<QComboBox>("Combo_FftRateDivisor")->currentText()),
                      T_NumberRead::Integer, 0, 0);
  // An unreadable decimation counts as 1, that is, none.
  const double d = divisor ? *divisor : 1.0;
  QString hint =
      "frequency shift from FFT preprocessor / decimator, not including the 'external "
      "VFO' offset";
  // All three fields go back to the normal colour first, so a mark from an earlier call does not
  // outlast its cause.
  SetFieldColour(centre, CFG_COLOUR_WINDOW);
  SetFieldColour(sweep, CFG_COLOUR_WINDOW);
  SetFieldColour(source, CFG_COLOUR_WINDOW);
  const int type = Control<QComboBox>("CB_FftType")->currentIndex();
  const bool complex = type == 1 || type == 2;
  // At fs = 48000 with decimation 4, a centre of 30000 Hz turns red because only +/- 24000 is
  // allowed. With decimation 1 any centre but 0 turns red. For a real FFT both fields are greyed
  // and their values are not judged.
  if (!complex) {
    SetFieldColour(centre, CFG_COLOUR_SILVER);
    SetFieldColour(sweep, CFG_COLOUR_SILVER);
  } else if (d > 1 && (f < -fs / 2 || f > fs / 2)) {
    SetFieldColour(centre, CFG_COLOUR_INVALID);
    hint = QString("Invalid frequency (allowed: +/- %1 Hz)").arg(static_cast<long long>(fs / 2));
  } else if (d <= 1 && f != 0.0) {
    SetFieldColour(centre, CFG_COLOUR_INVALID);
    hint = "Frequency shift only possible with decimation";
  }
  Control<QLabel>("Lab_FftCenterFrequency")->setEnabled(complex);
  Control<QAbstractButton>("Chk_SpectrumConsiderFOCal")->setEnabled(complex);
  // Separate I/Q inputs need a source with a second channel, hence the test for bit 0x100.
  if (type == 2 && !(SelectedSourceCode(*this, fft) & 0x100)) {
    SetFieldColour(source, CFG_COLOUR_INVALID);
    source->setToolTip("Need a 'stereo' source for I+Q input");
  } else {
    source->setToolTip(QString());
  }
  centre->setToolTip(hint);
}

// Finds the item by parsing each text until one gives the unit. If none does, the combo is left
// without a selection, and ApplyFftPage then keeps the stored unit.
void TConfigDlg::ShowFftOutputUnit(int unit) {
  auto* combo = Control<QComboBox>("CB_FftOutUnit");
  int item = -1;
  for (int i = 0; i < combo->count() && item < 0; ++i) {
    if (UnitOfItemText(combo->itemText(i)) == unit) item = i;
  }
  // The selection is made between EnterFiller and LeaveFiller so that it does not count as a
  // change by the user.
  EnterFiller();
  combo->setCurrentIndex(item);
  LeaveFiller();
  // Only UNIT_dB, whose reference the user defines, turns the calibration field into a bare
  // factor; for the other units it is a voltage.
  const bool dB = unit == UNIT_dB;
  Control<QLabel>("Lab_AmplCalFactor")
      ->setText(dB ? "Calibration factor :" : "max ADC input value :");
  Control<QLabel>("Lab_AmplCalUnit")->setText(dB ? "<*>" : "Volt");
  const QString name = Ansi(UTL_GetUnitName(unit, 1));
  for (const char* label : {"Lab_AmplUnit2", "Lab_AmplUnit3", "Lab_AmplUnit4"}) {
    Control<QLabel>(label)->setText(name);
  }
}

// Evaluates the offset expression against the displayed spectra. The interpreter's spectrum
// selection is global, so it is saved before and put back after the evaluation; otherwise later
// scripts would work on this dialog's choice. At most 255 characters of the expression are used.
void TConfigDlg::ShowDbOffsetResult() {
  const std::string expression =
      ToAnsi(Control<QLineEdit>("Ed_dBOffsetExpr")->text()).substr(0, 255);
  const T_CLI_SpectrumSource previous = CLI_SelectedSpectrum;
  T_SPECTRUM** spectra =
      ConfigDlg_Peers.DisplaySpectra ? ConfigDlg_Peers.DisplaySpectra() : nullptr;
  CLI_SetSpectrumSource(spectra, spectra ? spectra + 1 : nullptr);
  const double value = CLI_EvalExpressionString(6, expression.c_str(), 0.0);
  CLI_SelectedSpectrum = previous;
  Control<QLineEdit>("Ed_dBOffsetResult")
      ->setText(QString::fromStdString(FormatFieldNumber(value, T_NumberShow::Pattern, 1, 0, 1)));
}

// Size, decimation and window come from the controls, so the text follows a choice before Apply;
// the complex mode and the centre frequency come from the stored set.
void TConfigDlg::ShowFftInfo(int analyser, int channel) {
  EnterFiller();
  // Channels above 1 have no parameter set of their own here and use set 0.
  const int b = channel > 1 ? 0 : channel;
  const T_FftConfig& fft = UConfig.Fft[analyser];
  const T_FftParams& set = fft.Params[fft.Same4AllChnls ? 0 : b];
  const T_SpectrumDisplayConfig& display = UConfig.Display[state_.ShownAnalyser];
  const auto size = ReadFieldNumber(ToAnsi(Control<QComboBox>("Combo_InputFftSize")->currentText()),
                                    T_NumberRead::Integer, 0, 0);
  const auto divisor =
      ReadFieldNumber(ToAnsi(Control<QComboBox>("Combo_FftRateDivisor")->currentText()),
                      T_NumberRead::Integer, 0, 0);
  const double rate = GetFftSourceSampleRate(analyser, b);
  // A size or decimation that does not read as a number, such as a half-typed one, falls back to
  // the stored value.
  const int length = size ? static_cast<int>(*size) : set.NrOfSamples;
  const int rateDivisor = divisor ? static_cast<int>(*divisor) : set.RateDivisor;
  // With the automatic scroll speed the waterfall's interval follows the FFT's length, also the
  // one not yet applied; the interval setting is what a manual speed uses.
  const bool automatic = display.AutoScrollSpeed != 0;
  // With a quarter of the FFT's length between lines the explanation gives 75.0 % for 8192 and for
  // 16384 points alike, whereas a fixed interval gives a larger overlap for the longer FFT.
  // Without a known sample rate the interval setting is used in both modes.
  const double interval =
      automatic && rate > 0 ? FftLineInterval(rate, length, rateDivisor, display.AutoScrollOverlap)
                            : display.WaterScrollInterval;
  const T_FftInfoInput input{rate,
                             length,
                             rateDivisor,
                             Control<QComboBox>("Combo_FftWindow")->currentIndex(),
                             set.ComplexFFT,
                             set.RateDivisor,
                             set.CenterFrequency,
                             interval,
                             automatic};
  auto* memo = Control<QPlainTextEdit>("Mem_FftInfo");
  memo->clear();
  for (const std::string& line : FftInfoLines(input)) memo->appendPlainText(Ansi(line.c_str()));
  LeaveFiller();
}
