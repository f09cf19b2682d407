// The repaint pass of the circuit window: every block from its component's state, captions,
// hints, wires and pictures, each repainted only when it changed since the pass that showed it.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "analyser/audio/circuit/circuit_converters.h"
#include "analyser/audio/circuit/circuit_devices.h"
#include "analyser/audio/circuit/circuit_sources.h"
#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/audio/circuit/window/circuit_form_text.h"
#include "analyser/audio/circuit/window/circuit_pictures.h"
#include "analyser/audio/engine/chain_readings.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/sound_start.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/crc16.h"
#include "analyser/common/unit_format.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/spectrum/freq_counter.h"
#include "analyser/settings/user_config.h"

namespace {

// The paint methods share these state codes: 0 passive, 1 active, 2 selected by the user, 3 error,
// and 4 to 6 for waiting or not yet settled. StateColor turns them into colours.
int State(int id) { return SOUND_GetComponentState(id); }
bool Running() { return SOUND_ThreadExists() != 0; }

}  // namespace

// States 0, 1 and the error colour are read from the legend panels on the form itself, so blocks
// and legend can't drift apart. State 3, a negative state and a state above 6 all fall through to
// the error colour. The three legend panels must exist, since the result of Find is used without a
// test.
QColor TCircuitForm::StateColor(int state) const {
  const char* legend = state == 0 ? "Pnl_LegPassive" : state == 1 ? "Pnl_LegActive" : nullptr;
  if (state == 2) return WindowsColor(0xFFFF00);
  if (state >= 4 && state <= 6) return WindowsColor(0x00FFFF);
  if (legend == nullptr) legend = "Pnl_LegError";
  return Find<QWidget>(legend)->palette().color(QPalette::Window);
}

// Repaints without comparing, so callers first ask Changed whether the state is new. A name
// without a widget is skipped, and the remaining names are still coloured.
void TCircuitForm::Colour(std::initializer_list<const char*> names, int state) {
  const QColor c = StateColor(state);
  for (const char* name : names) {
    QWidget* w = Find<QWidget>(name);
    if (w == nullptr) continue;
    QPalette p = w->palette();
    // Window and Base are both set because some widgets draw their background with one role and
    // some with the other.
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    ++repaints_;
  }
}

void TCircuitForm::SetVisible(const char* name, bool visible) {
  QWidget* w = Find<QWidget>(name);
  // isVisibleTo(this) asks whether the widget would show if the form did. isVisible() would be
  // false for each child of a hidden form, and the comparison would then go wrong while the window
  // is closed.
  if (w == nullptr || w->isVisibleTo(this) == visible) return;
  w->setVisible(visible);
  ++repaints_;
}

// Compares with the text on the label, so it can be called on each pass without a cache entry of
// its own.
void TCircuitForm::SetText(const char* name, const QString& text) {
  QLabel* label = Find<QLabel>(name);
  if (label == nullptr || label->text() == text) return;
  label->setText(text);
  ++repaints_;
}

// Tool tips are set without a comparison and don't count as repaints.
void TCircuitForm::SetHint(const char* name, const QString& hint) {
  if (QWidget* w = Find<QWidget>(name)) w->setToolTip(hint);
}

// Sets the picture and counts a repaint even if the same one is already shown; callers have to
// gate it.
void TCircuitForm::SetPicture(const char* name, const QPixmap& picture) {
  if (QLabel* label = Find<QLabel>(name)) {
    label->setPixmap(picture);
    ++repaints_;
  }
}

// Stores the new value as well as testing it, so a call has a side effect. Where several values
// gate one block, the calls must be joined with | and not ||, or a later cache entry would stay
// stale and cause a second repaint on the next pass.
bool TCircuitForm::Changed(int& cached, int value) {
  if (cached == value) return false;
  cached = value;
  return true;
}

void TCircuitForm::ResetDisplayCache() {
  cache_ = T_Cache{};
  // -1 rather than 0, so that an amplifier in state 0 also counts as changed and gets its picture
  // on the first pass.
  for (int& a : cache_.amps) a = -1;
  for (int& w : cache_.channelsWords) w = -1;
}

// Compares the running chain with the settings. Not running gives 0; running while the settings
// have it off gives 4. For example, converter 1 running with FreqMixerEnabled 0 gives 4, but with
// MixerSideband 5 in mixer 0 it gives State(4), because that sideband also puts the second
// converter to use.
int TCircuitForm::ConverterState(int n) const {
  if (!Running() || !Circuit_RunningConverterOn(n)) return 0;
  const T_FreqMixerConfig& m = UConfig.Circuit.Mixers[n];
  if (Circuit_RunningConverterOn(n) == (m.FreqMixerEnabled != 0) ||
      UConfig.Circuit.Mixers[0].MixerSideband == 5)
    return State(3 + n);
  return 4;
}

