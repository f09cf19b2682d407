// The "Freq" page's fields: how numbers are written into them and read back, and their refresh
// from the VFO and the displayed range of a channel.
#include "analyser/main/numeric_fields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/units.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_peers.h"

namespace {

// A bit mask tested against UConfig.Sdr.Options, as is kFollowRadio; the two options are
// independent of each other.
constexpr int kAddVfo = 0x02;       // SDR Options: the shown frequencies include the VFO
constexpr int kFollowRadio = 0x20;  // SDR Options: the VFO and the radio follow each other
constexpr int kKindFrequency = 17;
constexpr int kKindTime = 18;
// The display channel whose range is a time; the other channels hold frequencies.
constexpr int kCorrelogram = 4;
constexpr int kMinFontHeight = 9;   // pixels
constexpr int kEditTextMargin = 2;  // a line edit's own space between its frame and its text
constexpr int kCaretWidth = 1;
constexpr int kFrequencyFieldHeight = 36;  // the three fields of the "Freq" tab

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The form's nesting counter raised for the lifetime of the guard.
struct T_Nesting {
  // A counter rather than a flag: UpdateFrequencyControls calls UpdateDisplayRangeEdits, which
  // raises it a second time, and the outer guard must still hold when the inner one ends. The
  // destructor never takes it below 0.
  explicit T_Nesting(TAudalyx* form) : form_(form) { ++form_->iGuiUpdateNesting; }
  ~T_Nesting() { form_->iGuiUpdateNesting = std::max(0, form_->iGuiUpdateNesting - 1); }
  TAudalyx* form_;
};

// Unlike SetNumericEditText this leaves the font and the caret alone; UpdateFrequencyControls fits
// the font of both range fields afterwards.
void SetRangeText(QLineEdit* edit, int kind, double value) {
  char text[48];
  const int decimals = UConfig.FreqInputFieldsNumDecimalPlaces;
  UTL_FormatValueWithUnit(text, 40, (6 + decimals) | UNIT_FORMAT_BLANK, kind, value);
  edit->setText(QString::fromLatin1(text));
}

// Caret 0 puts the caret at the decimal point, or before the last digit when no decimals are
// shown, so a rewrite loses the digit the user had picked.
void WriteVfoField(TAudalyx* form) {
  SetNumericEditText(form->Ed_VFO, UConfig.Sdr.NcoFreqHz, 0,
                     UConfig.FreqInputFieldsNumDecimalPlaces, ' ');
}

// Without the hook the radio counts as being at 0 Hz.
double RadioFrequency() { return SPEC_Peers.GetRigFrequency ? SPEC_Peers.GetRigFrequency() : 0; }

void SendToRadio(double hz) {
  if (SPECDISP_Peers.SerialPortsSetRigFrequency) SPECDISP_Peers.SerialPortsSetRigFrequency(hz, 0);
}

}  // namespace

