// The value slider, the parameter editor, the typed LO frequencies and the info box.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <cmath>
#include <cstdio>

#include "analyser/audio/circuit/circuit_controls.h"
#include "analyser/audio/circuit/circuit_converters.h"
#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/circuit/circuit_trace.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/audio/circuit/window/circuit_form_text.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/chain_readings.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/common/float_pattern.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

namespace {

// One evaluator slot serves the expressions typed into the slider field, the parameter editor and
// EditDouble.
constexpr int kEvalSlot = 6;

// Zero and negative factors have no logarithm and show as -200 dB; a factor of 1.995 gives 6.0 dB.
double ToDecibel(double factor) { return factor > 0.0 ? 20.0 * std::log10(factor) : -200.0; }

}  // namespace

// The settings hold gains as plain factors while the slider works in dB, so the conversion happens
// here on reading and is reversed in StoreSliderValue. sliderValue_ is thus in the unit shown, not
// the unit stored.
double TCircuitForm::CurrentSliderValue() const {
  double v = Circuit_GetParamValue(sliderParam_);
  if (sliderParam_ != nullptr && Circuit_SliderShowsDecibels(sliderParam_->Id)) v = ToDecibel(v);
  return v;
}

// Calling it again with the connected id just re-reads the value and moves the handle, which
// Ed_Slider1ValueEnter relies on. An id without a matching row clears the combo box and the row
// pointer, returns false and leaves the remembered ConnectSlider1 as it was.
bool TCircuitForm::ConnectSlider(int id) {
  // The combo box and track bar signal their changes from inside this method. While the depth is
  // above zero, their handlers return at once instead of storing a half-updated value or
  // connecting again.
  ++updateDepth_;
  Circuit_UpdateLoFrequencyRange();
  const bool fresh = id != selectedId_;
  // ShowNodeInfo sets selectedId_ to -1, so connecting a real id after it counts as fresh and
  // brings the hidden slider controls back.
  if (fresh) {
    UConfig.Circuit.ConnectInfoText = -1;
    info_->hide();
    trackBar_->show();
    combo_->show();
    sliderEdit_->show();
    sliderUnit_->show();
    combo_->setCurrentIndex(-1);
    sliderParam_ = nullptr;
    sliderTarget_ = nullptr;
    const std::vector<T_CircuitParam>& table = Circuit_Params();
    for (int i = 0; i < combo_->count(); ++i) {
      // A combo index is not a table index: comboRows_ translates one into the other, here and in
      // Combo_ConnSlider1Change.
      const T_CircuitParam& row = table[comboRows_[i]];
      if (row.Kind != 1 || row.Id != id) continue;
      combo_->setCurrentIndex(i);
      // The row's address is kept after this method returns, so the parameter table must not move
      // while the window exists.
      sliderParam_ = &row;
      if (row.ValueType == CIRCUIT_VALUE_DOUBLE) sliderTarget_ = static_cast<double*>(row.pValue);
      break;
    }
  }
  sliderValue_ = CurrentSliderValue();
  T_CircuitSliderRange range{1.0, 0.0, 100.0};
  // The scale turns parameter units into whole slider steps: limits of -10 and 10 at scale 100
  // become positions -1000 to 1000.
  if (sliderParam_ != nullptr)
    range =
        Circuit_ScaleSliderRange(Circuit_ParamMin(sliderParam_), Circuit_ParamMax(sliderParam_));
  if (fresh) Circuit_FixedSliderRange(id, SoundModule.ProcessingSampleRate.load(), &range);
  sliderScale_ = range.Scale;
  sliderMin_ = range.Min;
  sliderMax_ = range.Max;
  selectedId_ = id;
  const bool connected = sliderParam_ != nullptr;
  if (connected) {
    // The position is mirrored so that larger values stand at the top of the vertical slider: with
    // bounds -100 and 100 at scale 1, a value of 6 sits at position -6.
    const int p = static_cast<int>(
        std::lround(trackBar_->minimum() + trackBar_->maximum() - sliderValue_ * sliderScale_));
    // Bounds narrowed through EditSliderRange survive a repeated connect as long as the value
    // still fits between them; otherwise the full range comes back.
    if (p < trackBar_->minimum() || p > trackBar_->maximum() || fresh) {
      trackBar_->setRange(static_cast<int>(std::lround(sliderMin_)),
                          static_cast<int>(std::lround(sliderMax_)));
      // One tick per twentieth of the span: 100 steps for -1000 to 1000.
      trackBar_->setTickInterval(static_cast<int>(std::lround((sliderMax_ - sliderMin_) * 0.05)));
    }
    // The position is worked out afresh because setRange may just have changed the bounds it is
    // mirrored about.
    trackBar_->setValue(static_cast<int>(
        std::lround(trackBar_->minimum() + trackBar_->maximum() - sliderValue_ * sliderScale_)));
    ShowSliderValue();
    UConfig.Circuit.ConnectSlider1 = id;
  }
  sliderValue_ = CurrentSliderValue();
  --updateDepth_;
  return connected;
}