// Called on each pass, since the running frequency can change while the converter state stays the
// same. The field looks passive unless the converter state is exactly 1.
void TCircuitForm::UpdateLoEditColour(int n) {
  QLineEdit* edit = n == 0 ? leftLo_ : rightLo_;
  int state = 0;
  // A negative oscillator frequency is accepted only with the quadrature oscillator; without it
  // the field takes the error colour.
  if (ConverterState(n) == 1)
    state = Circuit_RunningLoFrequency(n) >= 0.0f || UConfig.Circuit.FreqCvtQuadLO != 0 ? 1 : 3;
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, StateColor(state));
  edit->setPalette(p);
}

// Ids 5 to 12 except 8 have a picture; other ids return without effect. There is no picture for
// errors, so states other than 1 and 2 show the amplifier as off.
void TCircuitForm::UpdateAmplifierImage(int id, int state) {
  const char* image = id == 5    ? "Img_FilterAmplifier1"
                      : id == 6  ? "Img_FilterAmplifier2"
                      : id == 7  ? "Img_DigimodeOutputAmplifier"
                      : id == 9  ? "Img_LeftGenerator2OutputAmp"
                      : id == 10 ? "Img_RightGenerator2OutputAmp"
                      : id == 11 ? "Img_OutputAmpLeft2Right"
                      : id == 12 ? "Img_OutputAmpRight2Left"
                                 : nullptr;
  if (image == nullptr) return;
  SetPicture(image, pictures_[state == 2   ? PIC_AMPLIF_SEL
                              : state == 1 ? PIC_AMPLIF_ON
                                           : PIC_AMPLIF_OFF]);
}

void TCircuitForm::UpdateSourceCaptions() {
  const T_UserConfig& u = UConfig;
  SetText("Pnl_Spectrum2Source", Circuit_TapShortName(u.Fft[1].ConnectSpectrumTo));
  SetText("Pnl_CounterSource", Circuit_TapShortName(u.CounterTimer.Source[0]));
  SetText("Pnl_TrigSrc", Circuit_TapShortName(u.Circuit.TrigSource));
  SetText("Pnl_VoxSrc", Circuit_TapShortName(u.VoxSource));
  for (int c = 0; c < 2; ++c) {
    const char* name = c == 0 ? "Pnl_ScopeSource1" : "Pnl_ScopeSource2";
    const int source = u.TDScope.Channels[c].ConnectTo;
    SetText(name, Circuit_TapShortName(source));
    // The order of the tests matters: a scope that is off looks passive even if its tap is
    // invalid, and an invalid tap shows as an error whatever the component reports. Components 52
    // and 53 are the two scope channels.
    const int state = u.TDScope.Active == 0                  ? 0
                      : Circuit_CheckTap(source, 52 + c) < 0 ? 3
                                                             : State(52 + c);
    Colour({name}, state);
  }
  SetText("Pnl_InputMonitorSource", Circuit_TapShortName(u.Circuit.InputMonitorSource));
  SetText("Pnl_OutputMonitorSource", Circuit_TapShortName(u.Circuit.OutputMonitorSource));
  SetText("Pnl_DigiDecSource", Circuit_TapShortName(DigimodeConfig[0].DemodSource1));
  SetText("Pnl_RecorderOrStreamSource", Circuit_TapShortName(GetRecorderSource()));
  SetText("Pnl_DigiModDest", Circuit_TapShortName(DigimodeConfig[0].ModulatorDest1));
  for (int side = 0; side < 2; ++side) {
    // Bit 0 is the left generator and bit 1 the right. With ConnectGeneratorToInput 3 and
    // ConnectGeneratorToOutput 2, the left switch shows the input only and the right switch shows
    // both.
    const int bit = 1 << side;
    const bool in = (u.Circuit.ConnectGeneratorToInput & bit) != 0;
    const bool out = (u.Circuit.ConnectGeneratorToOutput & bit) != 0;
    const int picture = in && out ? PIC_SWITCH_DOWN_BOTH
                        : in      ? PIC_SWITCH_DOWN_LEFT
                        : out     ? PIC_SWITCH_DOWN_RIGHT
                                  : PIC_SWITCH_DOWN_NONE;
    SetPicture(side == 0 ? "Img_LeftGeneratorSwitch" : "Img_RightGeneratorSwitch",
               pictures_[picture]);
  }
}