std::string FormatNumericEditText(double value, int decimals, char group) {
  decimals = std::clamp(decimals, 0, 9);
  const bool negative = value < 0;
  // Rounding happens here, on the whole value, so that a carry reaches the integer digits:
  // 999.9996 with 3 decimals becomes 1000.000099 and is written as 1000.000. An exact half goes
  // down: 0.5 without decimals gives 0.999, written as 0.
  double v = std::fabs(value) + 0.499 * std::pow(10.0, -decimals);
  const int width = decimals == 0 ? 10 : decimals + 11;
  std::string reversed;
  if (decimals > 0) {
    // Cutting off is right here because v is already rounded: 0.89599 x 100 = 89.599 gives 89. The
    // loop runs once per decimal, so leading zeros of the fraction are kept.
    long long fraction = static_cast<long long>((v - std::floor(v)) * std::pow(10.0, decimals));
    for (int i = 0; i < decimals; ++i, fraction /= 10)
      reversed += static_cast<char>('0' + fraction % 10);
    reversed += '.';
  }
  double integer = std::floor(v);
  for (int digit = 1; digit <= 12; ++digit) {
    reversed += static_cast<char>('0' + static_cast<int>(std::fmod(integer, 10.0)));
    integer = std::floor(integer / 10);
    // Leaving before the separator is added keeps one from standing in front of the first digit.
    // The test comes after a digit is written, so 0 still gives "0".
    if (integer <= 0) break;
    if (group != 0 && digit % 3 == 0 && digit < 12) reversed += group;
  }
  if (negative) reversed += '-';
  std::string text(reversed.rbegin(), reversed.rend());
  // Padding goes in last, in front of the sign; a text already longer than the width is left as it
  // is.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Walks from the decimal point, counting digits only, so group separators are stepped over. In
// "1234.5" caret 1 gives index 3, before the 4. The sign of `caret` lets just one of the two loops
// run.
int NumericEditCaretIndex(const std::string& text, int caret) {
  const size_t point = text.find('.');
  int pos = static_cast<int>(point == std::string::npos ? text.size() : point);
  // A text without a point has no decimals to walk into.
  if (point == std::string::npos && caret < 0) caret = 0;
  for (int digits = 0; caret > 0 && digits < caret && pos > 0;) {
    if (IsDigit(text[--pos])) ++digits;
  }
  // The first character passed is the point itself, which is not counted: -1 ends behind the first
  // decimal.
  for (int digits = 0; caret < 0 && digits < -caret && pos < static_cast<int>(text.size());) {
    if (IsDigit(text[pos++])) ++digits;
  }
  // Staying before the last character leaves a digit right of the caret for ParseNumericEditText
  // to take as the step. The inner max covers an empty text, which gives 0.
  return std::clamp(pos, 0, std::max(0, static_cast<int>(text.size()) - 1));
}

// One pass collects integer, fraction and scale. "1k5" reads 1, then k sets the scale to 1000 and
// starts the fraction, then 5 adds 0.5: 1.5 x 1000 = 1500. A text without digits gives 0.
double ParseNumericEditText(const std::string& full, int caretIndex, int* power) {
  const std::string text = full.substr(0, 39);
  const bool commaIsPoint = text.find('.') == std::string::npos;
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) i = text.size();
  bool negative = false;
  // A minus counts only as the first character that is not a blank; further on it is skipped like
  // other unknown characters.
  if (i < text.size() && text[i] == '-') negative = true, ++i;
  double integer = 0, fraction = 0, divisor = 1, scale = 1;
  bool inFraction = false;
  int fractionDigits = 0, exponent = 0, digitsBehindCaret = 0;
  // The digit at caretIndex itself is left out: the number of digits behind it is its power of ten
  // within the written digits.
  for (size_t k = 0; k < text.size(); ++k)
    if (static_cast<int>(k) > caretIndex && IsDigit(text[k])) ++digitsBehindCaret;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      if (inFraction) {
        divisor *= 10;
        fraction += (c - '0') / divisor;
        ++fractionDigits;
      } else {
        integer = integer * 10 + (c - '0');
      }
      continue;
    }
    if (c == '.' || (c == ',' && commaIsPoint)) {
      inFraction = true;
      continue;
    }
    const char* letters = "GMkmu";
    static const int exponents[] = {9, 6, 3, -3, -6};
    // strchr also finds the terminating zero of `letters`, and that hit would index behind the end
    // of `exponents`, hence the test of c.
    if (const char* hit = std::strchr(letters, c); hit != nullptr && c != '\0') {
      exponent = exponents[hit - letters];
      scale = std::pow(10.0, exponent);
      inFraction = true;
    }
  }
  // Decimals lower the power and the letter raises it. "2.5M" with the caret before the 2: one
  // digit behind, + 6 - 1 = 6, so a step is 1 MHz in a frequency field. "1234.5" with index 3: 1 +
  // 0 - 1 = 0.
  if (power) *power = digitsBehindCaret + exponent - fractionDigits;
  const double value = (integer + fraction) * scale;
  return negative ? -value : value;
}

void SetNumericEditText(QLineEdit* edit, double value, int caret, int decimals, char group) {
  if (edit == nullptr) return;
  const std::string text = FormatNumericEditText(value, decimals, group);
  edit->setText(QString::fromLatin1(text.c_str()));
  FitEditFontToText(edit);
  // Must follow setText, which moves the caret to the end. The index fits the field because each
  // Latin-1 character becomes one QString character.
  edit->setCursorPosition(NumericEditCaretIndex(text, caret));
  edit->deselect();
}

// Text and caret are read together, so the step belongs to the digit the user sees right of the
// caret: on the thousands digit p is 3 and the step 1000. `edit` must not be null; power and step
// may be.
double GetNumericEditValue(QLineEdit* edit, int* power, double* step) {
  int p = 0;
  const double value =
      ParseNumericEditText(edit->text().toLatin1().toStdString(), edit->cursorPosition(), &p);
  if (power) *power = p;
  if (step) *step = std::pow(10.0, p);
  return value;
}

