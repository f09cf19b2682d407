// The test generator's window on Qt Widgets.
#include "analyser/audio/generator/generator_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/generator_interpreter.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/audio/generator/generator_form_logic.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/common/window_text.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

// The PTT checkbox calls this hook with 1 or 0 when the user toggles it. While the hook is null,
// toggling the box has no effect.
void (*TGeneratorForm_SetPttLine)(int on) = nullptr;

namespace {

// The window that exists (made on first use); scripts refresh it.
QPointer<TGeneratorForm> g_form;

constexpr int kHelpContext = 700;
constexpr int kHelpWhat = 702;
constexpr int kUnsetPosition = -19;  // a stored coordinate below this is "not set"
// A set bit means that the edit field shows a period in seconds. It changes the display and the
// reading of typed text only; the settings keep the modulator frequency in Hz.
constexpr int kAmUnitBit = 1;        // SignalGeneratorUnits: AM modulator as a period
constexpr int kFmUnitBit = 2;
// The list index is stored directly as the wave code, so the order of the names must match the
// TESTGEN_ codes.
const char* const kWaveNames[] = {"sine", "rectangle", "triangle", "sawtooth", "arbitrary"};
// Descriptions and patterns alternate, separated by '|'. DialogFilter relies on this pairing.
const char* const kFileFilter = "Wave files (*.wav)|*.WAV|Audio Text files (*.txt)|*.TXT";

// Formats with fixed decimals and then strips trailing zeros: with 3 decimals, 1000.5 goes from
// "1000.500" to "1000.5", and 50 from "50.000" to "50".
QString Number(double value, int decimals) {
  QString text = QString::number(value, 'f', decimals);
  // Without this test a whole number printed with 0 decimals would lose real digits, for instance
  // "100" would become "1".
  if (text.contains('.')) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
  }
  return text;
}

QLineEdit* MakeEdit(const char* name, int width = 70) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setMaximumWidth(width);
  return edit;
}

QComboBox* MakeWaveList(const char* name) {
  auto* list = new QComboBox;
  list->setObjectName(name);
  for (const char* wave : kWaveNames) list->addItem(wave);
  return list;
}

// Maps a code outside the list to sine, for example the -1 a combo box reports when nothing is
// selected. Both directions use it, from settings to controls and back.
int WaveCode(int code) { return code >= 0 && code <= TESTGEN_ARBITRARY ? code : TESTGEN_SINE; }

std::string Text(const QLineEdit* edit) { return QStringToAnalyserText(edit->text()); }

// The "Wave files ...|*.WAV|..." filter in the form of the file dialog.
QString DialogFilter() {
  // The even parts are the descriptions, which already carry their pattern in brackets as
  // QFileDialog expects, so the odd parts are dropped. The result is "Wave files (*.wav);;Audio
  // Text files (*.txt)".
  const QStringList parts = QString(kFileFilter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  return filters.join(";;");
}

// Opens the file dialogs in the folder of the waveform file last stored in the settings, or in the
// "waveforms" subdirectory when no name is stored.
QString StartFolder() {
  const char* file = UConfig.Generator.ArbitraryWaveformFile;
  // A first byte of zero, a control character or a space counts as "no file". The cast keeps bytes
  // above 127 from comparing as negative where char is signed, so a name starting with such a
  // letter is still accepted.
  if (static_cast<unsigned char>(file[0]) > ' ')
    return QFileInfo(AnalyserTextToQString(file)).absolutePath();
  return AnalyserTextToQString(CFG_GetSubdirPath("waveforms"));
}

double SampleRate() { return GetProcessingSampleRate(TAP_L1); }

}  // namespace

// Builds the pages but leaves their controls unfilled; showEvent does that. The default size set
// here stays in force unless RestorePlacement finds a usable stored one. An InstanceNumber of 1
// gives the caption suffix " [2]", while 0 gives none.
TGeneratorForm::TGeneratorForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("GeneratorForm");
  QString caption = "Test Tone Generators";
  if (InstanceNumber > 0) caption += QString(" [%1]").arg(InstanceNumber + 1);
  setWindowTitle(caption);
  Pages = new QTabWidget;
  Pages->setObjectName("Pages");
  Pages->addTab(MakeGeneratorsPage(), "Generators");
  Pages->addTab(MakeOptionsPage(), "Options");
  Pages->addTab(MakeWaveformPage(), "Arbitrary Waveform");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);
  resize(560, 360);
  RestorePlacement();
  // The first form that exists takes the g_form slot and the script callback. A further form
  // leaves both alone.
  if (g_form != nullptr) return;
  g_form = this;
  TestGen_SettingsChangedByScript = [] {
    // A hidden form is skipped here because showEvent reloads the controls when it appears again.
    if (g_form != nullptr && g_form->isVisible()) g_form->RefreshFromSettings();
  };
}