void TCircuitForm::UpdateDiagram() {
  // Restarts the count for this pass; the helpers add to it as they touch widgets.
  repaints_ = 0;
  const T_UserConfig& u = UConfig;
  // A forced pass empties the entries that depend on the settings. A 16 bit checksum is never
  // negative, so -1 can't match it and the captions are certain to be refreshed below.
  if (cache_.force) {
    cache_.force = false;
    for (int& w : cache_.channelsWords) w = -1;
    Circuit_UpdateLoFrequencyRange();
    cache_.settingsCrc = -1;
  }
  const int scopes = State(52) + State(53);
  // The checksum over the whole settings structure stands in for a cache entry per field: a change
  // in it redraws all source captions, whichever setting caused it.
  const int crc = CRC16_Block(&UConfig, static_cast<int>(sizeof UConfig));
  // The single | is deliberate in effect: both cache entries are brought up to date even when the
  // first has already changed.
  if (Changed(cache_.scopeStates, scopes) | Changed(cache_.settingsCrc, crc)) {
    Circuit_UpdateLoFrequencyRange();
    UpdateSourceCaptions();
  }
  const int channels = SoundModule.Chain.InputChannels;  // as the settings were applied
  for (const char* wire : {"Shp_AdcToPreprocOrR1", "Shp2_AdcToPreprocOrR1", "Img_AdcToPreprocOrR1"})
    SetVisible(wire, channels > 1);
  const int switches = u.SoundThread.DAC_Switches;
  if (Changed(cache_.chain, u.SoundThread.ChainBothChannels) | Changed(cache_.channels, channels) |
      Changed(cache_.dacSwitches, switches)) {
    // The two low bits hold the left switch and the next two the right one. A value of 9 gives l =
    // 1, up, and r = 8, down. Neither bit or both bits of a pair set draws the switch open.
    const int l = switches & 3, r = switches & 12;
    SetPicture("Img_LeftDACSwitch", pictures_[l == 1   ? PIC_DAC_UP
                                              : l == 2 ? PIC_DAC_DOWN
                                                       : PIC_DAC_OPEN]);
    SetPicture("Img_RightDACSwitch", pictures_[r == 4   ? PIC_DAC_UP
                                               : r == 8 ? PIC_DAC_DOWN
                                                        : PIC_DAC_OPEN]);
    SetText("Pnl_ChainChannels_Line1", u.SoundThread.ChainBothChannels ? "R1" : "--");
    SetVisible("Shp_L5_R1", u.SoundThread.ChainBothChannels != 0);
  }
  PaintPreprocessor();
  for (int m = 0; m < 2; ++m) {
    // The peer is a function pointer that may be null; its monitor then counts as hidden and is
    // painted passive.
    const bool shown = CircuitForm_Peers.MonitorScopeVisible != nullptr &&
                       CircuitForm_Peers.MonitorScopeVisible(m);
    // Ids 25 and 27 are the input and output monitors in the selection; a hidden monitor stays
    // passive even when selected.
    const int state = !shown ? 0 : selectedId_ == (m == 0 ? 25 : 27) ? 2 : 1;
    if (Changed(cache_.monitors[m], state)) {
      if (m == 0)
        Colour(
            {"Pnl_InputMon", "Pnl_InputMon_Line1", "Pnl_InputMon_Line2", "Pnl_InputMonitorSource"},
            state);
      else
        Colour({"Pnl_OutputMon", "Pnl_OutputMon_Line1", "Pnl_OutputMon_Line2",
                "Pnl_OutputMonitorSource"},
               state);
    }
  }
  PaintDevices();
  PaintChannelLabels();
  PaintStreamOutput();
  PaintBlocks();
  PaintConverters();
  PaintFilters();
  PaintGeneratorAndAdders();
  PaintAnalysers();
  PaintConsumers();
  // The slider follows the configured component only while ConnectInfoText is -1. Otherwise, or if
  // that component is already selected, the branch below checks whether the value moved.
  if (u.Circuit.ConnectSlider1 != selectedId_ && u.Circuit.ConnectInfoText == -1) {
    ConnectSlider(u.Circuit.ConnectSlider1);
  } else if (sliderParam_ != nullptr && CurrentSliderValue() != sliderValue_) {
    // The parameter was changed elsewhere than at the slider, so connecting the same component
    // again brings the slider up to the current value.
    const int id = selectedId_;
    ConnectSlider(id);
  }
}

