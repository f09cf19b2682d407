/*
 * Shows the analysis parameters of an audio file in a modal dialog and lets the user change them.
 * RunAudioFilePropertiesDialog hands the caller's record to Load, which keeps a copy and fills the
 * widgets, and copies it back only after OK, when Store has read the widgets. In between, signal
 * handlers keep the derived fields in step: the sample count follows data type and channels, the
 * resolution follows FFT size and decimation. FFT size, decimation and debug mode are not in the
 * record: Store writes them straight to UConfig.
 */
#include "analyser/streams/windows/audio_file_prop_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

#include "analyser/common/date_time_format.h"
#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/window_text.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/audio_file_types.h"

namespace {

constexpr int kDebugMode = 16;     // bit value of "WaveAnalysisOptions"
constexpr int kDialogHelp = 1401;  // F1 anywhere in the dialog
constexpr int kButtonHelp = 1402;  // its "?" button

QString Pattern(const char* pattern, double x) {
  char text[64];
  FormatFloatPattern(pattern, x, text, sizeof text);
  return QString::fromLatin1(text);
}

// Empty or malformed text gives the fallback, so a typing error leaves the old value in place;
// zero and negative numbers are taken as typed.
double NumberOr(const QLineEdit* field, double fallback) {
  bool ok = false;
  const double value = field->text().trimmed().toDouble(&ok);
  return ok ? value : fallback;
}

// A reference into the live configuration, not a copy: what Store assigns through it takes effect
// there at once.
T_FftParams& MainFft() { return UConfig.Fft[0].Params[0]; }

}  // namespace

TAudioFilePropFrm::TAudioFilePropFrm(QWidget* parent) : QDialog(parent) {
  setObjectName("AudioFilePropFrm");
  setWindowTitle("Audio file analysis");
  Build();
}

