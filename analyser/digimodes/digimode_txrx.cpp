// Switching a channel between receive and transmit, with the PTT line, the audio devices, the
// spectrum analyser's taps and the arming of the modulators; the channel's frequencies.
#include "analyser/digimodes/digimode_neighbours.h"
#include "analyser/digimodes/psk_mod.h"
#include "analyser/settings/user_config.h"

namespace {

// Modulation numbers that ArmModulators gives to ask_fsk_mod; with any other number that modulator
// is armed only for the test tone.
bool IsAskFsk(int modulation) {
  return modulation == 2 || modulation == 3 || modulation == 5 || modulation == 13;
}

// A half-duplex channel keeps only the direction it uses; a full-duplex one needs both, unless
// the sound card serves both already.
void SelectAudio(const T_DigimodeConfig& cfg, bool transmit) {
  if (DigimodePeers.SelectInputSource == nullptr) return;
  if (cfg.HalfDuplex) {
    // The first argument stands for receiving, the second for transmitting, so exactly one of them
    // is true here.
    DigimodePeers.SelectInputSource(!transmit, transmit);
  } else if (DigimodePeers.SoundCardInAndOut == nullptr || !DigimodePeers.SoundCardInAndOut()) {
    DigimodePeers.SelectInputSource(true, true);
  }
}

// While transmitting, the first spectrum analyser looks at the modulator's taps (3, 4) instead
// of the input's (1, 2).
void FlipMainAnalyser(bool transmit) {
  // The two inputs are compared separately, and a tap outside the expected pair stays as the user
  // set it. Going to transmit turns 1 and 2 into 3 and 4; going back turns 3 and 4 into 1 and 2.
  T_FftConfig& fft = UConfig.Fft[0];
  const int from = transmit ? 1 : 3;
  const int to = transmit ? 3 : 1;
  bool changed = false;
  if (fft.ConnectSpectrumTo == from) {
    fft.ConnectSpectrumTo = to;
    changed = true;
  }
  if (fft.ConnectSpectrumTo_Q == from + 1) {
    fft.ConnectSpectrumTo_Q = to + 1;
    changed = true;
  }
  if (changed && DigimodePeers.SetTapSampleRates != nullptr) DigimodePeers.SetTapSampleRates();
}

// Initialises and starts the modulators that the channel has. Each hook is tested on its own, so
// an absent one skips just its step. Digimode_SetTxRxState holds the channel's lock around this.
void ArmModulators(t_DigM_Vars& v, T_DigimodeConfig& cfg) {
  const T_DigimodeModemHooks& m = DigimodeModems;
  T_DigimodeModeBlock& mb = v.mode_block;
  auto armAskFsk = [&](int modulation, int codeset, double symbolRate) {
    if (v.ask_fsk_mod == nullptr) return;
    if (m.AskFskInit != nullptr) {
      m.AskFskInit(v.ask_fsk_mod, &cfg, &mb, &v.shared, mb.output_sample_rate, modulation, codeset,
                   mb.tx_center, symbolRate);
    }
    if (m.AskFskStart != nullptr) m.AskFskStart(v.ask_fsk_mod);
  };
  // The test tone takes precedence over the configured modulation: modulation 0, code set 0, 20
  // symbols per second.
  if (v.test_tone) {
    armAskFsk(0, 0, 20.0);
  } else if (IsAskFsk(cfg.Modulation)) {
    armAskFsk(mb.Modulation, mb.CodesetNr, mb.symbol_rate);
  }
  if (v.psk_mod != nullptr) {
    v.psk_mod->Init(&cfg, &mb, &v.shared, mb.output_sample_rate, cfg.symbol_rate);
    v.psk_mod->Start();
  }
  if (v.msk_modem != nullptr) {
    if (m.MskInitTx != nullptr) {
      m.MskInitTx(v.msk_modem, &cfg, &mb, &v.shared, mb.output_sample_rate, mb.Modulation,
                  mb.CodesetNr, cfg.BitEncoding, mb.tx_center, mb.symbol_rate);
    }
    if (m.MskStart != nullptr) m.MskStart(v.msk_modem);
  }
}

void ToReceive(t_DigM_Vars& v, T_DigimodeConfig& cfg) {
  T_DigimodeModeBlock& mb = v.mode_block;
  // Clears the request that may have led here; otherwise Digimode_OnTimer would carry out the same
  // switch again on its next call.
  mb.requested_state = DIGIMODE_KEEP;
  v.shared.tx_progress = DIGM_TX_RECEIVING;
  Digimode_SetPtt(0);
  SelectAudio(cfg, false);
  if (cfg.FlipMainAnalyser) FlipMainAnalyser(false);
  if (v.msk_modem != nullptr && DigimodeModems.MskInitRx != nullptr) {
    DigimodeModems.MskInitRx(v.msk_modem, &cfg, &mb, &v.shared, mb.output_sample_rate,
                             mb.Modulation, mb.CodesetNr, cfg.BitEncoding, cfg.UseDecoderNr,
                             mb.rx_center, mb.symbol_rate);
  }
  v.transmitting = 0;
}

void ToTransmit(t_DigM_Vars& v, T_DigimodeConfig& cfg) {
  v.mode_block.requested_state = DIGIMODE_KEEP;
  // A second request during the preamble goes on with the data; any other state starts a new
  // transmission, which the modulators arm.
  int& progress = v.shared.tx_progress;
  // STARTING becomes SENDING; every other value becomes RECEIVING before the modulators are armed.
  progress = progress == DIGM_TX_STARTING ? DIGM_TX_SENDING : DIGM_TX_RECEIVING;
  Digimode_SetPtt(1);
  SelectAudio(cfg, true);
  if (cfg.FlipMainAnalyser) FlipMainAnalyser(true);
  v.transmitting = 1;
  ArmModulators(v, cfg);
  // progress refers to the shared block, so the value passed on is what the modulators' start left
  // there, not necessarily the one set above.
  progress = Digimode_ArmedProgress(progress);  // a channel without a modulator of its own
}

}  // namespace