void TCircuitForm::PaintPreprocessor() {
  const T_UserConfig& u = UConfig;
  const int divisor = u.SampleRateDivisor;
  const int resample = u.SrCalibrator.ResampleInputMode;
  const bool active =
      divisor > 1 || u.InputPreprocFlags != 0 || resample > 0 || u.SoundThread.IQInputSwapChannels;
  const bool stereo = SoundModule.Chain.InputChannels > 1;
  SetVisible("Shp_ToPreproc_L", active);
  SetVisible("Shp_FromPreproc_L", active);
  SetVisible("Shp_ToPreproc_R", active && stereo);
  // The right output wire is also hidden in resample mode 1 and when the chain runs both channels,
  // while the right input wire depends only on a stereo input.
  SetVisible("Shp_FromPreproc_R", active && resample != 1 && !u.SoundThread.ChainBothChannels);
  SetVisible("Shp_NoPreproc_L", !active);
  SetVisible("Shp_NoPreproc_R", !active);
  QString hint = "input preprocessor", line2, line3;
  if (active) {
    hint += ":";
    // The resampler is asked for its ratio only when resampling is on; otherwise 0.0 leaves the
    // decimation to the divisor.
    const double ratio = resample > 0 ? SOUND_GetInputResamplerRatio() : 0.0;
    // The larger of divisor and rounded ratio is shown as the decimation, and never less than 1.
    // Divisor 4 without resampling gives "dec=4"; divisor 1 with a ratio of 1.2 rounds to 1 and
    // gives "(resample)" instead.
    const int n = std::max({1, divisor, static_cast<int>(std::lround(ratio))});
    bool action = false;
    if (n < 2) {
      if (resample > 0) {
        line2 = "(resample)";
        hint += QString(" resample input to %1 samples/sec")
                    .arg(static_cast<int>(std::lround(SOUND_GetNominalSampleRate(TAP_L1))));
        action = true;
      }
    } else {
      line2 = QString("dec=%1").arg(n);
      hint += QString(" decimate input by %1").arg(n);
      action = true;
    }
    if (divisor > 1 && (u.InputPreprocFlags & 1) != 0) {
      line3 = FormatFloat("0.0##", u.InputPreprocNCOFreq) + "Hz";
      hint += QString(action ? "," : "") + " downconv";
    }
    // Takes the second line if nothing stands there yet, otherwise the third, where it replaces a
    // downconverter frequency; the hint still mentions the downconversion.
    if (u.SoundThread.IQInputSwapChannels) (line2.isEmpty() ? line2 : line3) = "swap L/R";
  } else {
    line2 = "(off)";
  }
  // Only the colour hangs on the cache entry. The texts are set on each pass, as the ratio or
  // frequency can change while the preprocessor stays active.
  if (Changed(cache_.preproc, active ? 1 : 0))
    Colour({"Pnl_PreProc", "Lab_PreProc1", "Lab_PreProc2", "Lab_PreProc3"}, active ? 1 : 0);
  SetText("Lab_PreProc2", line2);
  SetText("Lab_PreProc3", line3);
  SetHint("Pnl_PreProc", hint);
}

void TCircuitForm::PaintDevices() {
  std::string text;
  const int in = Circuit_InputDeviceStatus(&text);
  if (Changed(cache_.adc, in)) Colour({"Pnl_SoundIn", "Lab_SoundIn1"}, in);
  // On an error the text goes to the hint and the menu item. The menu item isn't reset when the
  // device works again, so it keeps the last error, while the hint returns to the device
  // description.
  if (in == 3) {
    adcErrorText_ = text.substr(0, 255);
    SetCaption("MI_ADC_ErrorMessage", QString("Last error : ") + text.c_str());
    SetHint("Pnl_SoundIn", text.c_str());
  } else {
    QString description = Circuit_InputDescription(20).c_str();
    description.replace('|', '/');
    SetHint("Pnl_SoundIn", "input from '" + description + "', " +
                               FormatFloat("####0.0", SOUND_GetNominalSampleRate(TAP_L0)) +
                               " Samples/s");
  }
  const int out = Circuit_OutputDeviceStatus(&text);
  if (Changed(cache_.dac, out)) Colour({"Pnl_SoundOut", "Lab_SoundOut1"}, out);
  if (out == 3) {
    dacErrorText_ = text.substr(0, 255);
    SetCaption("MI_DAC_ErrorMessage", QString("Last error : ") + text.c_str());
    SetHint("Pnl_SoundOut", text.c_str());
  } else {
    QString description = Circuit_OutputDescription(20).c_str();
    description.replace('|', '/');
    SetHint("Pnl_SoundOut", "output to '" + description + "', " +
                                FormatFloat("####0.0", SOUND_GetNominalSampleRate(TAP_L6)) +
                                " Samples/s");
  }
  SetText("Lab_SoundIn1", Circuit_InputDescription(8).c_str());
  SetText("Lab_SoundOut1", Circuit_OutputDescription(8).c_str());
}