// Ids with a fixed format are tested first, the table's own format and unit come last. The number
// goes into the edit field and the unit into the label beside it.
void TCircuitForm::ShowSliderValue() {
  const int id = selectedId_;
  QString number, unit;
  if (id == 1 || id == 2) {
    number = FormatFloat("###0.0", sliderValue_), unit = " Hz";
  } else if (Circuit_SliderShowsDecibels(id) || id == 42) {
    number = FormatFloat("###0.0", sliderValue_), unit = "dB";
  } else if (id == 11 || id == 12) {
    number = FormatFloat("###0.0", sliderValue_), unit = " x";
  } else if (id >= 36 && id <= 38) {
    number = FormatFloat("###0.0", sliderValue_), unit = "Hz";
  } else if (sliderParam_ != nullptr && sliderParam_->pValue != nullptr &&
             sliderParam_->Format != nullptr) {
    number = FormatFloat(sliderParam_->Format, sliderValue_);
    unit = sliderParam_->Unit != nullptr ? QString::fromLatin1(sliderParam_->Unit) : QString();
  } else {
    // With nothing to format, the field and the unit label keep their previous text.
    return;
  }
  sliderEdit_->setText(number);
  sliderUnit_->setText(unit);
}

// Takes the value in the unit shown and reverses CurrentSliderValue: 6 dB is stored as 10^(6/20) =
// 1.995. Ids 36 to 38, and decibel ids from 39 up, also raise generatorRefresh_. Without a
// connected row nothing is stored.
void TCircuitForm::StoreSliderValue(double value) {
  if (sliderParam_ == nullptr) return;
  const int id = sliderParam_->Id;
  if (Circuit_SliderShowsDecibels(id)) {
    Circuit_SetParamValue(sliderParam_, std::pow(10.0, value / 20.0));
    if (id >= 39) generatorRefresh_ = true;
  } else {
    Circuit_SetParamValue(sliderParam_, value);
    if (id >= 36 && id <= 38) generatorRefresh_ = true;
  }
}

// Reacts to the user's moves; the depth test drops those made by ConnectSlider, and the scale test
// prevents a division by zero. Undoing the mirroring turns position -6 between -100 and 100 at
// scale 1 into the value 6.
void TCircuitForm::TrackBar1Change(int position) {
  if (updateDepth_ > 0 || sliderScale_ == 0.0) return;
  sliderValue_ = (trackBar_->minimum() + trackBar_->maximum() - position) / sliderScale_;
  StoreSliderValue(sliderValue_);
  ShowSliderValue();
}

// The field accepts an expression, with the present value handed over as the old one: "3+3" on a
// dB slider stores a factor of 1.995. Reconnecting then reads the stored value back, so the handle
// and the text show what was really kept.
void TCircuitForm::Ed_Slider1ValueEnter() {
  const std::string text = sliderEdit_->text().toStdString();
  StoreSliderValue(CLI_EvalExpressionString(kEvalSlot, text.c_str(), sliderValue_));
  ConnectSlider(UConfig.Circuit.ConnectSlider1);
}

// Index -1 arrives when the selection is cleared, and has no row to connect.
void TCircuitForm::Combo_ConnSlider1Change(int index) {
  if (updateDepth_ > 0 || index < 0 || index >= CIRCUIT_COMBO_ROWS) return;
  ConnectSlider(Circuit_Params()[comboRows_[index]].Id);
}