void FitEditFontToText(QLineEdit* edit) {
  const QString text = edit->text();
  const int length = static_cast<int>(text.size());
  // The added 10 also keeps the divisor above 0 for an empty text. A field 130 pixels wide with 13
  // characters gives 2080 / 140 = 14 pixels.
  int height = edit->width() * 16 / (10 * length + 10);
  // The lower limit is applied last, so it wins even in a field too low for it.
  height = std::max(kMinFontHeight, std::min(height, edit->height() - 2));
  // Our fonts' digits are wider than the proportion above assumes: the height is lowered until
  // the whole text fits inside the field's frame and margins.
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const QMargins margins = edit->textMargins();
  const int roomX = edit->width() - 2 * frame - 2 * kEditTextMargin - margins.left() -
                    margins.right() - kCaretWidth;
  const int roomY = edit->height() - 2 * frame;
  QFont font = edit->font();
  // Ends at kMinFontHeight at the latest, even if the text still does not fit.
  for (;; --height) {
    font.setPixelSize(height);
    const QFontMetrics metrics(font);
    if (height <= kMinFontHeight ||
        (metrics.horizontalAdvance(text) <= roomX && metrics.height() <= roomY))
      break;
  }
  edit->setFont(font);
}

void UpdateFrequencyControls(TAudalyx* form, int channel, int initial) {
  T_Nesting nesting(form);
  if (channel < 0 || channel > 5) return;
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[channel];
  // Done before the fields are written, since they show FreqMax. While the option is on, the span
  // follows from the bin width and a FreqMax set elsewhere is replaced here.
  if (c.OnePixelPerBin && channel != kCorrelogram)
    CalcSpanForOnePixelPerBin(&MainObjects.Display, channel, c.FreqMin, &c.FreqMax);
  WriteVfoField(form);
  const double vfo = UConfig.Sdr.NcoFreqHz;
  // At the start the VFO is sent only if bit 0 of the rig-control flags is set. Later it is sent
  // when the radio is more than 1 Hz away, so that refreshes do not repeat a frequency the radio
  // already has.
  if (UConfig.Sdr.Options & kFollowRadio) {
    if (initial) {
      if (UConfig.RigControlFlags & 1) SendToRadio(vfo);
    } else if (std::fabs(RadioFrequency() - vfo) > 1.0) {
      SendToRadio(vfo);
    }
  }
  UpdateDisplayRangeEdits(form, channel);
  const int kind = channel == kCorrelogram ? kKindTime : kKindFrequency;
  // With min/max fields UpdateDisplayRangeEdits has already put the upper end into Ed_DispSpan;
  // the span would overwrite it.
  if (UConfig.FreqInputFieldsMinMax != 1)
    SetRangeText(form->Ed_DispSpan, kind, c.FreqMax - c.FreqMin);
  FitEditFontToText(form->Ed_DispFc);
  FitEditFontToText(form->Ed_DispSpan);
  // The channel number is added only when there is a second channel part to tell apart: "Freq1",
  // "Freq2".
  QString caption = "Freq";
  if (channel == kCorrelogram)
    caption = "Correl";
  else if (HasSecondChannelPart(0))
    caption = QString("Freq%1").arg(channel + 1);
  form->PC_Controls->setTabText(form->PC_Controls->indexOf(form->TS_Freq), caption);
  // An invalid channel returns before this point and leaves the request standing.
  form->fFreqFieldsUpdateRequest = 0;
}

// In centre/span mode Ed_DispSpan is left alone: moving the VFO shifts the centre but not the
// span, which UpdateFrequencyControls writes.
void UpdateDisplayRangeEdits(TAudalyx* form, int channel) {
  T_Nesting nesting(form);
  if (channel < 0 || channel > 5) return;
  const T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[channel];
  double f1 = c.FreqMin, f2 = c.FreqMax;
  const bool time = channel == kCorrelogram;
  const int kind = time ? kKindTime : kKindFrequency;
  const bool addVfo = (UConfig.Sdr.Options & kAddVfo) != 0;
  if (UConfig.FreqInputFieldsMinMax == 1) {
    // A stored range of -5000..5000 Hz with the VFO at 7100000 shows as 7095000 and 7105000; the
    // settings themselves keep the values without the VFO.
    if (addVfo && !time) {
      f1 += UConfig.Sdr.NcoFreqHz;
      f2 += UConfig.Sdr.NcoFreqHz;
    }
    form->Lab_fc_or_f1->setText(time ? "t1" : "f1");
    SetRangeText(form->Ed_DispFc, kind, f1);
    form->Lab_sp_or_f2->setText(time ? "t2" : "f2");
    SetRangeText(form->Ed_DispSpan, kind, f2);
    return;
  }
  double centre = (f1 + f2) * 0.5;
  if (addVfo) centre += GetSdrNcoFrequency();
  SetRangeText(form->Ed_DispFc, kind, centre);
  form->Lab_fc_or_f1->setText(time ? "tc" : "fc");
  form->Lab_sp_or_f2->setText("sp");
}

