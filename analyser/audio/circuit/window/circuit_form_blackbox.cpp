// The popup menu of a DSP block (black box): its components, switched by option bits, and their
// parameters.
#include <QAction>
#include <QMenu>
#include <cmath>

#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/audio/circuit/window/circuit_form_text.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/help_launcher.h"
#include "analyser/dsp/filters/window/hum_filter_form.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/settings/user_config.h"

namespace {

// Formats a value with its unit through a local 32-byte buffer. Returning it as a QString copies
// the characters, so nothing refers to the buffer once the function ends.
QString Engineering(double v, const char* unit) {
  char text[32];
  UTL_FormatFloatWithName(text, 4, UNIT_FORMAT_BLANK, unit, v);
  return text;
}

// Indexed by AGCMode, 0 to 4. BuildBlackBoxMenu takes the item captions from here and
// PrepareBlackBoxMenu the "Mode:" text, so the order must follow the stored mode numbers.
const char* const kAgcModes[] = {"Off", "Fast", "Mid", "Slow", "Custom"};
// Indexed by DeModType. Entry 0 is the off state, so the seven selectable kinds start at entry 1;
// the mode submenu therefore reads entry i + 1 for its item i.
const char* const kDemodNames[] = {"Modulator/Demodulator [off]",
                                   "Ampl Demodulator",
                                   "Freq Demodulator",
                                   "Phase Demodulator",
                                   "Ampl Modulator",
                                   "Freq Modulator",
                                   "Phase Modulator",
                                   "Frequency shifter"};
// Short forms for the "Mode (now: ...)" caption. They run parallel to kDemodNames: a kind added or
// moved in one table needs the same change in the other.
const char* const kDemodShort[] = {"OFF",      "ampl-dem", "freq-dem",  "phase-dem",
                                   "ampl-mod", "freq-mod", "phase-mod", "FR-shift"};

}  // namespace

// Points straight into the global settings, so a write through the result changes the stored
// configuration itself. An index outside 0 to 3 gives nullptr, and the callers below treat that as
// nothing to do. A non-null result also proves that blackBoxIndex_ may index the chain's boxes.
T_BlackboxConfig* TCircuitForm::Box() {
  return blackBoxIndex_ >= 0 && blackBoxIndex_ <= 3 ? &UConfig.Blackbox[blackBoxIndex_] : nullptr;
}

// Flips the given option bits by exclusive-or and leaves the other components' bits alone. With
// CompType 0x0041, toggling 0x0040 gives 0x0001, and toggling it again restores 0x0041.
void TCircuitForm::ToggleBoxBits(uint32_t bits) {
  if (T_BlackboxConfig* b = Box()) b->CompType ^= static_cast<int32_t>(bits);
}

// The four blocks have the component ids 55 to 58, in the order of their settings entries. Block
// index 2 with sub-index 28, for example, edits parameter 28 of component 57.
void TCircuitForm::SetBoxParameter(int subIndex) {
  if (Box() != nullptr) EditParameter(55 + blackBoxIndex_, subIndex);
}

// One menu serves the four blocks, so the block has to be chosen before PrepareBlackBoxMenu fills
// in its values. popup() returns at once, and the item actions read blackBoxIndex_ when they are
// clicked; the index must therefore stay put while the menu is open. An id outside 55 to 58 resets
// the index to 0 and shows nothing.
void TCircuitForm::OpenBlackBoxMenu(int id) {
  blackBoxIndex_ = id >= 55 && id <= 58 ? id - 55 : 0;
  if (id < 55 || id > 58) return;
  PrepareBlackBoxMenu();
  int x = 0, y = 0;
  // Without a usable mouse position there is no place to show the menu. The captions have been
  // refreshed by then, which does no harm because the next opening refreshes them again.
  if (GetMousePosIfDesktopActive(&x, &y) == 0) return;
  menus_.value("Popup_BlackBox")->popup(QPoint(x, y));
}