// The QPointer is cleared by the base class destructor, which runs after this body, so the
// comparison with this still works here.
TGeneratorForm::~TGeneratorForm() {
  if (g_form == this) TestGen_SettingsChangedByScript = nullptr;
}

// The constructor stores the new form in g_form, which is why the result of new is not kept. The
// owner matters only for the call that creates the form. If Qt deletes the form with its owner,
// g_form turns null and the next call makes a new one.
TGeneratorForm* TGeneratorForm::Instance(QWidget* owner) {
  if (g_form == nullptr) new TGeneratorForm(owner);
  return g_form;
}

// Creates the controls of oscillator i and keeps pointers to them in Osc[i]. The widgets start
// without a parent; adding them to the layout hands their ownership to the row widget.
QWidget* TGeneratorForm::MakeOscillatorRow(int i) {
  T_OscillatorControls& c = Osc[i];
  const QString n = QString::number(i);
  c.On = new QCheckBox("On");
  c.AM = new QCheckBox("AM");
  c.FM = new QCheckBox("FM");
  c.Wave = MakeWaveList(qPrintable("Cb_Wave" + n));
  c.Freq = MakeEdit(qPrintable("Ed_Freq" + n), 90);
  c.Level = MakeEdit(qPrintable("Ed_Level" + n), 50);
  c.Slider = new QSlider(Qt::Horizontal);
  c.On->setObjectName("Chk_On" + n);
  c.AM->setObjectName("Chk_AM" + n);
  c.FM->setObjectName("Chk_FM" + n);
  c.Slider->setObjectName("Sl_Freq" + n);
  auto* row = new QWidget;
  auto* grid = new QHBoxLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{c.On, c.AM, c.FM, c.Wave, c.Freq,
                                                    new QLabel("Hz"), c.Level, new QLabel("dB")}) {
    grid->addWidget(w);
  }
  grid->addWidget(c.Slider, 1);
  // The check boxes and lists also emit their signals when RefreshFromSettings sets them. Without
  // the Updating() test, a half-finished refresh would write old control values back over the
  // settings.
  const auto changed = [this] {
    if (!Updating()) ReadControlsIntoSettings();
  };
  for (QCheckBox* box : {c.On, c.AM, c.FM}) connect(box, &QCheckBox::toggled, this, changed);
  connect(c.Wave, &QComboBox::currentIndexChanged, this, changed);
  // editingFinished comes on Return or when the focus leaves, so half-typed numbers are not
  // evaluated.
  connect(c.Freq, &QLineEdit::editingFinished, this, [this, i] { OnFrequencyEdited(i); });
  connect(c.Level, &QLineEdit::editingFinished, this, [this, i] { OnLevelEdited(i); });
  connect(c.Slider, &QSlider::valueChanged, this,
          [this, i](int position) { OnSliderMoved(i, position); });
  return row;
}