// Nothing is sent to the radio from here, so a reported frequency does not echo back. An unchanged
// one returns at once and leaves the field and its caret alone.
void ApplyVfoFromRig(TAudalyx* form, double frequency) {
  if (!(UConfig.Sdr.Options & kFollowRadio) || frequency == UConfig.Sdr.NcoFreqHz) return;
  UConfig.Sdr.NcoFreqHz = frequency;
  {
    T_Nesting nesting(form);
    WriteVfoField(form);
  }
  // Only with this option do the shown range and the scale depend on the VFO.
  if (UConfig.Sdr.Options & kAddVfo) {
    UpdateDisplayRangeEdits(form, MainObjects.Display.iSelectedChannel);
    MainObjects.Display.fScaleOutdated = true;
  }
}

// An invalid channel gives 0, so the caller stops. The option has to go before a span is set by
// hand, since UpdateFrequencyControls would compute FreqMax anew.
int AskToTurnOffOnePixelPerBin(TAudalyx* form, int channel) {
  if (channel >= 6 || channel < 0) return 0;
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[channel];
  if (!c.OnePixelPerBin) return 1;
  const int answer = QMessageBox::question(
      form, "Audalyx",
      "For the requested operation,\nit is necessary to turn off the option\n   \"One Pixel per "
      "FFT bin\"  .\nTurn that option off now ?",
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // No and Cancel both keep the option and stop the caller.
  if (answer != QMessageBox::Yes) return 0;
  c.OnePixelPerBin = 0;
  return 1;
}

int InputHasTunableFrequency() {
  const int kind =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  // The receivers and the input libraries; streams, sockets and ports have no tuner.
  if (kind <= AUDIO_DEVICE_SDR_IQ && kind >= AUDIO_DEVICE_LIBRARY) return 1;
  // Other kinds are tunable only through an open sound device that reports an ExtIO frequency.
  return SoundDev != nullptr && SoundDev->CanGetExtIOFrequency() ? 1 : 0;
}

void TAudalyx::BuildFrequencyFields() {
  auto* grid = qobject_cast<QGridLayout*>(TS_Freq->layout());
  if (grid == nullptr) grid = new QGridLayout(TS_Freq);
  // The rows hold the addresses of the form's pointers, so the loop fills the members themselves.
  const struct {
    QLabel** label;
    const char* labelName;
    const char* caption;
    QLineEdit** edit;
    const char* editName;
  } rows[] = {{&Lab_VFO, "Lab_VFO", "VFO", &Ed_VFO, "Ed_VFO"},
              {&Lab_fc_or_f1, "Lab_fc_or_f1", "fc", &Ed_DispFc, "Ed_DispFc"},
              {&Lab_sp_or_f2, "Lab_sp_or_f2", "sp", &Ed_DispSpan, "Ed_DispSpan"}};
  int row = 0;
  for (const auto& r : rows) {
    *r.label = new QLabel(r.caption);
    (*r.label)->setObjectName(r.labelName);
    *r.edit = new QLineEdit;
    (*r.edit)->setObjectName(r.editName);
    // A fixed height: the fitted font does not grow the field, which would grow the font.
    (*r.edit)->setFixedHeight(kFrequencyFieldHeight);
    // The widgets are made without a parent; the grid belongs to TS_Freq, which takes them over
    // here.
    grid->addWidget(*r.label, row, 0);
    grid->addWidget(*r.edit, row, 1);
    ++row;
  }
  T_DisplayForm& d = MainObjects.Display;
  // Has to come after the loop, which creates Ed_VFO.
  d.Ed_VFO = Ed_VFO;
  d.GetNumericEditValue = [](QLineEdit* edit, int* power) {
    return ::GetNumericEditValue(edit, power, nullptr);
  };
  // The display gives the caret as the power of ten of its digit; the digit of power p stands
  // right of the caret p + 1 digits left of the point.
  d.SetNumericEditText = [](QLineEdit* edit, double value, int power, int decimals, char group) {
    ::SetNumericEditText(edit, value, power + 1, decimals, group);
  };
  // The display's second argument is dropped and `initial` is 0, so a refresh from the display
  // takes the 1 Hz comparison. The lambda keeps `this`: the form must live as long as the display
  // uses the hook.
  d.UpdateFrequencyControls = [this](int channel, int) {
    ::UpdateFrequencyControls(this, channel, 0);
  };
  d.UpdateDisplayRangeEdits = [this](int channel) { ::UpdateDisplayRangeEdits(this, channel); };
}