void TAudioFilePropFrm::Build() {
  auto* grid = new QGridLayout;
  auto field = [this](const char* name, const char* hint = nullptr) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    if (hint != nullptr) edit->setToolTip(hint);
    return edit;
  };
  auto list = [this](const char* name, std::initializer_list<const char*> items) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    for (const char* item : items) box->addItem(item);
    return box;
  };
  auto check = [this](const char* caption, const char* name) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    return box;
  };
  fileRate_ = field("FileRate");
  procRate_ = field("ProcRate");
  procRate_->setEnabled(false);
  channels_ = field("Channels");
  dataType_ = new QComboBox(this);
  dataType_->setObjectName("DataType");
  // The items stand in the order of the table, so the list's index serves directly as an index
  // into AudioDataTypes in the methods below.
  for (const T_AudioDataType& t : AudioDataTypes) dataType_->addItem(t.text);
  byteOrder_ = list("ByteOrder", {"Little endian (Intel)", "Big endian (Motorola)"});
  fullScale_ = field("FullScale", "full-scale value (for floating point data only)");
  samples_ = field("Samples");
  freqOffset_ = field("FreqOffset", "frequency offset from external VFO and/or internal NCO");
  date_ = field("Date");
  time_ = field("Time");
  fftSize_ = new QComboBox(this);
  fftSize_->setObjectName("FftSize");
  // Powers of two from 4 to 524288. The number itself is attached to each item, so Load finds a
  // size by value and Store reads it back without parsing the caption.
  for (int n = 4; n <= 524288; n *= 2) fftSize_->addItem(QString("%1 points").arg(n), n);
  decimation_ = field("Decimation");
  resolution_ = new QLabel(this);
  resolution_->setObjectName("Resolution");
  speed_ = list("Speed", {"slow, smooth scroll", "medium, rapid scroll",
                          "fast, occasional waterfall updates"});
  scroll_ = list("Scroll", {"as set for real-time operation", "automatic, for 50% FFT overlap",
                            "automatic, fill one spectrogram screen"});
  iq_ = check("using I/Q-samples", "IQ");
  iqInverted_ = check("using I/-Q-samples", "IQInverted");
  limitRange_ = check("limit displayed frequency range", "LimitRange");
  endless_ = check("play/analyze in an endless loop", "Endless");
  debug_ = check("debug mode", "Debug");
  const std::pair<const char*, QWidget*> rows[] = {
      {"File sample rate [Hz]", fileRate_},
      {"Proc sample rate [Hz]", procRate_},
      {"Nr of Channels", channels_},
      {"Data Type", dataType_},
      {"Byte order", byteOrder_},
      {"0 dBfs at", fullScale_},
      {"Number of samples", samples_},
      {"Freq offset [Hz]", freqOffset_},
      {"Date (YYYY-MM-DD)", date_},
      {"Time (HH:MM:SS)", time_},
      {"FFT", fftSize_},
      {"decimate by", decimation_},
      {"Speed (w/o replay):", speed_},
      {"Scroll Interval", scroll_},
  };
  int row = 0;
  for (const auto& [caption, widget] : rows) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(widget, row++, 1);
  }
  grid->addWidget(new QLabel("(date and time of 1st recorded sample)", this), row++, 1);
  grid->addWidget(resolution_, row++, 1);
  for (QCheckBox* box : {iq_, iqInverted_, limitRange_, endless_, debug_}) {
    grid->addWidget(box, row++, 0, 1, 2);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* help = buttons->addButton("?", QDialogButtonBox::HelpRole);
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kButtonHelp); });
  // Store must run before accept, because the caller fetches Params() as soon as exec returns.
  // Cancel skips Store, so neither the record nor UConfig changes.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Store(&params_);
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Connected only after the lists are filled: the first item added to an empty combo box already
  // changes its index, which would call the handler in a half-built dialog.
  connect(dataType_, &QComboBox::currentIndexChanged, this, [this] {
    if (busy_ == 0) DataTypeChanged();
  });
  connect(channels_, &QLineEdit::textChanged, this, [this] {
    // textChanged also comes from the setText in Load, where fileBytes_ does not yet belong to the
    // new file; a sample count worked out then would be wrong.
    if (busy_ != 0) return;
    const bool stereo = channels_->text().toInt() > 1;
    iq_->setEnabled(stereo);
    iqInverted_->setEnabled(stereo);
    UpdateSampleCount();
  });
  // textEdited is sent for the user's typing but not for setText, so the text DataTypeChanged puts
  // in keeps its mark as coming from the type list.
  connect(fullScale_, &QLineEdit::textEdited, this, [this] { fullScaleFromChoice_ = false; });
  // The two boxes exclude each other, but both may be off. Unchecking the other one sends
  // toggled(false), which does nothing here, so the handlers do not call each other in a loop.
  connect(iq_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) iqInverted_->setChecked(false);
  });
  connect(iqInverted_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) iq_->setChecked(false);
  });
  connect(fftSize_, &QComboBox::currentIndexChanged, this, [this] { UpdateResolution(); });
  connect(decimation_, &QLineEdit::textChanged, this, [this] { UpdateResolution(); });
}