void TCircuitForm::PaintChannelLabels() {
  const T_UserConfig& u = UConfig;
  const int channels = SoundModule.Chain.InputChannels;
  // Packs three values into decimal places: 2 input channels, 2 processed channels and swapped
  // inputs give 221. This stays unique while the processed channel count is below 10.
  const int key = channels * 100 + GetProcessingChannelCount() * 10 +
                  (u.SoundThread.IQInputSwapChannels ? 1 : 0);
  if (!Changed(cache_.channelLabels, key)) return;
  if (channels < 2) {
    SetText("Lab_AdcLeft", "Mono");
    SetText("Lab_DacLeft", "Mono");
    SetVisible("Lab_AdcRight", false);
  } else {
    const bool swapped = u.SoundThread.IQInputSwapChannels != 0;
    SetText("Lab_AdcLeft", swapped ? "Right" : "Left");
    SetText("Lab_AdcRight", swapped ? "Left" : "Right");
    SetVisible("Lab_AdcRight", true);
    SetText("Lab_DacLeft", "Left");
  }
  if (QWidget* w = Find<QWidget>("Lab_DacRight")) w->setEnabled(u.SoundThread.DAC_Channels > 1);
}

namespace {

// A peer that isn't set counts as a no.
bool Asks(bool (*peer)()) { return peer != nullptr && peer(); }

// One row of the stream display. A null line2 asks the caller to show the writer's own status
// text, and a null hint makes it report the state number.
struct T_StreamLook {
  int state;  // component state of the colour; -1 the button face
  const char* hint;
  const char* line2;  // null: the status text
};

// The web stream's look by the writer's state.
T_StreamLook WebStreamLook(int s) {
  switch (s) {
    case 0:
      return {0, "Output to web stream : passive", "(off)"};
    case 1:
      return {4, "Output to web stream : receiving info", nullptr};
    case 2:
      return {1, "Output to web stream : active, sending", nullptr};
    case 3:
      return {5, "Output to web stream : waiting for connection", "(WaitConn)"};
    case 4:
      return {3, "Output to web stream : connection lost", "(LostConn)"};
    case 5:
      return {5, "Output to web stream : waiting for timestamp", "(WaitTStamp)"};
    case 6:
      return {-1, nullptr, "Recording to file"};
    default:
      return {3, nullptr, nullptr};
  }
}

}  // namespace

// Three sources share one panel and one cache entry: the web stream first, then the stream server,
// then the recorder. The key is built differently for each, so a switch between them normally
// repaints the panel.
void TCircuitForm::PaintStreamOutput() {
  const T_CircuitFormPeers& p = CircuitForm_Peers;
  const char* status = p.StreamStatusText != nullptr ? p.StreamStatusText() : "";
  const bool web = Asks(p.WebStreamOutputOn), server = !web && Asks(p.StreamServerOn);
  if (web || server) {
    int state = p.StreamWriterState != nullptr ? p.StreamWriterState() : 0;
    const int listeners = p.StreamServerListeners != nullptr ? p.StreamServerListeners() : 0;
    // A server that is sending but has no listeners is shown as waiting for a connection.
    if (server && state == 2 && listeners == 0) state = 3;
    // The listener count is part of the key because it appears in the text: state 2 with 3
    // listeners gives 2003.
    if (!Changed(cache_.stream, state * 1000 + listeners)) return;
    SetText("Lab_StreamOut1", "Stream out");
    const T_StreamLook look = WebStreamLook(state);
    QString line2 = look.line2 != nullptr ? look.line2 : status;
    if (server && look.line2 == nullptr)
      line2 = QString("%1 %2 rcvr%3").arg(status).arg(listeners).arg(listeners == 1 ? "" : "s");
    SetText("Lab_StreamOut2", line2);
    SetHint("Pnl_StreamOut", look.hint != nullptr
                                 ? QString(look.hint)
                                 : QString("Output to web stream : unknown state (%1)").arg(state));
    const QColor face = palette().color(QPalette::Button);
    for (const char* name : {"Pnl_StreamOut", "Pnl_RecorderOrStreamSource"}) {
      if (look.state >= 0) {
        Colour({name}, look.state);
      } else if (QWidget* w = Find<QWidget>(name)) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, face);
        w->setPalette(pal);
      }
    }
    return;
  }
  // The recorder: triggered, or plain.
  const int rec = GetRecorderStatus();
  const bool recording = SoundModule.Rec.RecordingActive.load() != 0;
  if (!Changed(cache_.stream, 100 + rec * 2 + (recording ? 1 : 0))) return;
  // Status 5 is the plain wave recorder; other values belong to the triggered one.
  if (rec != 5) {
    const struct {
      const char* text;
      QColor colour;
    } looks[] = {{"Turned OFF", palette().color(QPalette::Button)},
                 {"Pre-Trigger", WindowsColor(0x7FFF7F)},
                 {"REC: %1 kByte", WindowsColor(0x80C0FF)},
                 {"Post-trigger", QColor(255, 255, 0)},
                 {"Not Writing", QColor(255, 0, 0)}};
    SetText("Lab_StreamOut1", "Trig.Recorder");
    // The bounds test protects the five-entry table. A status outside 0 to 4 borrows the colour of
    // the first entry and shows "?state?".
    const auto& look = rec >= 0 && rec <= 4 ? looks[rec] : looks[0];
    QString line2 = rec >= 0 && rec <= 4 ? QString(look.text) : QString("?state?");
    if (rec == 2) line2 = line2.arg(GetRecorderKilobytesWritten());
    SetText("Lab_StreamOut2", line2);
    for (const char* name : {"Pnl_StreamOut", "Pnl_RecorderOrStreamSource"}) {
      if (QWidget* w = Find<QWidget>(name)) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, look.colour);
        w->setPalette(pal);
        ++repaints_;
      }
    }
    return;
  }
  SetText("Lab_StreamOut1", "Wave Recorder");
  if (recording) {
    Colour({"Pnl_StreamOut", "Pnl_RecorderOrStreamSource"}, 1);
    SetHint("Pnl_StreamOut", "Recording audio file");
  } else {
    Colour({"Pnl_StreamOut", "Pnl_RecorderOrStreamSource"}, 0);
    SetHint("Pnl_StreamOut", "Output to web stream : passive");
    SetText("Lab_StreamOut2", "(off)");
  }
}