// Creates the menu tree and binds the actions; no block's values are read here. Captions that
// carry a value are placeholders which PrepareBlackBoxMenu replaces at opening. It finds the items
// by name, so a name changed here must be changed there too.
void TCircuitForm::BuildBlackBoxMenu() {
  QMenu* m = new QMenu(this);
  m->setObjectName("Popup_BlackBox");
  menus_.insert("Popup_BlackBox", m);
  // Wraps an edit so that it looks up the current block at click time, not at build time, and is
  // skipped when there is none. The edit is captured by value because the action outlives this
  // function; a reference to a local would dangle.
  auto box = [this](auto f) {
    return [this, f] {
      if (T_BlackboxConfig* b = Box()) f(*b);
    };
  };
  // Makes an action that opens the editor for one parameter sub-index of the current block. The
  // numbers passed below are EditParameter's sub-indices, not positions in the menu.
  auto set = [this](int sub) { return [this, sub] { SetBoxParameter(sub); }; };
  auto toggle = [this](uint32_t bits) { return [this, bits] { ToggleBoxBits(bits); }; };
  Item(m, "Menu_ConfigureBlackBox", "DSP :");
  // The block is tested here as well as in ToggleBoxBits, so that bbIqCounter_ advances only when
  // the I/Q bit really was flipped.
  Item(m, "Menu_BB_IQinput", "I/Q input", [this] {
    if (Box() == nullptr) return;
    ToggleBoxBits(BLACKBOX_COMPLEX);
    ++bbIqCounter_;
  });
  QMenu* adder = Sub(m, "Menu_BB_Adder", "Adder/Multiplier");
  QMenu* adderMode = Sub(adder, "Menu_BB_AdderMode", "Mode");
  const char* adderItems[] = {"MI_BB_AdderMode_Off", "MI_BB_AdderMode_Adder",
                              "MI_BB_AdderMode_Multiplier"};
  const char* adderCaptions[] = {"off", "Adder", "Multiplier"};
  // The loop index is the stored mode: 0 off, 1 adder, 2 multiplier. PrepareBlackBoxMenu decodes
  // the same numbers, so the order of the items is part of the settings format.
  for (int i = 0; i < 3; ++i)
    Item(adderMode, adderItems[i], adderCaptions[i],
         box([i](T_BlackboxConfig& b) { b.AdderMultiplierMode = i; }));
  Item(adder, "Menu_BB_AdderGainA", "Gain A", set(30));
  Item(adder, "Menu_BB_AdderGainB", "Gain B", set(31));

  QMenu* bandpass = Sub(m, "Menu_BB_Bandpass", "Bandpass");
  Item(bandpass, "MI_BB_BandpassEnabled", "Enabled", toggle(BLACKBOX_BANDPASS));
  Item(bandpass, "MI_BB_BandpassFc", "Center Freq = ", set(28));
  Item(bandpass, "MI_BB_BandpassBw", "Bandwidth = ", set(29));
  // The type number is stored in BandpassRespType and is given explicitly because the sequence has
  // a gap: 5 has no menu item. Numbering these rows by position would store 5 instead of 6 for
  // "Gaussian, 6 dB".
  const struct {
    const char* name;
    const char* caption;
    int type;
  } types[] = {{"MI_BandpassTypeBessel10", "Bessel, 10th order", 0},
               {"MI_BandpassTypeButterworth10", "Butterworth, 10th order", 1},
               {"MI_BandpassTypeCheb8_01", "Chebyshev, 8th order, 0.1 dB", 2},
               {"MI_BandpassTypeCheb8_10", "Chebyshev, 8th order, 1.0 dB", 3},
               {"MI_BandpassTypeLinphase05", "Linear phase, 0.5", 4},
               {"MI_BandpassTypeGauss6", "Gaussian, 6 dB", 6},
               {"MI_BandpassTypeGauss12", "Gaussian, 12 dB", 7}};
  // Choosing a response leaves the bandpass enable bit alone, so the type can be set while the
  // filter is off.
  for (const auto& t : types)
    Item(bandpass, t.name, t.caption,
         box([n = t.type](T_BlackboxConfig& b) { b.BandpassRespType = n; }));

  QMenu* limiter = Sub(m, "Menu_BB_HardLimiter", "Hard Limiter (clipper)");
  // The caption contains a live signal level, so it is built again each time this submenu opens,
  // besides the pass made when the whole menu opens.
  connect(limiter, &QMenu::aboutToShow, this, [this] { PrepareLimiterCaption(); });
  Item(limiter, "MI_BB_LimEnabled", "Turn on", toggle(BLACKBOX_LIMITER));
  Item(limiter, "MI_BB_LimLevelA", "Clipping level A", set(15));
  Item(limiter, "MI_BB_LimLevelB", "Clipping level B", set(16));

  QMenu* nb = Sub(m, "Menu_BB_Noiseblanker", "Noiseblanker");
  // Refreshed on opening for the same reason as the limiter: the average and peak levels keep
  // moving while the parent menu is open.
  connect(nb, &QMenu::aboutToShow, this, [this] { PrepareNoiseBlankerCaptions(); });
  Item(nb, "Menu_BB_NblMode", "Mode", toggle(BLACKBOX_NOISE_BLANKER));
  Item(nb, "MI_BB_NbRampTime", "Ramp time", set(11));
  Item(nb, "MI_BB_NbTrigLev", "Trigger", set(12));
  Item(nb, "MI_BB_NbPreTriggerTime", "Pre-trigger", set(22));
  Item(nb, "MI_BB_NbPostTriggerTime", "Post-trigger", set(23));
  Item(nb, "MI_BB_NbAvrgTimeConstant", "Average rise", set(13));
  Item(nb, "MI_BB_NbAvrgDecayTC", "Average decay", set(14));
  Item(nb, "MI_BB_NbCurrAvrgLevel", "Current average");
  Item(nb, "Help_NoiseBlanker", "Help", [] { HELP_ShowHelpContext(915); });

  QMenu* eve = Sub(m, "Menu_BB_EveNB", "EVE noise blanker");
  // The switch belongs to the block whose menu is open, unlike the three values below it.
  Item(eve, "Menu_BB_EveNBMode", "Mode", toggle(BLACKBOX_IQ_BLANKER));
  // The EVE blanker's times and level are the settings of the left-input block.
  Item(eve, "Menu_BB_EveNB_Pretrigger", "Pretrigger", [this] { EditParameter(55, 22); });
  // Sub-index 23 of component 55 is also what the ordinary noise blanker's "Post-trigger" item
  // edits when the left-input block is open, so a change made here shows up there too.
  Item(eve, "Menu_BB_EveNB_Posttrigger", "Posttrigger", [this] { EditParameter(55, 23); });
  Item(eve, "Menu_BB_EveNB_TrigLev", "Trigger level", [this] { EditParameter(55, 24); });

  QMenu* dc = Sub(m, "Menu_BB_DC_Reject", "DC reject/measure");
  // Clears both DC bits before setting the wanted one, so the three choices exclude each other.
  // Going from "on" to "measure only" drops the reject bit; passing 0 leaves both clear. The
  // helper box is captured by value because it is a local too.
  auto dcMode = [box](int32_t bits) {
    return box([bits](T_BlackboxConfig& b) {
      b.CompType =
          (b.CompType & ~static_cast<int32_t>(BLACKBOX_DC_REJECT | BLACKBOX_DC_MEASURE)) | bits;
    });
  };
  Item(dc, "MI_BB_DcRejectOff", "off", dcMode(0));
  Item(dc, "MI_BB_DcRejectOn", "on", dcMode(BLACKBOX_DC_REJECT));
  Item(dc, "MI_BB_DcRejectMeasureOnly", "measure only", dcMode(BLACKBOX_DC_MEASURE));
  // The reference is bound to the block before the dialog opens, so the entered value goes to the
  // block the click was made for.
  Item(dc, "MI_BB_DcRejectTimeConst", "DC detector time constant", box([this](T_BlackboxConfig& b) {
         b.DCRejectTimeConst =
             EditDouble(b.DCRejectTimeConst, "Configure DSP", "Time constant for DC detection [s]");
       }));

  QMenu* delay = Sub(m, "Menu_BB_DelayLine", "Delay line");
  Item(delay, "Menu_BB_DelayLineMode", "Mode", toggle(BLACKBOX_DELAY));
  Item(delay, "Menu_BB_DelayTime", "Delay Time", set(0));
  Item(delay, "Menu_BB_InputFactor", "Input Factor", set(1));
  Item(delay, "Menu_BB_FeedbackFactor", "Feedback Factor", set(2));
  Item(delay, "Menu_BB_BypassFactor", "Bypass Factor", set(3));

  QMenu* demod = Sub(m, "Menu_BB_DeModulator", "Modulator/Demodulator");
  QMenu* demodMode = Sub(demod, "Menu_BB_DeModMode", "Mode");
  // Clears the enable bit and the kind together. The 50 us and 75 us style presets of the
  // de-emphasis differ: switching those off keeps their time constant.
  Item(demodMode, "Menu_BB_DemodOff", "off", box([](T_BlackboxConfig& b) {
         b.CompType &= ~static_cast<int32_t>(BLACKBOX_DEMODULATOR);
         b.DeModType = 0;
       }));
  const char* demodItems[] = {"Menu_BB_AMdemod",    "Menu_BB_FMdemod", "Menu_BB_PhaseDemod",
                              "Menu_BB_AMmod",      "Menu_BB_FMmod",   "Menu_BB_PhaseMod",
                              "Menu_BB_FreqShifter"};
  // Picking a kind also switches the component on. The kind is i + 1 because 0 means off: the last
  // item, i = 6, stores 7, the frequency shifter.
  for (int i = 0; i < 7; ++i)
    Item(demodMode, demodItems[i], kDemodNames[i + 1], box([i](T_BlackboxConfig& b) {
           b.CompType |= BLACKBOX_DEMODULATOR;
           b.DeModType = i + 1;
         }));
  // AFC is bit 0 and the discriminator bypass bit 1 of the same word. Exclusive-or keeps them
  // independent: from 3, toggling AFC gives 2 and the bypass stays on.
  Item(demod, "Menu_BB_Dmo_AFC", "AFC", box([](T_BlackboxConfig& b) { b.DeModOptions ^= 1; }));
  Item(demod, "Menu_BB_Dmo_BypassDiscriminator", "Bypass discriminator",
       box([](T_BlackboxConfig& b) { b.DeModOptions ^= 2; }));
  Item(demod, "Menu_BB_Demod_fc", "Center Freq", set(6));
  Item(demod, "Menu_BB_Demod_bw", "Bandwidth", set(7));
  Item(demod, "Menu_BB_ModFactor", "Mod.-Factor", set(8));
  Item(demod, "Menu_BB_ModCarrier", "Carr.-Ampl.", set(9));

  QMenu* deemph = Sub(m, "Menu_BB_Deemphasis", "De-emphasis");
  Item(deemph, "Menu_BB_Deemph_Mode", "Mode");
  Item(deemph, "Menu_BB_Deemph_Off", "off",
       box([](T_BlackboxConfig& b) { b.CompType &= ~static_cast<int32_t>(BLACKBOX_DEEMPHASIS); }));
  // The preset writes both the enable bit and the time constant. PrepareBlackBoxMenu recognises
  // the preset by comparing with exactly this number, so change the two places together.
  Item(deemph, "Menu_BB_Deemph_EuropeanFM", "European FM (50 us)", box([](T_BlackboxConfig& b) {
         b.CompType |= BLACKBOX_DEEMPHASIS;
         b.DeemphTimeConst = 50e-6;
       }));
  Item(deemph, "Menu_BB_Deemph_US_FM", "US FM (75 us)", box([](T_BlackboxConfig& b) {
         b.CompType |= BLACKBOX_DEEMPHASIS;
         b.DeemphTimeConst = 75e-6;
       }));
  Item(deemph, "Menu_BB_Deemph_TimeConstant", "Time Constant");

  QMenu* chirp = Sub(m, "MI_BB_ChirpFilter", "Chirp filter");
  Item(chirp, "MI_ChirpFilterMode", "Mode");
  // ON and OFF set and clear the bit instead of toggling it, so choosing the state already in
  // force changes nothing.
  Item(chirp, "MI_ChirpFilterOn", "ON",
       box([](T_BlackboxConfig& b) { b.CompType |= BLACKBOX_CHIRP; }));
  Item(chirp, "MI_ChirpFilterOff", "OFF",
       box([](T_BlackboxConfig& b) { b.CompType &= ~static_cast<int32_t>(BLACKBOX_CHIRP); }));
  Item(chirp, "MI_ChirpFilterRate", "Chirp Rate", set(25));
  Item(chirp, "MI_ChirpStartFreq", "Start Freq", set(26));
  Item(chirp, "MI_ChirpFilterTime", "Chirp Time", set(27));
  // Bit 0 of ChirpFilterOpt selects the output: set for the complex waveform, clear for the
  // magnitude.
  Item(chirp, "MI_ChirpFilterOutputType", "Output Type",
       box([](T_BlackboxConfig& b) { b.ChirpFilterOpt ^= 1; }));

  QMenu* correlator = Sub(m, "Menu_BB_Correlator", "Correlator");
  // The correlator's bit is written as a number here and twice in PrepareBlackBoxMenu; the three
  // must agree or the tick and caption stop following the switch.
  Item(correlator, "Menu_BB_CorrelatorMode", "Mode", toggle(0x0040));

  QMenu* hum = Sub(m, "Menu_BB_HumFilter", "Quellan's hum filter");
  Item(hum, "Menu_BB_HumFilterMode", "Mode", toggle(BLACKBOX_HUM_FILTER));
  Item(hum, "Menu_BB_HumFilterNomFreq", "Nominal Hum Freq", set(10));
  Item(hum, "Menu_BB_HumFilterShowControls", "Show Control Panel...", [this] {
    T_BlackboxConfig* b = Box();
    if (b == nullptr) return;
    ShowHumFilterForm(parentWidget());
    // The view holds pointers to the fields of this block's settings, not copies, and passes the
    // expression buffer with its size. The order of the initialisers has to match the members of
    // T_HumFilterSettings.
    const T_HumFilterSettings view{&b->HumFiltFC,       &b->HumFiltEndStop, &b->HumFiltSlewRate,
                                   &b->HumFiltTrkCycle, &b->HumFiltStages,  &b->HumFiltTrackAlgo,
                                   &b->HumFiltFlags,    b->HumFreqExpr,     sizeof b->HumFreqExpr};
    HumFilter_MakeInfoString(view, &SoundModule.Chain.Boxes[blackBoxIndex_].Hum,
                             Circuit_ComponentName(55 + blackBoxIndex_));
  });

  QMenu* agc = Sub(m, "Menu_BB_AGC", "AGC");
  QMenu* agcMode = Sub(agc, "Menu_BB_AGCMode", "Mode");
  const char* agcItems[] = {"MI_AGC_Off", "MI_AGC_Fast", "MI_AGC_Mid", "MI_AGC_Slow",
                            "MI_AGC_Custom"};
  // AGC has no bit in CompType; its mode field is also its switch, with 0 meaning off.
  for (int i = 0; i < 5; ++i)
    Item(agcMode, agcItems[i], kAgcModes[i], box([i](T_BlackboxConfig& b) { b.AGCMode = i; }));
  Item(agc, "Menu_BB_AGC_SameGainFor2", "Same gain for both channels",
       box([](T_BlackboxConfig& b) { b.AGCFlags ^= 1; }));
  Item(agc, "Menu_BB_AGCTgtLevel", "Target level", set(17));
  Item(agc, "Menu_BB_AGCMinGain", "Min. gain", set(18));
  Item(agc, "Menu_BB_AGCMaxGain", "Max. gain", set(19));
  Item(agc, "Menu_BB_AGCMomentaryGain", "Momentary gain", set(20));
  Item(m, "MI_ConnectInfoBoxToDSP", "Connect info box", [this] {
    // The blocks' info nodes are consecutive from 22, so block index 3 shows node 25.
    if (Box() != nullptr) ShowNodeInfo(22 + blackBoxIndex_);
  });
  Item(m, "HELPonBlackBoxes1", "Help", [] { HELP_ShowHelpContext(720); });
}