// Bounds are typed as slider positions, not parameter units: at scale 100, -500 stands for -5. The
// prompt quotes the connected parameter's full range, even after narrowing, and an answer outside
// it is ignored.
void TCircuitForm::EditSliderRange(bool max) {
  const QString prompt = "( " + FormatFloat("####0.#", sliderMin_) + " ... " +
                         FormatFloat("####0.#", sliderMax_) + " )";
  int value = max ? trackBar_->maximum() : trackBar_->minimum();
  if (!RunIntEditDialog(max ? "Slide range Max." : "Slide range Min.",
                        prompt.toLatin1().constData(), &value, 900))
    return;
  if (value < sliderMin_ || value > sliderMax_) return;
  if (max)
    trackBar_->setMaximum(value);
  else
    trackBar_->setMinimum(value);
}

// Each edit restarts the countdown, so a frequency is taken some three seconds after the last
// keystroke, not in the middle of typing. Changes the program makes under updateDepth_ do not
// count as typing.
void TCircuitForm::LoEditChanged() {
  if (updateDepth_ > 0) return;
  // Three seconds rounded to the nearest number of ticks: with a 500 ms tick, 3250 / 500 gives 6.
  loEditCountdown_ = (CIRCUIT_TIMER_MS / 2 + 3000) / CIRCUIT_TIMER_MS;
  QLineEdit* edit = qobject_cast<QLineEdit*>(sender());
  if (edit == nullptr) return;
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, QColor(0, 255, 255));  // clAqua
  edit->setPalette(p);
}

// Both fields are taken together, and text that is no number keeps the configured frequency.
// Recolouring at the end replaces the aqua that marked a field as typed but not yet applied.
void TCircuitForm::TakeTypedLoFrequencies() {
  T_CircuitConfig& c = UConfig.Circuit;
  const std::string left = leftLo_->text().toStdString(), right = rightLo_->text().toStdString();
  c.Mixers[0].MixerFrequency = CFG_StrToFloatDef(left.c_str(), c.Mixers[0].MixerFrequency);
  c.Mixers[1].MixerFrequency = CFG_StrToFloatDef(right.c_str(), c.Mixers[1].MixerFrequency);
  for (int n = 0; n < CIRCUIT_CONVERTERS; ++n) ApplyConverter(n);
  ConfigChanged(4);
  UpdateLoEditColour(0);
  UpdateLoEditColour(1);
}

// With subIndex at 0 or above, the row edited is a member of the group that id names; a negative
// subIndex edits the row itself. Returns false, with nothing stored, for an unknown row, a
// subIndex outside the group, a row without value or format, and a cancelled dialog.
bool TCircuitForm::EditParameter(int id, int subIndex, const char* title) {
  const T_CircuitParam* row = Circuit_FindParam(id);
  if (row == nullptr) return false;
  char trace[120];
  std::snprintf(trace, sizeof trace, "Trying to edit '%s'", row->Name);
  Circuit_TraceCall(30, trace);
  std::string caption = title != nullptr ? title : "";
  if (subIndex >= 0) {
    if (title == nullptr) caption = row->Name;
    // A negative FirstSubId marks a row without a group. For a group from 50 to 53, subIndex 3
    // picks row 53 and subIndex 4 is refused.
    if (row->FirstSubId < 0 || row->FirstSubId + subIndex > row->LastSubId) return false;
    row = Circuit_FindParam(row->FirstSubId + subIndex);
    if (row == nullptr) return false;
  }
  if (row->pValue == nullptr || row->Format == nullptr) return false;
  std::string prompt = row->Name;
  if (row->Unit != nullptr && row->Unit[0] != '\0') prompt += std::string("  [") + row->Unit + "]";
  const double old = Circuit_GetParamValue(row);
  // Sixteen characters and the terminator, matching the limit of 16 passed to the dialog.
  char text[17];
  FormatFloatPattern(row->Format, old, text, sizeof text);
  // Goes in as the check box's initial state and comes back as the user's choice. Rows of a Kind
  // other than 1 cannot drive the slider, so they get no check box.
  int connect = row->Id == selectedId_ ? 1 : 0;
  if (!RunStringEditDialogEx(caption.c_str(), prompt.c_str(),
                             row->Kind == 1 ? "Connect to Slider" : nullptr,
                             row->Kind == 1 ? &connect : nullptr, text, 16,
                             row->HelpTopic != 0 ? row->HelpTopic : 900))
    return false;
  // The old value is available to the expression, so "x*2" on 0.002 stores 0.004. No dB conversion
  // takes place here: a gain is edited as its stored factor, unlike in the slider's field.
  Circuit_SetParamValue(row, CLI_EvalExpressionString(kEvalSlot, text, old));
  // Connecting comes after the store so that the slider picks up the new value. Clearing the box
  // does not disconnect a slider already on this row.
  if (row->Kind == 1 && connect != 0) {
    ConnectSlider(row->Id);
    UConfig.Circuit.ConnectSlider1 = row->Id;
  }
  std::snprintf(trace, sizeof trace, "Finished editing '%s'", row->Name);
  Circuit_TraceCall(31, trace);
  return true;
}