void TAudioFilePropFrm::Load(const T_AudioFileParams& p) {
  params_ = p;
  // Holds back the handlers for data type, channels and resolution until all fields belong to the
  // new record.
  ++busy_;
  fileRate_->setText(Pattern("0.0######", p.FileSampleRate));
  // In analysis mode 1 the file's own rate is shown as the processing rate. Store reads this field
  // back, so OK also puts it into ProcessingSampleRate.
  procRate_->setText(
      Pattern("0.0######", p.AnalysisMode == 1 ? p.FileSampleRate : p.ProcessingSampleRate));
  channels_->setText(QString::number(p.Channels));
  // The conditions need opposite values of InvertedQ, so at most one box gets checked and the
  // exclusion handlers, which busy_ does not stop, have nothing to undo.
  iq_->setChecked(p.IqInput && !p.InvertedQ);
  iqInverted_->setChecked(p.IqInput && p.InvertedQ);
  iq_->setEnabled(p.Channels > 1);
  iqInverted_->setEnabled(p.Channels > 1);
  dataType_->setCurrentIndex(AudioDataTypeIndex(p.BytesPerSample, p.DataTypeFlags));
  byteOrder_->setCurrentIndex((p.DataTypeFlags & SAMPLE_TYPE_BIG_ENDIAN) ? 1 : 0);
  fullScale_->setText(Pattern("###0.0", p.FullScaleValue));
  fullScaleFromChoice_ = false;  // the value shown at activation counts as the user's
  const int type = dataType_->currentIndex();
  // The test for type <= 0 comes first and keeps an index of -1 (nothing selected) away from the
  // table.
  fullScale_->setEnabled(type <= 0 || (AudioDataTypes[type].flags & SAMPLE_TYPE_FLOAT));
  samples_->setText(QString::number(p.NumberOfSamples));
  // The size of the sample data stays fixed while the user tries other formats; UpdateSampleCount
  // divides it again. The product is formed in 64 bits, as recordings can exceed 2 GB.
  fileBytes_ = static_cast<int64_t>(p.BytesPerSample) * p.Channels * p.NumberOfSamples;
  freqOffset_->setText(Pattern("0.0######", p.FrequencyOffset));
  // A size that is not in the list gives index -1 and an empty selection; Store then finds no
  // positive size and keeps the configured one.
  fftSize_->setCurrentIndex(fftSize_->findData(MainFft().NrOfSamples));
  decimation_->setText(QString::number(MainFft().RateDivisor));
  // An index outside the list falls back to the first item, and OK then stores 0.
  speed_->setCurrentIndex(p.SpeedIndex >= 0 && p.SpeedIndex < speed_->count() ? p.SpeedIndex : 0);
  scroll_->setCurrentIndex(p.ScrollIntervalMode >= 0 && p.ScrollIntervalMode < scroll_->count()
                               ? p.ScrollIntervalMode
                               : 0);
  limitRange_->setChecked(p.LimitFrequencyRange != 0);
  endless_->setChecked(p.EndlessLoop != 0);
  debug_->setChecked(UConfig.WaveAnalysis.WaveAnalysisOptions & kDebugMode);
  char text[40];
  UTL_FormatDateAndTime("YYYY-MM-DD", p.StartTime, text);
  date_->setText(text);
  UTL_FormatDateAndTime("hh:mm:ss.sss", p.StartTime, text);
  time_->setText(text);
  --busy_;
  // Has to follow the decrement, as UpdateResolution returns at once while busy_ is set.
  UpdateResolution();
}

// After Load the full-scale text counts as the user's, so choosing a float type keeps it. Choosing
// an integer type replaces it with the type's own text, if it has one, and sets
// fullScaleFromChoice_; a float type chosen next may then replace that text in turn. Typing clears
// the flag and protects the field from float types again.
void TAudioFilePropFrm::DataTypeChanged() {
  const int type = dataType_->currentIndex();
  if (type < 0) return;
  const T_AudioDataType& t = AudioDataTypes[type];
  const bool isFloat = (t.flags & SAMPLE_TYPE_FLOAT) != 0;
  fullScale_->setEnabled(type == 0 || isFloat);
  // A float type shows "1.0" unless the field holds a text of the user's.
  if (t.fullScale != nullptr &&
      (!isFloat || fullScaleFromChoice_ || fullScale_->text().isEmpty())) {
    fullScale_->setText(t.fullScale);
    fullScaleFromChoice_ = true;
  }
  UpdateSampleCount();
}

void TAudioFilePropFrm::UpdateSampleCount() {
  const int channels = channels_->text().toInt();
  const int type = dataType_->currentIndex();
  const int bytes = type >= 0 ? AudioDataTypes[type].bytes : 0;
  if (channels > 0 && bytes > 0 && fileBytes_ > 0) {
    // 1,000,000 samples of 2 bytes in 2 channels are 4,000,000 bytes; with a 4-byte type chosen
    // the field shows 500,000. The division drops an incomplete last sample. Without a usable
    // channel count, type or size the old number stays.
    samples_->setText(QString::number(fileBytes_ / (static_cast<int64_t>(channels) * bytes)));
  }
}

