// The engine's life cycle: the channel records, their start values and the rebuild of a channel
// for its mode.
#include <algorithm>
#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_neighbours.h"
#include "analyser/digimodes/psk_det.h"
#include "analyser/digimodes/psk_mod.h"
#include "analyser/settings/user_config.h"

// Static storage starts the modem, buffer and plug-in pointers as null. InitChannel relies on
// that, or on an earlier Digimode_Exit, and leaves them alone.
T_DigimodeEngine DigimodeEngine;

namespace {

// The values a channel's settings have before any settings file is loaded.
void SetStartValues(T_DigimodeConfig& c) {
  // Fields not named below stay 0, among them ModeDll.use_it, so the library named at the end is
  // not loaded until a setting asks for it. The whole record is overwritten, so saved settings
  // must be loaded after Digimode_Init.
  std::memset(&c, 0, sizeof(c));
  c.OperMode = 1;    // characters
  c.Modulation = 8;  // BPSK
  c.CodesetNr = 5;   // Varicode of PSK31
  c.fc_rx = c.fc_tx = 2200.0;
  c.f_shift = 170.0;
  c.symbol_rate = 31.25;
  c.tx_freq_multiplier = 1;
  c.pulse_shaping = 1;
  c.shape_percent = 100.0;
  c.output_level = 75.0;
  c.squelch_thrsh = 25;
  c.use_afc = 1;
  c.afc_tune_range = 100.0;
  c.AsyncStartBit = 1;
  c.AsyncDataBits = 8;
  c.AsyncStopBit = 1;
  c.ScopeMode = 3;  // bit phase vectors
  c.ScopeUpdateTime = 500;
  c.ScopeHorzSecPerDiv = 0.1;
  c.ScopeHorzPixelPerDiv = 10;
  SafeStrCopy(c.ModeDll.name, "DemoDll.dll", sizeof(c.ModeDll.name));
}

void InitChannel(t_DigM_Vars& v, int channel) {
  // Must come before the assignments to the mode block and the shared block below, because it
  // zeroes both.
  Digimode_ClearSharedRecords(v, channel);
  v.initialised = 1;
  v.mode_block.txrx_state = DIGIMODE_OFF;
  // The cleared value 0 would mean DIGIMODE_OFF, so "no request" has to be written explicitly.
  v.mode_block.requested_state = DIGIMODE_KEEP;
  v.switch_delay = 0.0;
  v.transmitting = 0;
  v.started = 0;
  v.test_tone = 0;
  v.rx_from_file = 0;
  v.mode_block.input_sample_rate = Digimode_ChainInputRate();
  v.rx_char_total = 0;
  v.rx_history_count = 0;
  v.last_tx_char = DIGIMODE_CHAR_IDLE;
  v.hell_tx_text[0] = '\0';
  v.hell_tx_pos = 0;
  v.hell_pending = 0;
  T_DigimodeConfig& cfg = DigimodeConfig[channel];
  SetStartValues(cfg);
  FilterBlock_Reset(&v.mark_filter, true);
  FilterBlock_Reset(&v.space_filter, true);
  v.fsk_level = 0.0f;
  v.scope_prev = 0.0f;
  v.shared.rx_frequency = Digimode_RfToAf(cfg.fc_rx, 1);
  v.shared.scope_rate = 0.0f;
  v.shared.scope_mask = 255;
  v.shared.scope_count = 0;
  v.shared.scope_wanted = 256;
  v.shared.scope_state = DIGM_SCOPE_XY_TRACE;
  v.shared.scope_triggered = 0;
  v.tx_block_head = v.tx_block_tail = 0;
  v.tx_block_capacity = DIGIMODE_TX_BLOCKS;
}

// The modems a rebuild replaces (the ASK/FSK modulator stays).
void DestroyModems(t_DigM_Vars& v) {
  // Each pointer is cleared after its destroy call, so a second run finds nothing to do and the
  // sound thread's functions skip the modem. Callers hold the channel's lock, which keeps a block
  // from running meanwhile.
  if (v.hell_mod != nullptr && DigimodeModems.HellDestroy != nullptr)
    DigimodeModems.HellDestroy(v.hell_mod);
  v.hell_mod = nullptr;
  if (v.async_codec != nullptr && DigimodeModems.AsyncDestroy != nullptr)
    DigimodeModems.AsyncDestroy(v.async_codec);
  v.async_codec = nullptr;
  if (v.msk_modem != nullptr && DigimodeModems.MskDestroy != nullptr)
    DigimodeModems.MskDestroy(v.msk_modem);
  v.msk_modem = nullptr;
  delete v.psk_mod;
  v.psk_mod = nullptr;
  delete v.psk_det;
  v.psk_det = nullptr;
}

bool IsPsk(int modulation) {
  return modulation == 4 || modulation == 8 || modulation == 9 || modulation == 10;
}
bool IsAskFsk(int modulation) {
  return modulation == 2 || modulation == 3 || modulation == 5 || modulation == 13;
}

// Expects DestroyModems to have run, since an existing codec pointer would be overwritten. Without
// the create hook the pointer stays null and Modulation 0 records only the scope trace.
void BuildAsyncCodec(t_DigM_Vars& v, T_DigimodeConfig& cfg, double inputRate) {
  const T_DigimodeModemHooks& m = DigimodeModems;
  if (m.AsyncCreate != nullptr) v.async_codec = m.AsyncCreate();
  if (v.async_codec != nullptr && m.AsyncInit != nullptr) {
    m.AsyncInit(v.async_codec, &cfg, &v.mode_block, &v.shared, inputRate, cfg.symbol_rate,
                cfg.CodesetNr, cfg.AsyncStartBit, cfg.AsyncDataBits, cfg.AsyncParityBit,
                cfg.AsyncStopBit, cfg.AsyncMsbFirst);
  }
}

// Reads the rates from the mode block, so they must be set before. Without a plug-in the PSK test
// wins over oper_mode: mode 3 gets its Hell modem only with a Modulation outside 4, 8, 9 and 10,
// such as the 7 from Digimode_SetHellDefaults.
void BuildModems(t_DigM_Vars& v, T_DigimodeConfig& cfg, int oper_mode) {
  const T_DigimodeModemHooks& m = DigimodeModems;
  T_DigimodeModeBlock* mb = &v.mode_block;
  T_DigimodeSharedBlock* sh = &v.shared;
  const double inputRate = mb->input_sample_rate;
  const double outputRate = mb->output_sample_rate;
  if (!v.dll_in_use && IsPsk(cfg.Modulation)) {
    // Only constructed here; Digimode_StartChannel calls their Init near its end.
    v.psk_mod = new CPSKMod();
    v.psk_det = new CPSKDet();
  } else if (oper_mode == 3) {
    if (m.HellCreate != nullptr) v.hell_mod = m.HellCreate();
    if (v.hell_mod != nullptr && m.HellInit != nullptr)
      m.HellInit(v.hell_mod, &cfg, mb, sh, inputRate);
  } else if (oper_mode == 1 && cfg.Modulation == 11) {
    if (m.MskCreate != nullptr) v.msk_modem = m.MskCreate();
    if (v.msk_modem != nullptr && m.MskInitTx != nullptr) {
      m.MskInitTx(v.msk_modem, &cfg, mb, sh, outputRate, cfg.Modulation, cfg.CodesetNr,
                  cfg.BitEncoding, cfg.fc_tx, cfg.symbol_rate);
    }
    if (v.msk_modem != nullptr && m.MskInitRx != nullptr) {
      m.MskInitRx(v.msk_modem, &cfg, mb, sh, outputRate, cfg.Modulation, cfg.CodesetNr,
                  cfg.BitEncoding, cfg.UseDecoderNr, Digimode_RfToAf(cfg.fc_rx, 1),
                  cfg.symbol_rate);
    }
  } else if (oper_mode == 1 && IsAskFsk(cfg.Modulation)) {
    if (v.ask_fsk_mod != nullptr && m.AskFskInit != nullptr) {
      m.AskFskInit(v.ask_fsk_mod, &cfg, mb, sh, outputRate, cfg.Modulation, cfg.CodesetNr,
                   cfg.fc_tx, cfg.symbol_rate);
    }
    // The FSK demodulator's soft bits need the codec to become characters.
    if (cfg.Modulation == 5) BuildAsyncCodec(v, cfg, inputRate);
  } else if (oper_mode == 1) {
    BuildAsyncCodec(v, cfg, inputRate);
  }
}

void SetBlockQueueCapacity(t_DigM_Vars& v, double symbol_rate) {
  // One and a half times the symbol rate, cut to a whole number: 5 gives 7 slots, 31.25 gives 46
  // and is limited to 32, and 1 gives 1 and is raised to 2.
  const int capacity = std::clamp(static_cast<int>(1.5 * symbol_rate), 2, DIGIMODE_TX_BLOCKS);
  // An unchanged size keeps the queued blocks across a restart; a new size drops them.
  if (capacity != v.tx_block_capacity) {
    // Positions of the old ring size would point outside the new one.
    v.tx_block_head = v.tx_block_tail = 0;
    v.tx_block_capacity = capacity;
  }
}

}  // namespace