// Cancelling returns the value passed in, so a caller can assign the result without asking whether
// the dialog was confirmed.
double TCircuitForm::EditDouble(double value, const char* title, const char* prompt) {
  char text[17];
  std::snprintf(text, sizeof text, "%lf", value);
  if (!RunStringEditDialogEx(title, prompt, nullptr, nullptr, text, 16, 900)) return value;
  return CLI_EvalExpressionString(kEvalSlot, text, value);
}

// Swaps the slider controls for the info box. Setting selectedId_ to -1 makes the next connect a
// fresh one, even to the id shown before, and that connect hides the box again.
void TCircuitForm::ShowNodeInfo(int node) {
  trackBar_->hide();
  combo_->hide();
  sliderEdit_->hide();
  sliderUnit_->hide();
  info_->show();
  UConfig.Circuit.ConnectInfoText = node;
  selectedId_ = -1;
  UpdateNodeInfo();
}

namespace {

QString TapInfo(int node) {
  const char* name = Circuit_NodeName(node);
  QString text = QString(name != nullptr ? name : "") + ": ";
  if (node >= SOUND_CHAIN_NODES) return text;
  const T_ChunkInfo ci = SOUND_GetNodeRecord(node);
  // The size field tells whether the node holds a usable record; nothing else in it is read until
  // this matches.
  if (ci.SizeOfStruct != sizeof(T_ChunkInfo)) return text + "Invalid chunk info";
  text += FormatFloat("###0.000", ci.PrecSamplingRate) + " Samp/sec\n";
  // "SR:ok" needs both bits 0x02 and 0x04. With 0x02 alone the rate gets no remark, and without
  // 0x02 it reads as invalid.
  if ((ci.ValidityFlags & 0x02) != 0 && (ci.ValidityFlags & 0x04) != 0) text += " SR:ok";
  if ((ci.ValidityFlags & 0x02) == 0) text += " SR:invalid";
  if ((ci.ValidityFlags & 0x10) != 0) text += " TS:ok";
  if ((ci.ProcessingFlags & 0x10) != 0) text += " PhaseLk";
  if ((ci.ProcessingFlags & 0x02) != 0) text += " IQ";
  if (ci.RadioFrequency != 0.0) text += " RF=" + FormatFloat("###0.00", ci.RadioFrequency) + " Hz";
  // Seconds become milliseconds: 0.0125 reads "12.5 ms". Zero in this field, the radio frequency
  // or AuxValue2 leaves its entry out.
  if (ci.AuxValue1 != 0.0) text += " GD=" + FormatFloat("##0.0", ci.AuxValue1 * 1000.0) + " ms";
  if (ci.AuxValue2 != 0.0) text += " DR=" + FormatFloat("##0.000", ci.AuxValue2) + " 1/s\xB2";
  char index[32];
  UTL_FormatFloatWithName(index, 12, UNIT_FORMAT_STRIP_ZEROS, "S",
                          static_cast<double>(ci.SampleIndex));
  text += QString("\n%1 S/blk, ").arg(ci.NrSamplePoints);
  if (ci.NrChannels > 1) text += QString("%1ch, ").arg(ci.NrChannels);
  text += index;
  char time[48];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.s", static_cast<double>(ci.UnixDateAndTime), time);
  text += QString("\n") + time + ((ci.ValidityFlags & 0x08) == 0 ? ",inv" : "");
  return text;
}

QString BlockInfo(int node) {
  // Nodes 22 to 25 are the DSP blocks 0 to 3.
  const int b = node - 22;
  const T_BlackboxConfig& c = UConfig.Blackbox[b];
  QString text = QString(Circuit_NodeName(node)) + " :";
  const struct {
    uint32_t bit;
    const char* word;
  } words[] = {{0x0002, " Delay"}, {0x0008, " BPass"},  {0x0004, " DCrej"}, {0x0010, " NBL"},
               {0x0020, " Mod"},   {0x0040, " Correl"}, {0x0080, " HumF"}};
  for (const auto& w : words)
    if ((c.CompType & w.bit) != 0) text += w.word;
  // AGC has its own setting instead of a CompType bit, so it is printed between the two word
  // tables.
  if (c.AGCMode != 0) text += " AGC";
  const struct {
    uint32_t bit;
    const char* word;
  } more[] = {{0x0100, " EVE-NB"},
              {0x0200, " HLim"},
              {0x0400, " IQ"},
              {0x0800, " Deemph"},
              {0x1000, " Chirp-F"}};
  for (const auto& w : more)
    if ((c.CompType & w.bit) != 0) text += w.word;
  if ((c.CompType & 0x0010) != 0) {
    // The switches above come from the settings, but these levels are read from the running block.
    const CNoiseBlanker& nb = SoundModule.Chain.Boxes[b].NoiseBlanker;
    text += "\nNB:a=" + FormatFloat("#0.0", nb.GetAverage_dBfs()) +
            ", p=" + FormatFloat("#0.0", nb.GetPeak_dBfs()) + " dBfs";
  }
  return text;
}

}  // namespace