void TCircuitForm::PaintBlocks() {
  // The counter, not the setting, is watched here: the wires are redrawn when bbIqCounter_ moves.
  // Bit 0x0400 of CompType decides whether the Q input wire of the second left or right box is
  // shown.
  if (Changed(cache_.bbIq, bbIqCounter_)) {
    SetVisible("Shp_L_BB2_Q_in", (UConfig.Blackbox[2].CompType & 0x0400) != 0);
    SetVisible("Shp_R_BB2_Q_in", (UConfig.Blackbox[3].CompType & 0x0400) != 0);
  }
  const char* panels[] = {"Pnl_LeftBlackBox1", "Pnl_RightBlackBox1", "Pnl_LeftBlackBox2",
                          "Pnl_RightBlackBox2"};
  // Panels, component ids 55 to 58 and the chain's boxes run in the same order: left 1, right 1,
  // left 2, right 2.
  for (int b = 0; b < 4; ++b) {
    const int state = State(55 + b);
    if (Changed(cache_.blocks[b], state)) Colour({panels[b]}, state);
    // The letter the running block reports: which of its limiter's thresholds is in force.
    const char letter = SoundModule.Chain.Boxes[b].LimiterThreshold.load();
    if (Changed(cache_.blockLetters[b], letter))
      SetText((QString(panels[b]) + "_Line1").toLatin1().constData(), QString(QChar(letter)));
  }
}

void TCircuitForm::PaintConverters() {
  const T_CircuitConfig& c = UConfig.Circuit;
  for (int n = 0; n < 2; ++n) {
    const int state = ConverterState(n);
    // Selection colours only the oscillator, not the mixer, and only while the converter is
    // active; an error or pending state isn't hidden by it.
    const int loState = state == 1 && selectedId_ == n + 1 ? 2 : state;
    if (Changed(cache_.mixers[n], state)) {
      if (n == 0)
        Colour({"Pnl_Mixer", "Lab_Mixer"}, state);
      else
        Colour({"Pnl_Mixer2", "Lab_Mixer2"}, state);
    }
    if (Changed(cache_.los[n], loState))
      Colour({n == 0 ? "Pnl_LeftLO" : "Pnl_RightLO", n == 0 ? "Lab_LeftLO1" : "Lab_RightLO1"},
             loState);
    UpdateLoEditColour(n);
  }
  const bool secondOn = c.Mixers[1].FreqMixerEnabled != 0 || c.Mixers[0].MixerSideband == 5;
  // One bit per value: a shared oscillator without quadrature and with the second mixer on gives
  // 5.
  const int key = c.FreqCvtSameLO * 4 + c.FreqCvtQuadLO * 2 + (secondOn ? 1 : 0);
  if (!Changed(cache_.loWiring, key)) return;
  if (c.FreqCvtSameLO != 0) {
    SetVisible("Shp_LO1toMix2_I", c.FreqCvtQuadLO == 0);
    SetVisible("Shp_LO1toMix2_Q", c.FreqCvtQuadLO != 0);
    SetVisible("Pnl_RightLO", false);
    SetVisible("Shp_LO2toMix2", false);
  } else {
    SetVisible("Shp_LO1toMix2_I", false);
    SetVisible("Shp_LO1toMix2_Q", false);
    SetVisible("Pnl_RightLO", secondOn);
    SetVisible("Shp_LO2toMix2", secondOn);
  }
  SetVisible("Shp_LOtoMix2", secondOn);
}