// Unread and unsent characters are lost with the FIFOs. The size words and the channel number are
// written after the memset calls, which would otherwise wipe them.
void Digimode_ClearSharedRecords(t_DigM_Vars& v, int channel) {
  std::memset(&v.mode_block, 0, sizeof(v.mode_block));
  std::memset(&v.shared, 0, sizeof(v.shared));
  std::memset(&v.rx_fifo, 0, sizeof(v.rx_fifo));
  std::memset(&v.tx_fifo, 0, sizeof(v.tx_fifo));
  v.mode_block.size = DIGM_MODE_BLOCK_SIZE;
  v.mode_block.channel = channel;
  v.shared.size = DIGM_SHARED_BLOCK_SIZE;
  v.rx_fifo.size = v.tx_fifo.size = DIGM_FIFO_SIZE;
}

t_DigM_Vars* Digimode_Channel(int channel) {
  if (channel < 0 || channel >= DIGIMODE_CHANNELS) return nullptr;
  return &DigimodeEngine.channels[channel];
}

// A modulator already past these two states is not restarted. Only bit 0 of the flags counts: 1 or
// 3 skips the preamble, 2 does not.
int Digimode_ArmedProgress(int progress) {
  if (progress != DIGM_TX_IDLE && progress != DIGM_TX_RECEIVING) return progress;
  return (UConfig.DigimodePreambleFlags & 1) ? DIGM_TX_SENDING : DIGM_TX_STARTING;
}