// Refreshes the box from the remembered node: 0 to 21 are taps, 22 to 25 DSP blocks, 26 the
// recorder. Other numbers, such as the -1 that ConnectSlider leaves, give an empty text.
void TCircuitForm::UpdateNodeInfo() {
  const int node = UConfig.Circuit.ConnectInfoText;
  QString text;
  // Starting from the normal background drops the recorder's state colour once another node or
  // state is shown.
  QColor background = palette().color(QPalette::Base);
  if (node >= 0 && node <= 21) {
    text = TapInfo(node);
  } else if (node >= 22 && node <= 25) {
    text = BlockInfo(node);
  } else if (node == 26) {
    const int status = GetRecorderStatus();
    text = "Recorder: ";
    switch (status) {
      case 0:
        text += "Turned OFF.";
        break;
      case 1:
        text += QString("Pre-Trigger %1 s").arg(std::lround(GetRecorderBufferedSeconds()));
        if (SoundModule.Rec.FileName[0] != '\0')
          text += QString("\nPrevious written file:\n") + SoundModule.Rec.FileName;
        background = WindowsColor(0x7FFF7F);
        break;
      case 2:
        text += QString("RECORDING: %1 kByte\n").arg(GetRecorderKilobytesWritten()) +
                SoundModule.Rec.FileName;
        // WindowsColor takes blue, green, red from the high byte down: 0x80C0FF is red FF, green
        // C0, blue 80, a light orange.
        background = WindowsColor(0x80C0FF);
        break;
      case 3:
        text += QString("Post-trigger %1 s").arg(std::lround(SoundModule.Rec.RemainingPostSeconds));
        background = QColor(255, 255, 0);
        break;
      case 4:
        text += "Not Writing";
        background = QColor(255, 0, 0);
        break;
      case 5:
        text += "not enabled.";
        break;
      default:
        text += "undefined state";
        break;
    }
  }
  QPalette p = info_->palette();
  p.setColor(QPalette::Base, background);
  info_->setPalette(p);
  QFont f = info_->font();
  f.setPixelSize(screen() != nullptr && screen()->logicalDotsPerInch() > 119 ? 11 : 12);
  info_->setFont(f);
  // Setting equal text again would reset the scroll position and any selection in the box, so it
  // is written on a change.
  if (info_->toPlainText() != text) info_->setPlainText(text);
}