QWidget* TGeneratorForm::MakeGeneratorsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* sliderLabel = new QPushButton("Frequency Slider");
  sliderLabel->setObjectName("Lab_FrequencySlider");
  sliderLabel->setFlat(true);
  // Index 1 is the Options page, which holds the slider limits. It depends on the order of the
  // addTab calls in the constructor.
  connect(sliderLabel, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(1); });
  Pnl_OnOff = new QPushButton;
  Pnl_OnOff->setObjectName("Pnl_OnOff");
  Pnl_OnOff->setMinimumWidth(100);
  connect(Pnl_OnOff, &QPushButton::clicked, this, [this] {
    // The flag in the settings is the only state of this switch; the refresh then derives the
    // caption and colour of the button from it.
    UConfig.SoundThread.StartSignalGenerator =
        UConfig.SoundThread.StartSignalGenerator != 0 ? 0 : 1;
    RefreshFromSettings();
  });
  auto* top = new QHBoxLayout;
  top->addWidget(Pnl_OnOff);
  top->addStretch();
  top->addWidget(sliderLabel);
  layout->addLayout(top);
  for (int i = 0; i < GENFORM_OSCILLATORS; ++i) layout->addWidget(MakeOscillatorRow(i));

  const auto changed = [this] {
    if (!Updating()) ReadControlsIntoSettings();
  };
  Ed_AmFreq = MakeEdit("Ed_AmFreq");
  Btn_AmUnit = new QPushButton;
  Btn_AmUnit->setObjectName("Btn_AmUnit");
  Lab_AmUnit = new QLabel;
  Ed_AmFactor = MakeEdit("Ed_AmFactor");
  Ed_AmFactor->setToolTip("relative modulation amplitude (0..1)");
  Ed_AmCarrier = MakeEdit("Ed_AmCarrier");
  Ed_AmCarrier->setToolTip("relative carrier amplitude (0..1)");
  Ed_AmDuty = MakeEdit("Ed_AmDuty", 40);
  Cb_AmWave = MakeWaveList("Cb_AmWave");
  Ed_FmFreq = MakeEdit("Ed_FmFreq");
  Btn_FmUnit = new QPushButton;
  Btn_FmUnit->setObjectName("Btn_FmUnit");
  Lab_FmUnit = new QLabel;
  Ed_FmDeviation = MakeEdit("Ed_FmDeviation");
  Ed_FmDuty = MakeEdit("Ed_FmDuty", 40);
  Cb_FmWave = MakeWaveList("Cb_FmWave");
  auto* modulators = new QGridLayout;
  modulators->addWidget(new QLabel("AM"), 0, 0);
  modulators->addWidget(Btn_AmUnit, 0, 1);
  modulators->addWidget(Ed_AmFreq, 0, 2);
  modulators->addWidget(Lab_AmUnit, 0, 3);
  modulators->addWidget(Ed_AmFactor, 0, 4);
  modulators->addWidget(Ed_AmCarrier, 0, 5);
  modulators->addWidget(Ed_AmDuty, 0, 6);
  modulators->addWidget(new QLabel("%"), 0, 7);
  modulators->addWidget(Cb_AmWave, 0, 8);
  modulators->addWidget(new QLabel("FM"), 1, 0);
  modulators->addWidget(Btn_FmUnit, 1, 1);
  modulators->addWidget(Ed_FmFreq, 1, 2);
  modulators->addWidget(Lab_FmUnit, 1, 3);
  modulators->addWidget(Ed_FmDeviation, 1, 4);
  modulators->addWidget(new QLabel("Hz dev."), 1, 5);
  modulators->addWidget(Ed_FmDuty, 1, 6);
  modulators->addWidget(new QLabel("%"), 1, 7);
  modulators->addWidget(Cb_FmWave, 1, 8);
  layout->addLayout(modulators);
  for (QLineEdit* edit :
       {Ed_AmFreq, Ed_AmFactor, Ed_AmCarrier, Ed_AmDuty, Ed_FmFreq, Ed_FmDeviation, Ed_FmDuty}) {
    connect(edit, &QLineEdit::editingFinished, this, changed);
  }
  for (QComboBox* list : {Cb_AmWave, Cb_FmWave})
    connect(list, &QComboBox::currentIndexChanged, this, changed);
  // Switches one modulator between frequency and period. The order matters: the text must be read
  // while the unit bit still describes it. If the bit were flipped first, "0.5" typed as seconds
  // would be taken as 0.5 Hz.
  const auto toggleUnit = [this](int bit) {
    if (Updating()) return;
    ReadControlsIntoSettings();
    UConfig.SoundThread.SignalGeneratorUnits ^= bit;
    RefreshFromSettings();
  };
  // The lambda holds its own copy of toggleUnit, because the local one is gone when
  // MakeGeneratorsPage returns.
  connect(Btn_AmUnit, &QPushButton::clicked, this, [toggleUnit] { toggleUnit(kAmUnitBit); });
  connect(Btn_FmUnit, &QPushButton::clicked, this, [toggleUnit] { toggleUnit(kFmUnitBit); });

  Ed_NoiseLevel = MakeEdit("Ed_NoiseLevel", 50);
  Chk_NoiseOn = new QCheckBox("On");
  Chk_NoiseOn->setObjectName("Chk_NoiseOn");
  Chk_UseTable = new QCheckBox("use table");
  Chk_UseTable->setObjectName("Chk_UseTable");
  Chk_PttOn = new QCheckBox("PTT ON");
  Chk_PttOn->setObjectName("Chk_PttOn");
  Chk_GpsPhaseLock = new QCheckBox("GPS phase lock");
  Chk_GpsPhaseLock->setObjectName("Chk_GpsPhaseLock");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("Noise Generator"));
  bottom->addWidget(Ed_NoiseLevel);
  bottom->addWidget(new QLabel("dB / sqrt(Hz)"));
  for (QCheckBox* box : {Chk_NoiseOn, Chk_UseTable, Chk_PttOn, Chk_GpsPhaseLock})
    bottom->addWidget(box);
  auto* what = new QPushButton("What ?!");
  connect(what, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpWhat); });
  bottom->addWidget(what);
  layout->addLayout(bottom);
  // The noise level is stored in dB as parsed, whereas OnLevelEdited converts the oscillator
  // levels to an amplitude.
  connect(Ed_NoiseLevel, &QLineEdit::editingFinished, this, [this] {
    if (!Updating()) UConfig.Generator.NoiseLevel = GenLevel_ParseDb(Text(Ed_NoiseLevel).c_str());
  });
  connect(Chk_NoiseOn, &QCheckBox::toggled, this, [this](bool on) {
    if (!Updating()) UConfig.Generator.NoiseOn = on ? 1 : 0;
  });
  connect(Chk_UseTable, &QCheckBox::toggled, this, [this](bool on) {
    if (!Updating()) UConfig.Generator.UseSineTable = on ? 1 : 0;
  });
  // The PTT state goes to the hook and not into the settings, and RefreshFromSettings leaves this
  // box as it is.
  connect(Chk_PttOn, &QCheckBox::toggled, this, [this](bool on) {
    if (!Updating() && TGeneratorForm_SetPttLine != nullptr) TGeneratorForm_SetPttLine(on ? 1 : 0);
  });
  connect(Chk_GpsPhaseLock, &QCheckBox::toggled, this, [this](bool on) {
    if (!Updating()) UConfig.SrCalibrator.PhasesLockedToGPS = on ? 1 : 0;
  });
  return page;
}