// Returns 0 only when the channel does not exist; an unknown state still gives 1 and is treated as
// off.
int Digimode_SetTxRxState(int channel, int state) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return 0;
  // The lock is recursive because Digimode_OnTimer calls this function while it holds the same
  // lock.
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  T_DigimodeConfig& cfg = DigimodeConfig[channel];
  switch (state) {
    case DIGIMODE_RECEIVE:
      ToReceive(*v, cfg);
      break;
    case DIGIMODE_TRANSMIT:
      ToTransmit(*v, cfg);
      break;
    case DIGIMODE_OFF:
      v->transmitting = 0;
      Digimode_SetPtt(0);
      break;
    case DIGIMODE_KEEP:
      break;
    default:
      v->mode_block.requested_state = DIGIMODE_KEEP;
      Digimode_SetPtt(0);
      v->transmitting = 0;
      // Rewritten so that the assignment after the switch records OFF and not the unknown value.
      state = DIGIMODE_OFF;
      break;
  }
  v->mode_block.txrx_state = state;
  return 1;
}

// Only tells the modulators to stop; the PTT line and the channel's state stay as they are. The
// way back to receive is in Digimode_OnTimer, once tx_progress reads FINISHED.
void Digimode_StopTransmission(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  const T_DigimodeModemHooks& m = DigimodeModems;
  // Evaluated afresh before each modulator, because stopping one may already have moved
  // tx_progress on.
  auto sending = [v] {
    return v->shared.tx_progress == DIGM_TX_STARTING || v->shared.tx_progress == DIGM_TX_SENDING;
  };
  if (v->psk_mod != nullptr && sending()) v->psk_mod->Stop();
  if (v->ask_fsk_mod != nullptr && m.AskFskStop != nullptr && sending())
    m.AskFskStop(v->ask_fsk_mod);
  if (v->msk_modem != nullptr && m.MskStop != nullptr && sending()) m.MskStop(v->msk_modem);
  if (v->hell_mod != nullptr && m.HellStop != nullptr && sending()) m.HellStop(v->hell_mod);
}

// Carries out a requested switch first and looks for a finished transmission second, so a request
// made in the second step is served by a later call at the earliest.
void Digimode_OnTimer(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  T_DigimodeModeBlock& mb = v->mode_block;
  // Zero and negative delays count as elapsed.
  if (mb.requested_state == DIGIMODE_RECEIVE && !(v->switch_delay > 0.0)) {
    Digimode_SetTxRxState(channel, DIGIMODE_RECEIVE);
  } else if (mb.requested_state == DIGIMODE_TRANSMIT && !(v->switch_delay > 0.0)) {
    Digimode_SetTxRxState(channel, DIGIMODE_TRANSMIT);
  }
  if (mb.txrx_state == DIGIMODE_TRANSMIT && v->shared.tx_progress == DIGM_TX_FINISHED) {
    // The last blocks must leave the output before the PTT drops: two blocks and 0.2 s.
    const double rate = Digimode_ChainInputRate();
    // With 48000 Hz and blocks of 4096 points this is 2 x 4096 / 48000 + 0.2, about 0.37 s.
    // Without a valid rate switch_delay keeps its value.
    if (rate > 0.0) v->switch_delay = 2.0 * Digimode_ChainMaxBlockLength() / rate + 0.2;
    // Leaving FINISHED keeps the next call from entering this block again and restarting the
    // delay.
    v->shared.tx_progress = DIGM_TX_RECEIVING;
    mb.requested_state = DIGIMODE_RECEIVE;
  }
}

// Takes a frequency that Digimode_RfToAf converts first. The result is that of the MSK modem's
// hook when both exist, otherwise 1 for an existing channel.
int Digimode_SetCenterFreq(int channel, float hz) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  const float f = static_cast<float>(Digimode_RfToAf(hz, 0));
  v->shared.rx_frequency = f;
  DigimodeConfig[channel].fc_rx = f;
  if (v->msk_modem != nullptr && DigimodeModems.MskSetNcoFrequency != nullptr) {
    return DigimodeModems.MskSetNcoFrequency(v->msk_modem, f);
  }
  return 1;
}

// Stores hz as given, without the conversion that Digimode_SetCenterFreq makes. The PSK modulator
// is retuned at once; ArmModulators passes tx_center to the ASK/FSK and MSK modulators when they
// are next armed.
void Digimode_SetTxFreq(int channel, float hz) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  T_DigimodeConfig& cfg = DigimodeConfig[channel];
  cfg.fc_tx = hz;
  v->mode_block.tx_center = hz;
  v->mode_block.tx_freq_multiplier = cfg.tx_freq_multiplier;
  if (v->psk_mod != nullptr) v->psk_mod->SetFrequency(hz);
}