// Runs both from PrepareBlackBoxMenu and when the submenu opens, so it must not depend on anything
// the larger pass has set up.
void TCircuitForm::PrepareLimiterCaption() {
  const T_BlackboxConfig* b = Box();
  if (b == nullptr) return;
  const tSoundBlackbox& box = SoundModule.Chain.Boxes[blackBoxIndex_];
  SetChecked("Menu_BB_HardLimiter", (b->CompType & BLACKBOX_LIMITER) != 0);
  if ((b->CompType & BLACKBOX_LIMITER) == 0) {
    SetCaption("MI_BB_LimEnabled", "Turn on");
  } else {
    // Read once into a local, so that the number and the above/below wording come from the same
    // reading. The sign is carried by the words: -2.5 is shown as "2.5 dB ABOVE clipping". The
    // threshold value that follows is used as a character code.
    const double headroom = box.LimiterMargin_dB.load();
    QString caption = "ON, signal " + FormatFloat("#0.0", std::fabs(headroom)) +
                      (headroom >= 0.0 ? " dB below clipping" : " dB ABOVE clipping") + "(" +
                      QChar(box.LimiterThreshold.load()) + ")";
    const double average = box.NoiseBlanker.GetAverage();
    // The logarithm needs a positive average, so the part is left out at zero. An average of 0.1
    // gives 20 * log10(0.1) = -20.0 dBfs.
    if (average > 0.0)
      caption += "; avrg= " + FormatFloat("#0.0", 20.0 * std::log10(average)) + " dBfs";
    SetCaption("MI_BB_LimEnabled", caption);
  }
  SetCaption("MI_BB_LimLevelA", "Clipping level A: " + FormatFloat("#0.#", b->Limiter_dB_above_FS) +
                                    " dB \"above\" full scale");
  SetCaption("MI_BB_LimLevelB",
             "Clipping level B: " + FormatFloat("#0.#", b->Limiter_dB_above_AVRG) +
                 " dB above average level");
}