QWidget* TGeneratorForm::MakeOptionsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  Ed_FSliderMin = MakeEdit("Ed_FSliderMin");
  Ed_FSliderMax = MakeEdit("Ed_FSliderMax");
  Chk_IQOutput = new QCheckBox("I/Q output");
  Chk_IQOutput->setObjectName("Chk_IQOutput");
  grid->addWidget(new QLabel("Frequency slider from"), 0, 0);
  grid->addWidget(Ed_FSliderMin, 0, 1);
  grid->addWidget(new QLabel("to"), 0, 2);
  grid->addWidget(Ed_FSliderMax, 0, 3);
  grid->addWidget(new QLabel("Hz"), 0, 4);
  grid->addWidget(Chk_IQOutput, 1, 0);
  grid->setRowStretch(2, 1);
  for (QLineEdit* edit : {Ed_FSliderMin, Ed_FSliderMax}) {
    // Either field triggers a check of both limits, since they are validated as a pair.
    connect(edit, &QLineEdit::editingFinished, this, [this] {
      if (!Updating()) ApplySliderRange();
    });
  }
  connect(Chk_IQOutput, &QCheckBox::toggled, this, [this](bool on) { OnIqOutputToggled(on); });
  return page;
}

QWidget* TGeneratorForm::MakeWaveformPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // The picture gets the form as well as its parent page, because it reads the radio buttons and
  // reports changes through the form.
  Img_Waveform = new TArbWavePicture(this, page);
  Img_Waveform->setObjectName("Img_Waveform");
  Img_Waveform->setMinimumSize(256, 120);
  Rb_EditPoints = new QRadioButton("Points");
  Rb_EditPoints->setObjectName("Rb_EditPoints");
  Rb_EditLines = new QRadioButton("Lines");
  Rb_EditLines->setObjectName("Rb_EditLines");
  // The two radio buttons exclude each other once the layout has given them the same parent.
  // Checking one here makes sure that a drawing mode is selected from the start.
  Rb_EditPoints->setChecked(true);
  Ed_Formula = new QLineEdit;
  Ed_Formula->setObjectName("Ed_Formula");
  Ed_Formula->setMaxLength(255);
  auto* fill = new QPushButton("Fill with  (expr.) :");
  fill->setObjectName("Btn_Fill");
  auto* load = new QPushButton("Load");
  load->setObjectName("Btn_Load");
  auto* save = new QPushButton("Save");
  save->setObjectName("Btn_Save");
  Lab_WaveInfo = new QLabel;
  Lab_WaveInfo->setObjectName("Lab_WaveInfo");
  auto* row = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Rb_EditPoints, Rb_EditLines, fill})
    row->addWidget(w);
  row->addWidget(Ed_Formula, 1);
  row->addWidget(load);
  row->addWidget(save);
  layout->addWidget(Img_Waveform, 1);
  layout->addLayout(row);
  layout->addWidget(Lab_WaveInfo);
  connect(fill, &QPushButton::clicked, this, [this] { FillFromFormula(); });
  connect(Ed_Formula, &QLineEdit::returnPressed, this, [this] { FillFromFormula(); });
  connect(load, &QPushButton::clicked, this, [this] { ChooseFileToLoad(); });
  connect(save, &QPushButton::clicked, this, [this] { ChooseFileToSave(); });
  return page;
}