int Digimode_StoppedProgress(bool noPostamble) {
  return noPostamble ? DIGM_TX_FINISHED : DIGM_TX_STOPPING;
}

// Works in two passes: every record is ready before the first channel starts, and initialised has
// to be true by then because Digimode_StartChannel returns at once without it. A second call
// changes nothing until Digimode_Exit.
void Digimode_Init() {
  if (DigimodeEngine.initialised) return;
  for (int n = 0; n < DIGIMODE_CHANNELS; ++n) {
    t_DigM_Vars& v = DigimodeEngine.channels[n];
    std::lock_guard<std::recursive_mutex> guard(v.lock);
    InitChannel(v, n);
    DigimodeEngine.hell_font_changed[n] = 0;
    DigimodeEngine.config_changed[n] = 0;
  }
  DigimodeEngine.initialised = true;
  for (int n = 0; n < DIGIMODE_CHANNELS; ++n) Digimode_StartChannel(n, DigimodeConfig[n].OperMode);
}

// Clears running before anything else, so Digimode_GenerateTxSamples turns away new blocks, and
// drops the PTT before any modem goes. Taking each channel's lock waits for a block in progress.
void Digimode_Exit() {
  DigimodeEngine.running = false;
  Digimode_SetPtt(0);
  for (int n = 0; n < DIGIMODE_CHANNELS; ++n) {
    t_DigM_Vars& v = DigimodeEngine.channels[n];
    std::lock_guard<std::recursive_mutex> guard(v.lock);
    v.transmitting = 0;
    v.started = 0;
    DestroyModems(v);
    // DestroyModems leaves this modulator for reuse, so it has to go here.
    if (v.ask_fsk_mod != nullptr && DigimodeModems.AskFskDestroy != nullptr)
      DigimodeModems.AskFskDestroy(v.ask_fsk_mod);
    v.ask_fsk_mod = nullptr;
    Digimode_LoadModeDll(n, nullptr);
    UTL_free(v.chunk_buffer);
    v.chunk_buffer = nullptr;
    v.chunk_buffer_len = 0;
  }
  DigimodeEngine.initialised = false;
}