void TCircuitForm::PaintFilters() {
  const T_UserConfig& u = UConfig;
  for (int n = 0; n < 2; ++n) {
    int state = Running() ? State(15 + n) : 0;
    // An active filter counts as selected while the filter control form shows it.
    if (state == 1 && FilterCtrl_VisibleFilter() == n) state = 2;
    const bool bypassed = (u.SoundThread.DigitalFilterBypass & (1 << n)) != 0;
    const char* line = n == 0 ? "Lab_Filter1Left" : "Lab_Filter1Right";
    // The bypass flag takes the lowest bit of the key, so an active filter that becomes bypassed
    // goes from 2 to 3 and is repainted.
    if (Changed(cache_.filters[n], state * 2 + (bypassed ? 1 : 0))) {
      Colour({n == 0 ? "Pnl_Filter1Left" : "Pnl_Filter1Right", line}, state);
      SetText(line, bypassed ? "bypassed" : state != 0 ? "" : "NO bypass");
    }
  }
  SetVisible("Shp_LeftFilterBypass", (u.SoundThread.DigitalFilterBypass & 1) != 0);
  const int options = u.FftFilter[0].FftFilterOptions;
  const bool iqIn = (options & 0x100) != 0, iqOut = (options & 0x200) != 0;
  if (Changed(cache_.filterOptions, options)) {
    SetVisible("Shp_Filt1Qin", iqIn);
    SetVisible("Shp_FiltQout", iqOut);
  }
  // With I/Q input or output on, the bypass bit of the right filter no longer counts: 0x100 alone
  // shows the wire, 0x200 hides it. It stays outside the block above because it also depends on
  // the bypass setting.
  SetVisible("Shp_RightFilterBypass",
             iqIn || iqOut ? !iqOut : (u.SoundThread.DigitalFilterBypass & 2) != 0);
}

void TCircuitForm::PaintGeneratorAndAdders() {
  const T_UserConfig& u = UConfig;
  int state = 0;
  // Ids 35 to 42 are the generator's own parameters, so choosing one of them marks the whole block
  // as selected.
  if (Running() && u.SoundThread.StartSignalGenerator != 0)
    state = selectedId_ >= 35 && selectedId_ <= 42 ? 2 : 1;
  if (Changed(cache_.generator, state)) {
    Colour({"Pnl_Generator", "Pnl_Generator_Line1", "Pnl_Generator_Line2"}, state);
    if (CircuitForm_Peers.SetGeneratorCaption != nullptr)
      CircuitForm_Peers.SetGeneratorCaption(
          InstanceCaption("Test Tone Generators").toLatin1().constData());
  }
  const char* adders[] = {"Shp_InputAdderError", "Shp_RightInputAdder", "Shp_OutputAdderError",
                          "Shp_RightOutputAdder"};
  const int ids[] = {28, 29, 30, 31};
  // The chain counts overflows of the input and of the output adders; a count is shown once.
  std::atomic<int>* overflows[] = {&SoundModule.Chain.Stages.InputOverflows,
                                   &SoundModule.Chain.Stages.OutputOverflows};
  bool overflowed[2] = {};
  // exchange reads and clears in one step, so an overflow counted by the chain in between isn't
  // lost. The counts are left alone while the sound thread isn't running.
  if (Running())
    for (int k = 0; k < 2; ++k) overflowed[k] = overflows[k]->exchange(0) > 0;
  for (int i = 0; i < 4; ++i) {
    // i / 2 maps adders 0 and 1 to the input count and 2 and 3 to the output count, so an overflow
    // colours both sides. It lasts for one pass; the next shows the component state again unless
    // more overflows came in.
    const int s = !Running() ? 0 : overflowed[i / 2] ? 3 : State(ids[i]);
    if (Changed(cache_.adders[i], s)) Colour({adders[i]}, s);
  }
  for (int id = 5; id <= 12; ++id) {
    if (id == 8) continue;
    // The selection comes before the running test, so a selected amplifier stays marked even when
    // the sound thread is stopped.
    const int s = id == selectedId_ ? 2 : Running() ? State(id) : 0;
    if (Changed(cache_.amps[id], s)) UpdateAmplifierImage(id, s);
  }
}