// Copies the settings into the controls, the reverse of ReadControlsIntoSettings and the
// single-field handlers. updating_ is a counter and not a flag because RefreshOscillatorFrequency
// raises and lowers it again inside the loop; a flag would be cleared there, with the remaining
// controls still to be set.
void TGeneratorForm::RefreshFromSettings() {
  ++updating_;
  const T_TestGeneratorConfig& g = UConfig.Generator;
  const bool running = UConfig.SoundThread.StartSignalGenerator != 0;
  Pnl_OnOff->setText(GenPanel_Caption(running));
  Pnl_OnOff->setStyleSheet(running ? "background-color: lime;" : "");
  for (int i = 0; i < GENFORM_OSCILLATORS; ++i) {
    T_FunctionGeneratorConfig& o = UConfig.Generator.Generators[i];
    // An invalid code is corrected in the settings themselves, not just in the display.
    o.Wave = WaveCode(o.Wave);
    Osc[i].On->setChecked(o.Enabled != 0);
    Osc[i].AM->setChecked(o.AmMod != 0);
    Osc[i].FM->setChecked(o.FmMod != 0);
    Osc[i].Wave->setCurrentIndex(o.Wave);
    // Converts the linear amplitude to whole dB: 0.1 shows as -20, and 0.5 (about -6.02 dB) as -6.
    // The lower bound of 1e-15 keeps log10 away from zero, so an amplitude of 0 shows as -300.
    Osc[i].Level->setText(QString::number(
        static_cast<int>(std::lround(20.0 * std::log10(std::max(o.SinAmpl, 1e-15))))));
    RefreshOscillatorFrequency(i);
  }
  // g refers to the same structure, so the list indexes set below already see the corrected codes.
  UConfig.Generator.AmModWave = WaveCode(g.AmModWave);
  UConfig.Generator.FmModWave = WaveCode(g.FmModWave);
  Cb_AmWave->setCurrentIndex(g.AmModWave);
  Cb_FmWave->setCurrentIndex(g.FmModWave);
  RefreshUnits();
  Ed_AmFactor->setText(Number(g.AmModFactor, 3));
  Ed_AmCarrier->setText(Number(g.AmModCarrier, 3));
  Ed_AmDuty->setText(Number(g.AmDutyCyclePcnt, 3));
  Ed_FmDeviation->setText(Number(g.FmModDeviation, 3));
  Ed_FmDuty->setText(Number(g.FmDutyCyclePcnt, 3));
  Ed_NoiseLevel->setText(QString::number(static_cast<int>(std::lround(g.NoiseLevel))));
  Chk_NoiseOn->setChecked(g.NoiseOn != 0);
  Chk_UseTable->setChecked(g.UseSineTable != 0);
  Chk_GpsPhaseLock->setChecked(UConfig.SrCalibrator.PhasesLockedToGPS != 0);
  Chk_IQOutput->setChecked(g.IQOutput != 0);
  Ed_FSliderMin->setText(QString::number(UConfig.GeneratorFSliderMin));
  Ed_FSliderMax->setText(QString::number(UConfig.GeneratorFSliderMax));
  Ed_Formula->setText(AnalyserTextToQString(g.ArbitraryWaveformFormula));
  Img_Waveform->update();
  --updating_;
}

// Shows both modulator frequencies in the unit chosen by their bits. The conversion to a period
// happens for display only.
void TGeneratorForm::RefreshUnits() {
  const int units = UConfig.SoundThread.SignalGeneratorUnits;
  const T_TestGeneratorConfig& g = UConfig.Generator;
  const auto show = [](QPushButton* button, QLabel* unit, QLineEdit* edit, bool period, double f) {
    button->setText(period ? "Period" : "Freq");
    unit->setText(period ? "sec" : "Hz");
    edit->setText(Number(period ? GenUnits_FrequencyToPeriod(f) : f, 3));
  };
  show(Btn_AmUnit, Lab_AmUnit, Ed_AmFreq, (units & kAmUnitBit) != 0, g.AmModFreq);
  show(Btn_FmUnit, Lab_FmUnit, Ed_FmFreq, (units & kFmUnitBit) != 0, g.FmModFreq);
}

// Shows the stored frequency in both the edit field and the slider. It raises updating_ itself
// because handlers also call it outside a full refresh. Otherwise the slider's valueChanged would
// reach OnSliderMoved, which would replace the exact frequency with that of the nearest slider
// position.
void TGeneratorForm::RefreshOscillatorFrequency(int i) {
  ++updating_;
  const double f = UConfig.Generator.Generators[i].SinFreq;
  const double fmin = UConfig.GeneratorFSliderMin;
  const double fmax = UConfig.GeneratorFSliderMax;
  Osc[i].Freq->setText(Number(f, 3));
  // The range has to come first, since setValue limits the position to the range in force at that
  // moment.
  Osc[i].Slider->setRange(0, GenSlider_Max(fmax));
  Osc[i].Slider->setValue(GenSlider_PositionOf(f, fmin, fmax));
  --updating_;
}

// Returns Hz whichever unit the text is in. Text in Hz goes through the expression interpreter, a
// period through the plain number parser.
double TGeneratorForm::ModulatorFrequency(const QLineEdit* edit, bool asPeriod,
                                          double previous) const {
  const std::string text = Text(edit);
  if (!asPeriod) return CLI_EvalExpressionString(CLI_SLOT_NUMERIC_ENTRY, text.c_str(), previous);
  // The previous value is a frequency, so it is converted to a period first to match the unit of
  // the text.
  const double period = GenText_ToNumber(text.c_str(), GenUnits_FrequencyToPeriod(previous));
  return GenUnits_PeriodToFrequency(period);
}