void TAudioFilePropFrm::UpdateResolution() {
  if (busy_ != 0) return;
  char text[64];
  AudioFileResolutionText(NumberOr(procRate_, params_.ProcessingSampleRate),
                          fftSize_->currentData().toInt(), decimation_->text().toInt(), text,
                          sizeof text);
  resolution_->setText(text);
}

void TAudioFilePropFrm::Store(T_AudioFileParams* p) {
  p->FileSampleRate = NumberOr(fileRate_, p->FileSampleRate);
  p->ProcessingSampleRate = NumberOr(procRate_, p->ProcessingSampleRate);
  p->Channels = static_cast<int32_t>(NumberOr(channels_, p->Channels));
  p->IqInput = iq_->isChecked() || iqInverted_->isChecked();
  p->InvertedQ = iqInverted_->isChecked();
  const int type = dataType_->currentIndex();
  if (type >= 0) {
    const T_AudioDataType& t = AudioDataTypes[type];
    p->BytesPerSample = t.bytes;
    // The flags are rebuilt from the table entry, and the byte order comes from its own list, so
    // changing the type does not lose the big-endian choice.
    p->DataTypeFlags = t.flags | (byteOrder_->currentIndex() == 1 ? SAMPLE_TYPE_BIG_ENDIAN : 0);
    // Integer types leave the stored full-scale value alone, whatever the disabled field shows.
    if (t.flags & SAMPLE_TYPE_FLOAT) {
      p->FullScaleValue = CLI_EvalExpressionString(
          8, QStringToAnalyserText(fullScale_->text()).c_str(), p->FullScaleValue);
    }
  }
  p->NumberOfSamples = samples_->text().toLongLong();
  p->FrequencyOffset = NumberOr(freqOffset_, p->FrequencyOffset);
  MainFft().NrOfSamples =
      fftSize_->currentData().toInt() > 0 ? fftSize_->currentData().toInt() : MainFft().NrOfSamples;
  bool ok = false;
  const int decimation = decimation_->text().toInt(&ok);
  // Only a whole number is taken: an empty field or "2.5" leaves the divisor as it was.
  if (ok) MainFft().RateDivisor = decimation;
  p->SpeedIndex = speed_->currentIndex();
  p->ScrollIntervalMode = scroll_->currentIndex();
  p->LimitFrequencyRange = limitRange_->isChecked();
  p->EndlessLoop = endless_->isChecked();
  auto& options = UConfig.WaveAnalysis.WaveAnalysisOptions;
  // Changes the debug bit alone; the other option bits keep their values.
  options = debug_->isChecked() ? (options | kDebugMode) : (options & ~kDebugMode);
  // The parser reads a missing number as 0, so only a date and time of the right form are taken.
  static const QRegularExpression form(
      R"(^\s*\d{4}-\d{1,2}-\d{1,2} \s*\d{1,2}:\d{1,2}(:\d{1,2}(\.\d*)?)?\s*$)");
  const QString text = date_->text().trimmed() + " " + time_->text().trimmed();
  // Seconds may be missing, so "12:30" is a valid time, but an empty date or time field does not
  // match and the start time stays.
  if (form.match(text).hasMatch()) {
    const std::string when = QStringToAnalyserText(text);
    const char* cursor = when.c_str();
    // Parsing into a local keeps StartTime intact if the parser fails halfway. The cursor points
    // into the string above, which has to live until the call returns.
    double start = p->StartTime;
    if (UTL_ParseDateAndTime("YYYY-MM-DD hh:mm:ss.s", &start, &cursor)) p->StartTime = start;
  }
}

// Returns the result of exec. The record must exist, as it is read before the dialog opens; it is
// overwritten only on OK. A null caption keeps the title set by the constructor.
int RunAudioFilePropertiesDialog(const char* caption, T_AudioFileParams* params) {
  TAudioFilePropFrm dialog;
  HelpContext_SetWindow(&dialog, kDialogHelp);
  dialog.Load(*params);
  if (caption != nullptr) dialog.setWindowTitle(AnalyserTextToQString(caption));
  const int result = dialog.exec();
  if (result == QDialog::Accepted) *params = dialog.Params();
  return result;
}