void TCircuitForm::PaintAnalysers() {
  const T_UserConfig& u = UConfig;
  const bool on = u.Display[0].SpectrumActive != 0;
  const int state = on ? State(50) : 0;
  if (Changed(cache_.analyser, state)) {
    Colour({"Pnl_Spectrum", "Pnl_Spectrum_Line1", "Pnl_Spectrum_Line2"}, state);
    SetHint("Pnl_Spectrum",
            state <= 2 ? QString("spectrum + waterfall") : GetComponentStateText(50));
  }
  const int state2 = u.Display[1].SpectrumActive != 0 ? 1 : 0;
  if (Changed(cache_.analyser2, state2))
    Colour({"Pnl_Spectrum2", "Pnl_Spectrum2_Line1", "Pnl_Spectrum2_Line2", "Pnl_Spectrum2Source"},
           state2);
  const T_FftConfig& f = u.Fft[0];
  const int32_t inputs[4][2] = {{f.ConnectSpectrumTo, f.ConnectSpectrumTo_Q},
                                {f.ConnectSpectrumCh2To, f.ConnectSpectrumCh2To_Q},
                                {f.ConnectSpectrumCh3To, f.ConnectSpectrumCh3To_Q},
                                {f.ConnectSpectrumCh4To, f.ConnectSpectrumCh4To_Q}};
  for (int k = 0; k < 4; ++k) {
    const bool complex = Circuit_IsComplexChannel(0, k);
    const int i = inputs[k][0], q = inputs[k][1];
    // Tap 0 means not connected and is passive, not an error; the tap is checked only when the
    // analyser is on and the channel connected.
    int s = !on || i == 0 ? 0 : Circuit_CheckTap(i, 50) < 0 ? 3 : 1;
    // A complex channel needs a Q input as well; without it the channel shows an error even while
    // the analyser is off.
    if (complex && q == 0) s = 3;
    const QString name = QString("Pnl_Spectrum1Source%1").arg(k + 1);
    const int key = (s * 0x400 + (complex ? q + 1 : 0)) * 0x400 + i;
    if (!Changed(cache_.channelsWords[k], key)) continue;
    QString caption = Circuit_TapShortName(i);
    if (complex) caption += QString(",") + Circuit_TapShortName(q);
    SetText(name.toLatin1().constData(), caption);
    Colour({name.toLatin1().constData()}, s);
  }
}

void TCircuitForm::PaintConsumers() {
  const T_UserConfig& u = UConfig;
  const int scope = u.TDScope.Active != 0 ? 1 : 0;
  if (Changed(cache_.scope, scope))
    Colour({"Pnl_Scope", "Pnl_Scope_Line1", "Pnl_Scope_Line2"}, scope);
  const int trigger = State(222);
  if (Changed(cache_.trigger, trigger))
    Colour({"Pnl_TrigSrc", "Pnl_Trigger", "Pnl_Trigger_Line1"}, trigger);
  const T_CounterTimerConfig& ct = u.CounterTimer;
  // The component's state counts only if the counter has a source and a mode; otherwise it is
  // passive.
  const int counter = ct.Source[0] != 0 && ct.Mode != 0 ? State(240) : 0;
  // The mode is in the key because it picks the caption: state 1 in mode 2 gives 10, "Pulse
  // Timer".
  if (Changed(cache_.counter, counter * 8 + ct.Mode)) {
    Colour({"Pnl_CounterSource", "Pnl_Counter", "Lab_CounterA", "Lab_CounterB"}, counter);
    SetText("Lab_CounterA", ct.Mode == 0   ? "Counter (off)"
                            : ct.Mode == 2 ? "Pulse Timer"
                            : ct.Mode == 3 ? "P-Diff Timer"
                                           : "Counter");
  }
  const double reading = FreqCounter_GetFrequency(&FreqCounter, 0);
  // Compared as a double, since Changed works on integers and would miss changes behind the
  // decimal point.
  if (reading != cache_.counterReading) {
    cache_.counterReading = reading;
    char text[16];
    UTL_FormatFloatWithName(text, 10, UNIT_FORMAT_STRIP_ZEROS, "Hz", reading);
    SetText("Lab_CounterB", text);
  }
  const int digimode = DigimodeConfig[0].Active > 0 ? 1 : 0;
  if (Changed(cache_.digimode, digimode)) {
    Colour({"Pnl_DigiModulator", "Pnl_DigiModulator_Line1", "Pnl_DigiModulator_Line2"}, digimode);
    Colour({"Pnl_DigiDemod", "Pnl_DigiDemod_Line1", "Pnl_DigiDemod_Line2", "Pnl_DigiDecSource"},
           digimode);
  }
  // Without a VOX source the block is passive, whatever component 235 reports.
  const int ptt = u.VoxSource != 0 ? State(235) : 0;
  if (Changed(cache_.pttVox, ptt)) Colour({"Pnl_PttVox", "Pnl_PttVox_Line1", "Pnl_VoxSrc"}, ptt);
  const int sr = State(220), fo = State(221);
  if (Changed(cache_.calibrators[0], sr)) Colour({"Pnl_SRCalib", "Pnl_SRCalib_Line1"}, sr);
  if (Changed(cache_.calibrators[1], fo)) Colour({"Pnl_FOCalib", "Pnl_FOCalib_Line1"}, fo);
}