// Leaves out oscillator frequency and level, which have their own handlers. Those fields show
// rounded values, so reading them on each click would coarsen the settings: an amplitude of 0.5 is
// shown as -6 dB and would come back as about 0.501.
void TGeneratorForm::ReadControlsIntoSettings() {
  T_TestGeneratorConfig& g = UConfig.Generator;
  for (int i = 0; i < GENFORM_OSCILLATORS; ++i) {
    T_FunctionGeneratorConfig& o = g.Generators[i];
    o.Enabled = Osc[i].On->isChecked() ? 1 : 0;
    o.AmMod = Osc[i].AM->isChecked() ? 1 : 0;
    o.FmMod = Osc[i].FM->isChecked() ? 1 : 0;
    o.Wave = WaveCode(Osc[i].Wave->currentIndex());
  }
  const int units = UConfig.SoundThread.SignalGeneratorUnits;
  // The unit bits must still be the ones the fields were displayed with, as they decide how the
  // text is interpreted.
  g.AmModFreq = ModulatorFrequency(Ed_AmFreq, (units & kAmUnitBit) != 0, g.AmModFreq);
  g.FmModFreq = ModulatorFrequency(Ed_FmFreq, (units & kFmUnitBit) != 0, g.FmModFreq);
  g.AmModFactor = GenText_ToNumber(Text(Ed_AmFactor).c_str(), g.AmModFactor);
  g.AmModCarrier = GenText_ToNumber(Text(Ed_AmCarrier).c_str(), g.AmModCarrier);
  // Both duty cycles pass 50 % to the parser as the second value, where the neighbouring fields
  // pass their current setting.
  g.AmDutyCyclePcnt = GenText_ToNumber(Text(Ed_AmDuty).c_str(), 50.0);
  g.FmModDeviation = GenText_ToNumber(Text(Ed_FmDeviation).c_str(), g.FmModDeviation);
  g.FmDutyCyclePcnt = GenText_ToNumber(Text(Ed_FmDuty).c_str(), 50.0);
  g.AmModWave = WaveCode(Cb_AmWave->currentIndex());
  g.FmModWave = WaveCode(Cb_FmWave->currentIndex());
}

// The text may be an expression. After evaluation the field is rewritten from the stored result,
// so "2*500" turns into "1000", and the slider follows.
void TGeneratorForm::OnFrequencyEdited(int i) {
  if (Updating()) return;
  T_FunctionGeneratorConfig& o = UConfig.Generator.Generators[i];
  o.SinFreq =
      CLI_EvalExpressionString(CLI_SLOT_NUMERIC_ENTRY, Text(Osc[i].Freq).c_str(), o.SinFreq);
  RefreshOscillatorFrequency(i);
}

// Levels are taken in whole dB. The parsed number is written back so that the field shows exactly
// the level the amplitude was computed from.
void TGeneratorForm::OnLevelEdited(int i) {
  if (Updating()) return;
  const int dB = GenLevel_ParseDb(Text(Osc[i].Level).c_str());
  UConfig.Generator.Generators[i].SinAmpl = GenLevel_AmplitudeOfDb(dB);
  ++updating_;
  Osc[i].Level->setText(QString::number(dB));
  --updating_;
}

// Stores the unrounded frequency and shows it with two decimals. Only the text is updated, since
// the slider already stands where the user put it.
void TGeneratorForm::OnSliderMoved(int i, int position) {
  if (Updating()) return;
  const double f =
      GenSlider_FrequencyAt(position, UConfig.GeneratorFSliderMin, UConfig.GeneratorFSliderMax);
  UConfig.Generator.Generators[i].SinFreq = f;
  ++updating_;
  Osc[i].Freq->setText(Number(f, 2));
  --updating_;
}

// Takes both limits from the edit fields, has them checked against the sample rate and the I/Q
// mode, and stores the result. The fields keep the typed text and show the outcome by colour
// alone.
void TGeneratorForm::ApplySliderRange() {
  const double typedMin =
      GenText_ToNumber(Text(Ed_FSliderMin).c_str(), UConfig.GeneratorFSliderMin);
  const double typedMax =
      GenText_ToNumber(Text(Ed_FSliderMax).c_str(), UConfig.GeneratorFSliderMax);
  const T_GenSliderRange r =
      GenSlider_CheckRange(typedMin, typedMax, SampleRate(), UConfig.Generator.IQOutput != 0);
  const auto colour = [&r](QLineEdit* edit, bool clipped) {
    // Clipping takes precedence over an empty range: a clipped field turns light red, and yellow
    // appears only on fields that were not clipped.
    edit->setStyleSheet(clipped   ? "background-color: #FFBFBF;"
                        : r.Empty ? "background-color: yellow;"
                                  : "");
  };
  colour(Ed_FSliderMin, r.FminClipped);
  colour(Ed_FSliderMax, r.FmaxClipped);
  // The settings hold whole Hz, and trunc cuts towards zero: 99.9 becomes 99 and -99.9 becomes
  // -99.
  UConfig.GeneratorFSliderMin = static_cast<int32_t>(std::trunc(r.Fmin));
  UConfig.GeneratorFSliderMax = static_cast<int32_t>(std::trunc(r.Fmax));
  // The frequencies stay the same, but their slider positions depend on the limits.
  for (int i = 0; i < GENFORM_OSCILLATORS; ++i) RefreshOscillatorFrequency(i);
}