// Rebuilds under the lock in a fixed order: plug-in, rates, mode block, old modems out, new modems
// in. BuildModems depends on dll_in_use and on both rates, so neither step can move behind it.
void Digimode_StartChannel(int channel, int oper_mode) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || !DigimodeEngine.initialised) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  T_DigimodeConfig& cfg = DigimodeConfig[channel];
  Digimode_LoadModeDll(channel, cfg.ModeDll.use_it ? cfg.ModeDll.name : nullptr);
  cfg.OperMode = oper_mode;
  v->mode_block.OperMode = oper_mode;
  const double rate = Digimode_StartSampleRate();
  v->mode_block.input_sample_rate = rate;
  v->mode_block.output_sample_rate = rate;
  v->shared.rx_frequency = Digimode_RfToAf(cfg.fc_rx, 1);
  v->shared.scope_mask = 255;
  Digimode_UpdateModeBlock(channel, 0);

  DestroyModems(*v);
  // Made once and kept, whatever the mode, because the test tone needs it too.
  if (v->ask_fsk_mod == nullptr && DigimodeModems.AskFskCreate != nullptr)
    v->ask_fsk_mod = DigimodeModems.AskFskCreate();
  BuildModems(*v, cfg, oper_mode);
  if (DigimodeModems.DtmfInitGenerator != nullptr) {
    DigimodeModems.DtmfInitGenerator(&cfg, &v->mode_block, &v->shared,
                                     v->mode_block.output_sample_rate);
  }
  if (DigimodeModems.DtmfInitDecoder != nullptr) {
    DigimodeModems.DtmfInitDecoder(&cfg, &v->mode_block, &v->shared,
                                   v->mode_block.input_sample_rate);
  }

  // A character half received in the old mode must not run into the new one.
  v->rx_frame_state = 0;
  v->rx_frame_bits = 0;
  v->rx_frame_count = 0;
  if (DigimodeModems.RtcmInit != nullptr)
    DigimodeModems.RtcmInit(channel, &v->mode_block, &v->shared, &v->rx_fifo);
  SetBlockQueueCapacity(*v, cfg.symbol_rate);

  if (v->psk_det != nullptr) v->psk_det->Init(&cfg, &v->mode_block, &v->shared, rate);
  if (v->psk_mod != nullptr)
    v->psk_mod->Init(&cfg, &v->mode_block, &v->shared, rate, cfg.symbol_rate);
  // A restart while sending asks for the transmit state again, now that the new modulators are set
  // up.
  if (v->mode_block.txrx_state == DIGIMODE_TRANSMIT)
    Digimode_SetTxRxState(channel, DIGIMODE_TRANSMIT);
  // On a first start these flags come last, since the sound thread's entry points turn blocks away
  // until started is 1.
  DigimodeEngine.running = true;
  v->started = 1;
}

void Digimode_SetHellDefaults(int channel, double fc_tx, double time_scale) {
  if (channel < 0 || channel >= DIGIMODE_CHANNELS) return;
  T_DigimodeConfig& c = DigimodeConfig[channel];
  c.OperMode = 3;
  c.Modulation = 7;
  c.CodesetNr = 3;
  c.AutoSwitch2Rx = 1;
  c.AutoSwitch2Tx = 0;
  c.HalfDuplex = 0;
  c.FlipMainAnalyser = 0;
  SafeStrCopy(c.HellFont.name, "Arial", sizeof(c.HellFont.name));
  c.HellFont.height = -13;
  c.fc_tx = fc_tx;
  // time_scale changes shift and symbol rate together: 1 gives 500 and 5, 0.5 gives 250 and 2.5,
  // so their ratio stays 100.
  c.f_shift = 500.0 * time_scale;
  c.symbol_rate = 5.0 * time_scale;
  c.rev_keying = 0;
  c.pulse_shaping = 1;
  c.shape_percent = 25.0;
  c.output_level = 25.0;
  DigimodeEngine.hell_font_changed[channel] = 1;
}