// Like the limiter captions, usable on its own when the submenu opens. The settings come from the
// configuration, the two levels from the running block with the same index.
void TCircuitForm::PrepareNoiseBlankerCaptions() {
  const T_BlackboxConfig* b = Box();
  if (b == nullptr) return;
  const CNoiseBlanker& nb = SoundModule.Chain.Boxes[blackBoxIndex_].NoiseBlanker;
  SetChecked("Menu_BB_Noiseblanker", (b->CompType & BLACKBOX_NOISE_BLANKER) != 0);
  SetCaption("Menu_BB_NblMode",
             (b->CompType & BLACKBOX_NOISE_BLANKER) != 0 ? "Mode (ON)" : "Mode (off)");
  SetCaption("MI_BB_NbRampTime", "Ramp time = " + FormatFloat("0.####", b->NbRampTime) + " sec");
  SetCaption("MI_BB_NbTrigLev",
             "Trigger peak/avrg = " + FormatFloat("#0.#", b->NbTrigLevel) + " dB");
  SetCaption("MI_BB_NbPreTriggerTime",
             "Pre-trigger blanking time = " + FormatFloat("0.####", b->NbPreTriggerTime) + " sec");
  SetCaption("MI_BB_NbPostTriggerTime", "Post-trigger blanking time = " +
                                            FormatFloat("0.####", b->NbPostTriggerTime) + " sec");
  SetCaption("MI_BB_NbAvrgTimeConstant", "Average detector RISE time const = " +
                                             FormatFloat("#0.###", b->NbAvrgDetTimeConst) + " sec");
  // A fall time of zero or less means that the decay uses the rise time, so words are shown
  // instead of a number. The QString around the literal gives both branches of the conditional the
  // same type.
  SetCaption("MI_BB_NbAvrgDecayTC",
             "Average detector DECAY time const " +
                 (b->NbAvrgDetFallTimeConst > 0.0
                      ? "= " + FormatFloat("#0.###", b->NbAvrgDetFallTimeConst) + " sec"
                      : QString(": same as rise time")));
  // Both levels are in dB, so their difference is the peak-to-average ratio: peaks at -25 over an
  // average of -40 are shown as 15.0 dB. It can be compared directly with the trigger setting
  // shown above it.
  const double a = nb.GetAverage_dBfs(), p = nb.GetPeak_dBfs();
  SetCaption("MI_BB_NbCurrAvrgLevel", "Current average = " + FormatFloat("##0.0", a) +
                                          " dBfs;  Peaks: " + FormatFloat("##0.0", p - a) +
                                          " dB over average");
}