void TGeneratorForm::OnIqOutputToggled(bool on) {
  if (Updating()) return;
  // Must be stored before ApplySliderRange runs, because the range check there reads the I/Q flag
  // from the settings.
  UConfig.Generator.IQOutput = on ? 1 : 0;
  const double fmin = GenSlider_FminAfterIqChange(
      GenText_ToNumber(Text(Ed_FSliderMin).c_str(), 0.0), UConfig.GeneratorFSliderMax, on);
  ++updating_;
  // The new lower limit is passed on through the edit field, as ApplySliderRange reads its limits
  // from there.
  Ed_FSliderMin->setText(QString::number(static_cast<int>(fmin)));
  --updating_;
  ApplySliderRange();
}

// The formula is evaluated from its copy in the settings, so the stored text and the one used for
// filling are the same, even if the copy was cut to the buffer size.
void TGeneratorForm::FillFromFormula() {
  T_TestGeneratorConfig& g = UConfig.Generator;
  SafeStrCopy(g.ArbitraryWaveformFormula, Text(Ed_Formula).c_str(),
              sizeof g.ArbitraryWaveformFormula);
  TestGen_FillArbWaveformFromFormula(g.ArbitraryWaveformFormula);
  // Marks the formula, not a file, as the source of the waveform; loading or saving a file sets
  // this to 1.
  g.LoadAWFromFile = 0;
  Lab_WaveInfo->setText(AnalyserTextToQString(TestGen_GetArbWaveInfo()));
  WaveformChanged();
}

// Stores the path in the settings and loads from that copy. StartFolder uses the same path, so the
// next file dialog opens in this folder.
void TGeneratorForm::LoadWaveformFile(const QString& path) {
  T_TestGeneratorConfig& g = UConfig.Generator;
  SafeStrCopy(g.ArbitraryWaveformFile, QStringToAnalyserText(path).c_str(),
              sizeof g.ArbitraryWaveformFile);
  g.LoadAWFromFile = 1;
  if (TestGen_LoadArbWaveformFile(g.ArbitraryWaveformFile)) {
    Lab_WaveInfo->setText(QString("Loaded %1 samples from file.").arg(ArbWave_GetPointCount()));
  } else {
    Lab_WaveInfo->setText(AnalyserTextToQString(TestGen_GetArbWaveInfo()));
  }
  WaveformChanged();
}

// The saved file becomes the stored waveform source, as after loading. Saving does not alter the
// samples, so the picture needs no repaint.
void TGeneratorForm::SaveWaveformFile(const QString& path) {
  T_TestGeneratorConfig& g = UConfig.Generator;
  SafeStrCopy(g.ArbitraryWaveformFile, QStringToAnalyserText(path).c_str(),
              sizeof g.ArbitraryWaveformFile);
  g.LoadAWFromFile = 1;
  if (!TestGen_SaveArbWaveformFile(g.ArbitraryWaveformFile)) {
    Lab_WaveInfo->setText(AnalyserTextToQString(TestGen_GetArbWaveInfo()));
  }
}

void TGeneratorForm::ChooseFileToLoad() {
  QFileDialog dialog(this, "Load waveform from a SHORT audio file", StartFolder(), DialogFilter());
  // Qt appends this suffix to a name typed without one.
  dialog.setDefaultSuffix("WAV");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    LoadWaveformFile(dialog.selectedFiles().first());
  }
}

void TGeneratorForm::ChooseFileToSave() {
  QFileDialog dialog(this, "Save arbitrary waveform as audio file", StartFolder(), DialogFilter());
  dialog.setDefaultSuffix("WAV");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    SaveWaveformFile(dialog.selectedFiles().first());
  }
}

// update() only schedules a paint event, so several changes in quick succession can share one
// repaint. The points are fetched when painting.
void TGeneratorForm::WaveformChanged() { Img_Waveform->update(); }

// This is the first fill of the controls after construction, and it also picks up changes that
// scripts made while the form was hidden.
void TGeneratorForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshFromSettings();
}

void TGeneratorForm::closeEvent(QCloseEvent* event) {
  StorePlacement();
  QWidget::closeEvent(event);
}

void TGeneratorForm::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* onTop = menu.addAction("Stay on top");
  onTop->setCheckable(true);
  onTop->setChecked(UConfig.GeneratorForm.FormStyle == FORM_STYLE_STAY_ON_TOP);
  QAction* help = menu.addAction("Help");
  // exec returns null when the menu is dismissed, and then neither branch runs. A click on the
  // checkable entry has already toggled it, so isChecked() below gives the new state.
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == onTop) {
    UConfig.GeneratorForm.FormStyle =
        onTop->isChecked() ? FORM_STYLE_STAY_ON_TOP : FORM_STYLE_NORMAL;
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop->isChecked());
    // Qt hides a window when its flags change, so it has to be shown again. This also runs
    // showEvent and with it a refresh.
    show();
  } else if (chosen == help) {
    HELP_ShowHelpContext(kHelpContext);
  }
}

// Besides the geometry, this stores the slider limits straight from the edit fields, cut to whole
// Hz and without the range check of ApplySliderRange.
void TGeneratorForm::StorePlacement() {
  T_WindowPlacement& p = UConfig.GeneratorForm;
  p.Left = x();
  p.Top = y();
  p.Width = width();
  p.Height = height();
  p.Visible = isVisible() ? 1 : 0;
  UConfig.GeneratorFSliderMin =
      static_cast<int32_t>(GenText_ToNumber(Text(Ed_FSliderMin).c_str(), 0.0));
  UConfig.GeneratorFSliderMax =
      static_cast<int32_t>(GenText_ToNumber(Text(Ed_FSliderMax).c_str(), 10000.0));
}

void TGeneratorForm::RestorePlacement() {
  T_WindowPlacement& p = UConfig.GeneratorForm;
  // Slightly negative coordinates are valid: -5 is used as stored, while -20 leaves the window at
  // its current position.
  int32_t left = p.Left < kUnsetPosition ? x() : p.Left;
  int32_t top = p.Top < kUnsetPosition ? y() : p.Top;
  // Both sides must be at least 20 pixels, otherwise the size set by the constructor remains.
  if (p.Width >= 20 && p.Height >= 20) resize(p.Width, p.Height);
  MoveWindowOnScreen(this, left, top);
  // The constructor calls this before the window is shown, so no extra show() is needed after
  // changing the flag, unlike in contextMenuEvent.
  if (p.FormStyle == FORM_STYLE_STAY_ON_TOP) setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// form_ is a plain pointer. The picture is a descendant of the form in Qt's object tree and is
// deleted along with it.
TArbWavePicture::TArbWavePicture(TGeneratorForm* form, QWidget* parent)
    : QWidget(parent), form_(form) {}

// Draws one black pixel per waveform point on white, without joining lines; with no points the
// picture stays white. The widget size used for scaling is also passed to ArbWave_DrawSegment, so
// drawing and mouse input share one coordinate system.
QImage TArbWavePicture::Render() const {
  QImage picture(size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  const int n = ArbWave_GetPointCount();
  for (int i = 0; i < n; ++i) {
    int x = 0, y = 0;
    ArbWave_PointPixel(i, n, ArbWave_GetPoint(i), width(), height(), &x, &y);
    picture.setPixel(x, y, qRgb(0, 0, 0));
  }
  return picture;
}

void TArbWavePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}

// Starts a drag in either mode and remembers its start. In Points mode a segment of zero length is
// drawn at once, so a click without movement also takes effect.
void TArbWavePicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drawing_ = true;
  last_ = event->position().toPoint();
  if (form_->Rb_EditPoints->isChecked() &&
      ArbWave_DrawSegment(last_.x(), last_.y(), last_.x(), last_.y(), width(), height())) {
    form_->WaveformChanged();
  }
}

// In Points mode each movement draws a segment from the previous position, which keeps fast
// strokes connected. In Lines mode it returns before touching last_, so the press position is kept
// for the release.
void TArbWavePicture::mouseMoveEvent(QMouseEvent* event) {
  if (!drawing_ || !form_->Rb_EditPoints->isChecked()) return;
  const QPoint now = event->position().toPoint();
  if (ArbWave_DrawSegment(last_.x(), last_.y(), now.x(), now.y(), width(), height()))
    form_->WaveformChanged();
  last_ = now;
}

// Ends the drag. In Lines mode the whole segment is drawn here: a press at (10,20) and a release
// at (60,80) give one line between these two positions. Releasing another button does not end the
// drag.
void TArbWavePicture::mouseReleaseEvent(QMouseEvent* event) {
  if (!drawing_ || event->button() != Qt::LeftButton) return;
  drawing_ = false;
  const QPoint now = event->position().toPoint();
  if (form_->Rb_EditLines->isChecked() &&
      ArbWave_DrawSegment(last_.x(), last_.y(), now.x(), now.y(), width(), height())) {
    form_->WaveformChanged();
  }
}