// Rewrites ticks, captions and the enabled state from the settings and the running block each time
// the menu opens. Because one menu is shared, an item left out here would still show the values of
// the block opened before.
void TCircuitForm::PrepareBlackBoxMenu() {
  const T_BlackboxConfig* b = Box();
  if (b == nullptr) return;
  const int t = b->CompType;
  const int id = 55 + blackBoxIndex_;
  const tSoundBlackbox& box = SoundModule.Chain.Boxes[blackBoxIndex_];
  SetCaption("Menu_ConfigureBlackBox", QString(Circuit_ComponentName(id)) + " :");
  SetChecked("Menu_BB_IQinput", (t & BLACKBOX_COMPLEX) != 0);
  const int mode = b->AdderMultiplierMode;
  const QString modeName = mode == 0   ? "off"
                           : mode == 1 ? "Adder"
                           : mode == 2 ? "Multiplier"
                                       : "???";
  // Combining two inputs needs both channels, either already running or requested in the settings.
  // Otherwise the entry is greyed and unticked but keeps its mode: mode 1 on a single channel
  // still reads "Adder/Multiplier : Adder".
  const bool two =
      SoundModule.Chain.ChainChannels == 2 || UConfig.SoundThread.ChainBothChannels != 0;
  SetCaption("Menu_BB_Adder", "Adder/Multiplier : " + modeName);
  SetChecked("Menu_BB_Adder", mode != 0 && two);
  SetEnabled("Menu_BB_Adder", two);
  SetCaption("Menu_BB_AdderMode", "Mode: " + modeName);
  // One row per block, giving the sources of gain A and gain B. A is the block's own channel and B
  // the opposite one: block index 1 shows R1 for A and L1 for B.
  const char* sources[4][2] = {{"L1", "R1"}, {"R1", "L1"}, {"L4", "R4"}, {"R4", "L4"}};
  SetCaption("Menu_BB_AdderGainA", QString("Gain from ") + sources[blackBoxIndex_][0] + ": " +
                                       FormatFloat("##0.0###", b->AdderInputGainA));
  SetCaption("Menu_BB_AdderGainB", QString("Gain from ") + sources[blackBoxIndex_][1] + ": " +
                                       FormatFloat("##0.0###", b->AdderInputGainB));
  SetChecked("Menu_BB_Bandpass", (t & BLACKBOX_BANDPASS) != 0);
  SetChecked("MI_BB_BandpassEnabled", (t & BLACKBOX_BANDPASS) != 0);
  SetCaption("MI_BB_BandpassFc", "Center Freq = " + FormatFloat("###0.0### Hz", b->BandpassFC));
  SetCaption("MI_BB_BandpassBw", "Bandwidth = " + FormatFloat("###0.0### Hz", b->BandpassBW));
  // The position is the response type, so the nullptr at 5 keeps the Gaussian items at 6 and 7.
  // The loop skips it, and a stored type 5 leaves all seven items unticked.
  const char* types[] = {"MI_BandpassTypeBessel10",   "MI_BandpassTypeButterworth10",
                         "MI_BandpassTypeCheb8_01",   "MI_BandpassTypeCheb8_10",
                         "MI_BandpassTypeLinphase05", nullptr,
                         "MI_BandpassTypeGauss6",     "MI_BandpassTypeGauss12"};
  for (int i = 0; i < 8; ++i)
    if (types[i] != nullptr) SetChecked(types[i], b->BandpassRespType == i);
  PrepareLimiterCaption();
  SetChecked("MI_BB_LimEnabled", (t & BLACKBOX_LIMITER) != 0);
  PrepareNoiseBlankerCaptions();
  // Times and trigger level are taken from block 0 whichever block is open, matching the edit
  // actions, which address component 55. The tick and mode still come from the open block.
  const T_BlackboxConfig& left = UConfig.Blackbox[0];
  SetChecked("Menu_BB_EveNB", (t & BLACKBOX_IQ_BLANKER) != 0);
  SetCaption("Menu_BB_EveNBMode", (t & BLACKBOX_IQ_BLANKER) != 0 ? "Mode (ON)" : "Mode (off)");
  // Stored in seconds but shown in milliseconds: 0.002 reads "2 ms" here, while the noise blanker
  // submenu shows the same field in seconds.
  SetCaption("Menu_BB_EveNB_Pretrigger",
             "Pretrigger = " + FormatFloat("0.###", left.NbPreTriggerTime * 1e3) + " ms");
  SetCaption("Menu_BB_EveNB_Posttrigger",
             "Posttrigger = " + FormatFloat("0.###", left.NbPostTriggerTime * 1e3) + " ms");
  SetCaption("Menu_BB_EveNB_TrigLev",
             "Trigger level= " + FormatFloat("0.###", left.EVE_NB_TrigLevel) + " ADC units");
  // Measuring alone counts as on for the submenu's tick.
  const bool dcOn = (t & (BLACKBOX_DC_REJECT | BLACKBOX_DC_MEASURE)) != 0;
  SetChecked("Menu_BB_DC_Reject", dcOn);
  SetCaption("Menu_BB_DC_Reject",
             "DC reject/measure (" + FormatFloat("##0.0", box.DcEstimate.load()) + ")");
  SetChecked("MI_BB_DcRejectOff", !dcOn);
  // If the settings hold both DC bits, "on" wins and "measure only" stays unticked, so exactly one
  // of the three items is ticked.
  SetChecked("MI_BB_DcRejectOn", (t & BLACKBOX_DC_REJECT) != 0);
  SetChecked("MI_BB_DcRejectMeasureOnly",
             (t & BLACKBOX_DC_MEASURE) != 0 && (t & BLACKBOX_DC_REJECT) == 0);
  SetCaption("MI_BB_DcRejectTimeConst",
             "DC detector time constant = " + FormatFloat("#0.#", b->DCRejectTimeConst) + " s");
  SetChecked("Menu_BB_DelayLine", (t & BLACKBOX_DELAY) != 0);
  SetCaption("Menu_BB_DelayLineMode", (t & BLACKBOX_DELAY) != 0 ? "Mode (ON)" : "Mode (off)");
  QString delay = "Delay Time = " + Engineering(b->DelaySeconds, "s");
  // The sample count comes from the running block and is added just for short delays: 48 gives "
  // (48 Samples)", while 0 or 101 adds nothing.
  if (box.DelayLength > 0 && box.DelayLength <= 100)
    delay += QString(" (%1 Samples)").arg(box.DelayLength);
  SetCaption("Menu_BB_DelayTime", delay);
  SetCaption("Menu_BB_InputFactor", "Input Factor = " + FormatFloat("###0.0###", b->InputGain));
  SetCaption("Menu_BB_FeedbackFactor",
             "Feedback Factor = " + FormatFloat("###0.0###", b->FeedbackGain));
  SetCaption("Menu_BB_BypassFactor", "Bypass Factor = " + FormatFloat("###0.0###", b->BypassGain));
  const int type = b->DeModType;
  // The enable bit decides first, so a kind left in the settings is not shown while the component
  // is off. With the bit set, the kind is range-checked before it indexes the name tables; a value
  // such as 9 gives the neutral captions.
  if ((t & BLACKBOX_DEMODULATOR) != 0) {
    SetChecked("Menu_BB_DeModulator", type != 0);
    SetCaption("Menu_BB_DeModulator", type >= 0 && type <= 7 ? kDemodNames[type] : "De/Modulator");
    SetCaption("Menu_BB_DeModMode",
               QString("Mode (now: ") + (type >= 0 && type <= 7 ? kDemodShort[type] : "--") + ")");
  } else {
    SetChecked("Menu_BB_DeModulator", false);
    SetCaption("Menu_BB_DeModulator", "Modulator/Demodulator (off)");
    SetCaption("Menu_BB_DeModMode", "Mode (off)");
  }
  SetChecked("Menu_BB_Dmo_AFC", (b->DeModOptions & 1) != 0);
  SetChecked("Menu_BB_Dmo_BypassDiscriminator", (b->DeModOptions & 2) != 0);
  // The frequency shifter, kind 7, uses the same field for its shift, so only the label changes.
  SetCaption("Menu_BB_Demod_fc", QString(type == 7 ? "Freq Shift = " : "Center Freq = ") +
                                     FormatFloat("###0.0### Hz", b->DeModFC));
  SetCaption("Menu_BB_Demod_bw", "Bandwidth = " + FormatFloat("###0.0### Hz", b->DeModBW));
  SetCaption("Menu_BB_ModFactor", "Mod.-Factor= " + FormatFloat("#0.0# x", b->DeModFact));
  SetCaption("Menu_BB_ModCarrier", "Carr.-Ampl.= " + FormatFloat("#0.0# x", b->DeModCarr));
  const bool deemph = (t & BLACKBOX_DEEMPHASIS) != 0;
  // Exact comparison of doubles works for the presets because the menu stores the same literals.
  // Any other constant, however close, counts as user-defined. Both flags are false while
  // de-emphasis is off.
  const bool eu = deemph && b->DeemphTimeConst == 50e-6, us = deemph && b->DeemphTimeConst == 75e-6;
  SetChecked("Menu_BB_Deemphasis", deemph);
  SetChecked("Menu_BB_Deemph_Off", !deemph);
  SetChecked("Menu_BB_Deemph_EuropeanFM", eu);
  SetChecked("Menu_BB_Deemph_US_FM", us);
  SetCaption("Menu_BB_Deemph_Mode", !deemph ? "Mode : OFF"
                                    : eu    ? "Mode: European FM De-emphasis"
                                    : us    ? "Mode: US FM De-emphasis"
                                            : "Mode: Userdef'd FM De-emphasis");
  SetCaption("Menu_BB_Deemph_TimeConstant",
             "Time Constant = " + Engineering(b->DeemphTimeConst, "s"));
  SetChecked("MI_BB_ChirpFilter", (t & BLACKBOX_CHIRP) != 0);
  SetCaption("MI_ChirpFilterMode", (t & BLACKBOX_CHIRP) != 0 ? "Mode: ON" : "Mode: OFF");
  SetCaption("MI_ChirpFilterRate", "Chirp Rate = " + FormatFloat("###0.0### Hz/sec", b->ChirpRate));
  SetCaption("MI_ChirpStartFreq", "Start Freq = " + Engineering(b->ChirpStartFreq, "Hz"));
  SetCaption("MI_ChirpFilterTime", "Chirp Time = " + Engineering(b->ChirpLength, "s"));
  SetCaption("MI_ChirpFilterOutputType", (b->ChirpFilterOpt & 1) != 0
                                             ? "Output Type: Complex waveform"
                                             : "Output Type: Magnitude");
  SetChecked("Menu_BB_Correlator", (t & 0x0040) != 0);
  SetCaption("Menu_BB_CorrelatorMode", (t & 0x0040) != 0 ? "Mode: ON" : "Mode: off");
  SetChecked("Menu_BB_HumFilter", (t & BLACKBOX_HUM_FILTER) != 0);
  SetCaption("Menu_BB_HumFilterMode", (t & BLACKBOX_HUM_FILTER) != 0 ? "Mode: ON" : "Mode: off");
  SetCaption("Menu_BB_HumFilterNomFreq",
             "Nominal Hum Freq = " + FormatFloat("##0.# Hz", b->HumFiltFC));
  // The tick follows the mode being non-zero. A mode outside 0 to 4 is shown as "?" and ticks none
  // of the five mode items.
  SetChecked("Menu_BB_AGC", b->AGCMode != 0);
  SetCaption(
      "Menu_BB_AGCMode",
      QString("Mode: ") + (b->AGCMode >= 0 && b->AGCMode <= 4 ? kAgcModes[b->AGCMode] : "?"));
  for (int i = 0; i < 5; ++i) {
    const char* items[] = {"MI_AGC_Off", "MI_AGC_Fast", "MI_AGC_Mid", "MI_AGC_Slow",
                           "MI_AGC_Custom"};
    SetChecked(items[i], b->AGCMode == i);
  }
  SetChecked("Menu_BB_AGC_SameGainFor2", (b->AGCFlags & 1) != 0);
  SetCaption("Menu_BB_AGCTgtLevel",
             "Target level : " + FormatFloat("#0.0' dB'", b->AGCTargetLevel));
  SetCaption("Menu_BB_AGCMinGain", "Min. gain    : " + FormatFloat("#0.0' dB'", b->AGCMinGain));
  SetCaption("Menu_BB_AGCMaxGain", "Max. gain   : " + FormatFloat("#0.0' dB'", b->AGCMaxGain));
  // The gain in force at the moment of opening, read from the running block; the three values
  // above it are stored settings.
  SetCaption("Menu_BB_AGCMomentaryGain",
             "Momentary gain: " + FormatFloat("#0.0' dB'", box.AgcGain_dB.load()));
}
