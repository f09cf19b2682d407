// The engine's channels: start values, queues, receive history, receive/transmit switching with
// its neighbours, the AFC limit, block limits and the routing of each modulation to its modem.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/psk_det.h"
#include "analyser/digimodes/psk_mod.h"
#include "analyser/settings/user_config.h"

namespace {

// The engine is already initialised when a test body begins: the first test finds started at 1
// without having called Digimode_Init. Tests edit DigimodeConfig directly and call Restart where
// the running copy in mode_block has to follow.
class Engine : public DigimodeFixture {};

TEST_F(Engine, StartValuesAndSecondInit) {
  for (int n = 0; n < DIGIMODE_CHANNELS; ++n) {
    const T_DigimodeConfig& c = DigimodeConfig[n];
    EXPECT_EQ(c.OperMode, 1);
    EXPECT_EQ(c.Modulation, 8);
    EXPECT_EQ(c.CodesetNr, 5);
    EXPECT_EQ(c.fc_rx, 2200.0);
    EXPECT_EQ(c.fc_tx, 2200.0);
    EXPECT_EQ(c.f_shift, 170.0);
    EXPECT_EQ(c.symbol_rate, 31.25);
    EXPECT_EQ(c.squelch_thrsh, 25);
    EXPECT_EQ(c.use_afc, 1);
    EXPECT_EQ(c.AsyncDataBits, 8);
    EXPECT_EQ(c.ScopeMode, 3);
    EXPECT_EQ(c.ScopeHorzPixelPerDiv, 10);
    EXPECT_STREQ(c.ModeDll.name, "DemoDll.dll");
    EXPECT_EQ(c.ModeDll.use_it, 0);
    EXPECT_EQ(c.BitEncoding, 0);
    const t_DigM_Vars* v = Digimode_Channel(n);
    EXPECT_EQ(v->mode_block.size, DIGM_MODE_BLOCK_SIZE);
    EXPECT_EQ(v->mode_block.channel, n);
    EXPECT_EQ(v->shared.size, DIGM_SHARED_BLOCK_SIZE);
    EXPECT_EQ(v->rx_fifo.size, DIGM_FIFO_SIZE);
    EXPECT_EQ(v->mode_block.txrx_state, DIGIMODE_OFF);
    EXPECT_EQ(v->mode_block.requested_state, DIGIMODE_KEEP);
    // The rate comes from the faked input chain, so the start values hold for whatever rate the
    // fixture sets.
    EXPECT_EQ(v->mode_block.input_sample_rate, Fakes.rate);
    EXPECT_EQ(v->shared.rx_frequency, 2200.0);
    EXPECT_EQ(v->shared.scope_wanted, 256);
    EXPECT_EQ(v->shared.scope_mask, 255);
    EXPECT_EQ(v->shared.scope_state, DIGM_SCOPE_XY_TRACE);
    EXPECT_EQ(v->started, 1);
    EXPECT_NE(v->psk_mod, nullptr);  // every channel starts as BPSK
    EXPECT_NE(v->psk_det, nullptr);
  }
  // Both values differ from the start values checked above (1 and 2200.0), so a second Init that
  // loaded the defaults again would show here.
  DigimodeConfig[2].OperMode = 3;
  DigimodeConfig[2].fc_rx = 1000.0;
  Digimode_Init();  // a second call changes nothing
  EXPECT_EQ(DigimodeConfig[2].OperMode, 3);
  EXPECT_EQ(DigimodeConfig[2].fc_rx, 1000.0);
  EXPECT_EQ(Digimode_TypeMultiplier(5), 2);
  EXPECT_EQ(Digimode_TypeMultiplier(2), 1);
}

TEST_F(Engine, ChannelsOutsideTheRange) {
  // Channels run from 0 to 3, which makes 4 the first index past the end; the calls below try both
  // sides of the range. A rejected call answers with the value its caller already handles as
  // "nothing": a null pointer, -1, idle, 0 or false.
  EXPECT_EQ(Digimode_Channel(4), nullptr);
  EXPECT_EQ(Digimode_GetRxChar(-1), -1);
  EXPECT_EQ(Digimode_GetNextTxChar(4), DIGIMODE_CHAR_IDLE);
  EXPECT_EQ(Digimode_SetTxRxState(4, 2), 0);
  EXPECT_EQ(Digimode_UpdateModeBlock(7, 0), 0);
  EXPECT_EQ(Digimode_GetDllParamString(4, 0), nullptr);
  EXPECT_FALSE(Digimode_LoadModeDll(-2, "x.so"));
  EXPECT_EQ(Digimode_GetRxHistory(5, nullptr, 10), 0);
  // These three return nothing to compare. The test asks just that they come back without using
  // the index.
  Digimode_PutRxChar(4, 'x');
  Digimode_PutTxChar(-1, 'x');
  Digimode_StartChannel(9, 1);
  std::vector<float> block(64);
  T_ChunkInfo chunk = MakeChunk(64, Fakes.rate);
  EXPECT_FALSE(Digimode_GenerateTxSamples(4, block.data(), nullptr, &chunk));
}

// Before Digimode_Init and after Digimode_Exit the queues give nothing.
TEST_F(Engine, NothingWithoutARunningEngine) {
  Digimode_Exit();
  Digimode_PutTxChar(0, 'a');
  EXPECT_EQ(Digimode_GetNextTxChar(0), DIGIMODE_CHAR_IDLE);
  Digimode_PutRxChar(0, 'b');
  EXPECT_EQ(Digimode_GetRxChar(0), -1);
  // The record has the full block size, so the refusal comes from the stopped engine and not from
  // the data.
  EXPECT_FALSE(Digimode_PutTxBlock(0, std::string(DIGIMODE_TX_BLOCK_SIZE, 'x').data()));
  Digimode_StartChannel(0, 1);
  // The channel structure can still be reached after Exit, but a start request leaves it unstarted
  // until Digimode_Init has run again.
  EXPECT_EQ(Digimode_Channel(0)->started, 0);
  Digimode_Init();
  EXPECT_EQ(Digimode_GetRxChar(0), -1);  // Init cleared the FIFOs
}

TEST_F(Engine, TransmitFifo) {
  // AutoSwitch2Rx decides what an empty queue answers. With 0 the modulator gets IDLE and goes on
  // waiting for text; with 1, further down, it gets EMPTY, which ends the message.
  DigimodeConfig[0].AutoSwitch2Rx = 0;
  EXPECT_EQ(Digimode_GetNextTxChar(0), DIGIMODE_CHAR_IDLE);
  EXPECT_EQ(Fakes.charsTaken[0], 0);  // an idle take tells the terminal nothing
  QueueText(0, "ab");
  EXPECT_EQ(Digimode_GetNextTxChar(0), 'a');
  EXPECT_EQ(Digimode_GetNextTxChar(0), 'b');
  EXPECT_EQ(Fakes.charsTaken[0], 2);
  EXPECT_EQ(Digimode_Channel(0)->last_tx_char, 'b');
  DigimodeConfig[0].AutoSwitch2Rx = 1;
  EXPECT_EQ(Digimode_GetNextTxChar(0), DIGIMODE_CHAR_EMPTY);  // end of message
  // Unlike the idle take, the EMPTY answer is reported to the terminal, so the count goes from 2
  // to 3.
  EXPECT_EQ(Fakes.charsTaken[0], 3);
  QueueText(0, "c");
  Digimode_Channel(0)->test_tone = 1;  // a test tone takes no characters
  EXPECT_EQ(Digimode_GetNextTxChar(0), DIGIMODE_CHAR_IDLE);
  Digimode_Channel(0)->test_tone = 0;
  // The 'c' was not consumed during the test tone. Without this clear the next take would return
  // it instead of EMPTY.
  Digimode_ClearTxQueue(0);
  EXPECT_EQ(Digimode_GetNextTxChar(0), DIGIMODE_CHAR_EMPTY);
  // The ring keeps one entry free to tell full from empty: 4096 entries hold 4095 codes. The loop
  // stores 4094, 'z' fills the last place, and 'y' pushes out code 0, so the next take gives 1.
  for (int i = 0; i < DIGIMODE_FIFO_ENTRIES - 2; ++i) Digimode_PutTxChar(0, i & 0xFF);
  EXPECT_FALSE(Digimode_IsTxQueueFull(0));
  Digimode_PutTxChar(0, 'z');
  EXPECT_TRUE(Digimode_IsTxQueueFull(0));  // 4095 codes
  Digimode_PutTxChar(0, 'y');              // no room: the oldest goes
  EXPECT_EQ(Digimode_GetNextTxChar(0), 1);
  Digimode_ClearTxQueue(0);
  DigimodeConfig[0].OperMode = 3;
  // Whether a character is accepted depends on the running mode in mode_block, which takes over
  // the new OperMode at the restart. AutoSwitch2Rx is still 1, hence EMPTY and not IDLE.
  Restart();
  Digimode_PutTxChar(0, 'h');  // Hell sends its text, not characters
  EXPECT_EQ(Digimode_GetNextTxChar(0), DIGIMODE_CHAR_EMPTY);
}

TEST_F(Engine, TxQueueHoldsOneSecond) {
  // The needed count is (symbol rate + 0.99) / bits per character + 1, cut to a whole number.
  // Baudot with 5 bits: 46.44 / 5 + 1 = 10.3, so 10. ASCII8 with 7 bits: 300.99 / 7 + 1 = 43.998,
  // so 43 and not 44, which pins truncation against rounding.
  struct Case {
    int operMode, codeset, dataBits;
    double symbolRate;
    int needed;
  } cases[] = {
      {1, CODESET_VARICODE, 8, 31.25, 9},  // (31.25 + 0.99) / 4 + 1
      {1, CODESET_BAUDOT, 8, 45.45, 10},
      {1, CODESET_ASCII8, 8, 300.0, 43},    // 7 bits for 8-bit ASCII too
      {1, CODESET_BITS, 8, 0.5, 2},         // at least 2
      {1, 7, 0, 50.0, 11},                  // code set without a coder: 5 bits
      {1, 7, 8, 50.0, 7},                   // ... or the data bits
      {3, CODESET_VARICODE, 8, 31.25, 33},  // other modes count every symbol
  };
  for (const Case& c : cases) {
    // These settings are read from DigimodeConfig when the question is asked, so no restart is
    // needed between the cases.
    DigimodeConfig[0].OperMode = c.operMode;
    DigimodeConfig[0].CodesetNr = c.codeset;
    DigimodeConfig[0].AsyncDataBits = c.dataBits;
    DigimodeConfig[0].symbol_rate = c.symbolRate;
    Digimode_ClearTxQueue(0);
    t_DigM_Vars* v = Digimode_Channel(0);
    // Characters queued in running mode 3 would be dropped, as TransmitFifo shows. Mode 1 in
    // mode_block lets the last case fill its queue while DigimodeConfig still says 3 for the
    // count.
    v->mode_block.OperMode = 1;  // the count is the same for every mode's queue
    // The threshold is pinned from both sides: one character less than needed must answer false,
    // and the next one must turn the answer to true.
    for (int i = 0; i < c.needed - 1; ++i) Digimode_PutTxChar(0, 'x');
    EXPECT_FALSE(Digimode_TxQueueHoldsOneSecond(0)) << c.needed;
    Digimode_PutTxChar(0, 'x');
    EXPECT_TRUE(Digimode_TxQueueHoldsOneSecond(0)) << c.needed;
  }
}

// Text written into the receive window by a script comes back as the history, exactly.
TEST_F(Engine, ReceiveFifoAndHistory) {
  // The clear code travels through the FIFO like a character, but the history starts anew behind
  // it. That is why the history gives 5 characters while rx_char_total counts 8 + 1 + 5 = 14.
  Digimode_PutRxString(0, "old text");
  Digimode_PutRxChar(0, DIGM_RX_CLEAR_WINDOW);
  Digimode_PutRxString(0, "hello");
  char text[300];
  // The result is the number of characters without the terminator, which is written behind them;
  // the buffer must have room for one more than the limit passed.
  EXPECT_EQ(Digimode_GetRxHistory(0, text, 255), 5);
  EXPECT_STREQ(text, "hello");
  EXPECT_EQ(Digimode_GetRxHistory(0, text, 3), 3);
  EXPECT_STREQ(text, "llo");  // the newest ones
  // A null destination copies nothing and just returns the length.
  EXPECT_EQ(Digimode_GetRxHistory(0, nullptr, 255), 5);
  EXPECT_EQ(Digimode_Channel(0)->rx_char_total, 14);
  std::string read;
  // The reader sees the whole stream, including the text before the clear code, up to the -1 of
  // the empty FIFO.
  for (int code; (code = Digimode_GetRxChar(0)) >= 0;)
    read += code == DIGM_RX_CLEAR_WINDOW ? '|' : static_cast<char>(code);
  EXPECT_EQ(read, "old text|hello");
  EXPECT_EQ(Digimode_GetRxHistory(0, text, 255), 5);  // reading does not end the history

  // A reader that falls behind loses the oldest codes, never the newest.
  for (int i = 0; i < 5000; ++i) Digimode_PutRxChar(1, i & 0xFF);
  // 5000 codes went into a ring that holds 4095, so the first 905 are gone. The oldest one left
  // was stored as 905 & 0xFF = 137.
  EXPECT_EQ(Digimode_GetRxChar(1), (5000 - 4095) & 0xFF);
  // The history has its own limit, which applies even when the caller asks for more.
  EXPECT_EQ(Digimode_GetRxHistory(1, nullptr, 10000), DIGIMODE_HISTORY_MAX);
}

TEST_F(Engine, HellTextAndBlockQueue) {
  Digimode_SetHellTxText(0, std::string(5000, 'h').c_str());
  // A longer text is cut at 4095 characters, so the terminator still fits, and sending begins
  // again at position 0.
  EXPECT_EQ(std::strlen(Digimode_Channel(0)->hell_tx_text), 4095u);
  EXPECT_EQ(Digimode_Channel(0)->hell_tx_pos, 0);

  // 2.5 symbols per second times 1.5 is 3.75, cut to 3. The capacity follows the symbol rate at
  // the restart, not when the setting is changed.
  DigimodeConfig[0].symbol_rate = 2.5;
  Restart();
  t_DigM_Vars* v = Digimode_Channel(0);
  EXPECT_EQ(v->tx_block_capacity, 3);  // 1.5 blocks per symbol and second, at least 2
  char record[DIGIMODE_TX_BLOCK_SIZE];
  char out[DIGIMODE_TX_BLOCK_SIZE];
  // With one of the three slots kept free, the ring takes '1' and '2' and refuses '3'. A full
  // block queue turns new data away, whereas the character FIFO gives up its oldest entry.
  for (char c : {'1', '2', '3'}) {
    std::memset(record, c, sizeof record);
    EXPECT_EQ(Digimode_PutTxBlock(0, record), c != '3');  // one slot stays free
  }
  // The channel was not switched to transmit here, so the state of a running preamble is set by
  // hand. Taking the first block must move it on to SENDING.
  v->shared.tx_progress = DIGM_TX_STARTING;
  ASSERT_TRUE(Digimode_GetTxBlock(0, out));
  EXPECT_EQ(out[0], '1');
  // Comparing the last byte as well as the first shows that the whole record was copied.
  EXPECT_EQ(out[DIGIMODE_TX_BLOCK_SIZE - 1], '1');
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_SENDING);
  ASSERT_TRUE(Digimode_GetTxBlock(0, out));
  EXPECT_EQ(out[0], '2');
  // An empty queue ends the transmission just when AutoSwitch2Rx is set. Without it the progress
  // stays at SENDING, and the channel can wait for further blocks.
  DigimodeConfig[0].AutoSwitch2Rx = 0;
  EXPECT_FALSE(Digimode_GetTxBlock(0, out));
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_SENDING);
  DigimodeConfig[0].AutoSwitch2Rx = 1;
  EXPECT_FALSE(Digimode_GetTxBlock(0, out));
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_FINISHED);  // the queue ran empty: the end

  // A new ring size starts with an empty queue.
  ASSERT_TRUE(Digimode_PutTxBlock(0, record));
  // 122.5 symbols per second times 1.5 would ask for 183 blocks; the ring gets DIGIMODE_TX_BLOCKS.
  // The record queued under the old size must not come out after the restart.
  DigimodeConfig[0].symbol_rate = 122.5;
  Restart();
  EXPECT_EQ(v->tx_block_capacity, DIGIMODE_TX_BLOCKS);
  EXPECT_FALSE(Digimode_GetTxBlock(0, out));
  ASSERT_TRUE(Digimode_PutTxBlock(0, record));
  // The same clear call that empties the character queue also empties the block queue.
  Digimode_ClearTxQueue(0);
  EXPECT_FALSE(Digimode_GetTxBlock(0, out));
}

TEST_F(Engine, HellDefaults) {
  Digimode_SetHellDefaults(3, 1000.0, 2.0);
  const T_DigimodeConfig& c = DigimodeConfig[3];
  EXPECT_EQ(c.OperMode, 3);
  EXPECT_EQ(c.Modulation, 7);
  EXPECT_EQ(c.CodesetNr, 3);
  EXPECT_EQ(c.AutoSwitch2Rx, 1);
  EXPECT_STREQ(c.HellFont.name, "Arial");
  EXPECT_EQ(c.HellFont.height, -13);
  EXPECT_EQ(c.fc_tx, 1000.0);
  EXPECT_EQ(c.f_shift, 1000.0);
  EXPECT_EQ(c.symbol_rate, 10.0);
  EXPECT_EQ(c.shape_percent, 25.0);
  EXPECT_EQ(c.output_level, 25.0);
  // The flag marks the font as changed for this one channel, so that its new font can be noticed
  // later.
  EXPECT_EQ(DigimodeEngine.hell_font_changed[3], 1);
  // The defaults go into DigimodeConfig alone. The running channel keeps mode 1 until it is
  // restarted, so a caller that wants Hell at once has to restart it.
  EXPECT_EQ(Digimode_Channel(3)->mode_block.OperMode, 1);  // not restarted
}

TEST_F(Engine, SwitchingDrivesPttDevicesAndAnalyser) {
  T_DigimodeConfig& c = DigimodeConfig[0];
  t_DigM_Vars* v = Digimode_Channel(0);
  c.HalfDuplex = 1;
  c.FlipMainAnalyser = 1;
  EXPECT_EQ(Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT), 1);
  EXPECT_EQ(Fakes.ptt, std::vector<int>{1});
  // The pair stands for input and output. In half duplex, transmitting selects the output alone
  // and receiving the input alone.
  EXPECT_EQ(Fakes.selections, (std::vector<std::pair<bool, bool>>{{false, true}}));
  // With FlipMainAnalyser the main spectrum moves to taps 3 and 4 while transmitting and returns
  // to 1 and 2 on receive. One update per direction is expected, so a repeated request must not
  // flip again.
  EXPECT_EQ(UConfig.Fft[0].ConnectSpectrumTo, 3);
  EXPECT_EQ(UConfig.Fft[0].ConnectSpectrumTo_Q, 4);
  EXPECT_EQ(Fakes.tapUpdates, 1);
  EXPECT_EQ(v->transmitting, 1);
  EXPECT_EQ(v->mode_block.txrx_state, DIGIMODE_TRANSMIT);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_STARTING);
  // The second request finds the progress at STARTING and cuts the preamble short. The order
  // matters: the first request has to have started the transmission.
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);  // again in the preamble: on with the data
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_SENDING);
  EXPECT_EQ(Fakes.tapUpdates, 1);  // the taps were flipped already

  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  EXPECT_EQ(Fakes.ptt.back(), 0);
  EXPECT_EQ(Fakes.selections.back(), std::make_pair(true, false));
  EXPECT_EQ(UConfig.Fft[0].ConnectSpectrumTo, 1);
  EXPECT_EQ(UConfig.Fft[0].ConnectSpectrumTo_Q, 2);
  EXPECT_EQ(Fakes.tapUpdates, 2);
  EXPECT_EQ(v->transmitting, 0);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_RECEIVING);

  // Full duplex re-selects both directions unless the sound card serves them already.
  c.HalfDuplex = 0;
  Fakes.selections.clear();
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  // From here on the sound card is said to serve both directions. The receive switch therefore
  // selects nothing, and the one entry expected below comes from the transmit switch before it.
  Fakes.soundCardInAndOut = true;
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  EXPECT_EQ(Fakes.selections, (std::vector<std::pair<bool, bool>>{{true, true}}));

  // Preamble flags: without a preamble the data starts at once.
  UConfig.DigimodePreambleFlags = 1;
  // The channel was receiving before this, so SENDING follows from the flag. A repeated transmit
  // request would have led to SENDING by itself and proved nothing.
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_SENDING);

  // KEEP is stored as the state but leaves the transmitter as it was, so transmitting stays 1.
  Digimode_SetTxRxState(0, DIGIMODE_KEEP);
  EXPECT_EQ(v->mode_block.txrx_state, DIGIMODE_KEEP);
  EXPECT_EQ(v->transmitting, 1);
  // An unknown state is stored as OFF and not as 7, and it drops the PTT, so a bad request cannot
  // leave the transmitter keyed.
  Digimode_SetTxRxState(0, 7);  // unknown: off
  EXPECT_EQ(v->mode_block.txrx_state, DIGIMODE_OFF);
  EXPECT_EQ(v->transmitting, 0);
  EXPECT_EQ(Fakes.ptt.back(), 0);
}

// The message runs out with AutoSwitch2Rx: postamble, finished, and one timer tick after two
// blocks plus 0.2 s the channel receives again with the PTT off.
TEST_F(Engine, BackToReceiveAfterTheMessage) {
  // The largest block length enters the delay: 2 * 1024 / 11025 is 0.186 s, plus 0.2 s gives 0.386
  // s.
  Fakes.maxBlock = 1024;
  DigimodeConfig[0].AutoSwitch2Rx = 1;
  t_DigM_Vars* v = Digimode_Channel(0);
  QueueText(0, "e");
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  TransmitUntilFinished(0, Fakes.rate, 0.0, 10.0);
  ASSERT_EQ(v->shared.tx_progress, DIGM_TX_FINISHED);
  // The PTT is still on although the message is finished, because the last generated blocks have
  // yet to be played. Dropping it here would cut off the end of the signal.
  EXPECT_EQ(Fakes.ptt.back(), 1);
  // The first tick after the end just plans the switch: it sets the delay, requests receive and
  // takes the progress out of FINISHED, so later ticks do not plan it again. The channel state
  // remains TRANSMIT meanwhile.
  Digimode_OnTimer(0);
  EXPECT_NEAR(v->switch_delay, 2.0 * 1024 / Fakes.rate + 0.2, 1e-12);
  EXPECT_EQ(v->mode_block.requested_state, DIGIMODE_RECEIVE);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_RECEIVING);
  const double interval = 0.1;  // the terminal's timer
  int ticks = 0;
  // The test plays the terminal and counts the delay down before calling the timer: 0.286, 0.186,
  // 0.086, then below zero. The limit of 100 ticks ends the loop if the switch does not come.
  for (; v->mode_block.txrx_state == DIGIMODE_TRANSMIT && ticks < 100; ++ticks) {
    if (v->switch_delay > 0.0) v->switch_delay -= interval;
    Digimode_OnTimer(0);
  }
  EXPECT_EQ(ticks, 4);  // 0.386 s of delay: three ticks down, the fourth switches
  EXPECT_EQ(v->mode_block.txrx_state, DIGIMODE_RECEIVE);
  EXPECT_EQ(Fakes.ptt.back(), 0);
  EXPECT_EQ(v->transmitting, 0);
  std::vector<float> block(256);
  T_ChunkInfo chunk = MakeChunk(256, Fakes.rate);
  EXPECT_FALSE(Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk));
  // A switch requested for later waits for its delay.
  v->mode_block.requested_state = DIGIMODE_TRANSMIT;
  v->switch_delay = 0.05;
  Digimode_OnTimer(0);
  EXPECT_EQ(v->mode_block.txrx_state, DIGIMODE_RECEIVE);
  v->switch_delay = 0.0;
  Digimode_OnTimer(0);
  EXPECT_EQ(v->mode_block.txrx_state, DIGIMODE_TRANSMIT);
}

double SubtractVfoOutsideAudio(int, int, double f, int mode) {
  const double vfo = 7040000.0;
  if (mode == 1) return f;
  if (mode == 2 || f > 11025.0 / 2 || f < -11025.0 / 2) return f - vfo;
  return f;
}

TEST_F(Engine, CentreAndTransmitFrequencies) {
  Fakes.rfToAf = SubtractVfoOutsideAudio;
  // A float holds 7041500 exactly, since it is a whole number below 2^24, so the result can be
  // compared without a tolerance.
  EXPECT_EQ(Digimode_SetCenterFreq(0, 7041500.0f), 1);
  EXPECT_EQ(DigimodeConfig[0].fc_rx, 1500.0);  // the VFO taken off
  EXPECT_EQ(Digimode_Channel(0)->shared.rx_frequency, 1500.0);
  Digimode_SetCenterFreq(0, 1234.5f);
  EXPECT_EQ(DigimodeConfig[0].fc_rx, 1234.5);
  DigimodeConfig[0].tx_freq_multiplier = 3;
  // Setting the transmit frequency also carries the multiplier from the configuration into the
  // running mode_block, without a restart.
  Digimode_SetTxFreq(0, 900.0f);
  EXPECT_EQ(DigimodeConfig[0].fc_tx, 900.0);
  EXPECT_EQ(Digimode_Channel(0)->mode_block.tx_center, 900.0);
  EXPECT_EQ(Digimode_Channel(0)->mode_block.tx_freq_multiplier, 3);
}

// A detector that drifts 150 Hz away is held at fc_rx plus or minus afc_tune_range.
TEST_F(Engine, AfcLimit) {
  T_DigimodeConfig& c = DigimodeConfig[0];
  c.fc_rx = 1500.0;
  c.afc_tune_range = 100.0;
  // With use_afc at 0 and silence as input, the planted offset is what the limit gets to see. The
  // limit applies even though the AFC is switched off.
  c.use_afc = 0;
  Restart();
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  t_DigM_Vars* v = Digimode_Channel(0);
  std::vector<float> silence(512);
  T_ChunkInfo chunk = MakeChunk(512, Fakes.rate);
  // 150 Hz up is held at 1600 and 150 Hz down at 1400, while 60 Hz lies within the range and must
  // stay at 1560.
  for (double drift : {150.0, -150.0, 60.0}) {
    v->shared.rx_frequency = 1500.0 + drift;
    Digimode_ProcessRxSamples(0, silence.data(), nullptr, &chunk);
    EXPECT_EQ(v->shared.rx_frequency, 1500.0 + std::clamp(drift, -100.0, 100.0));
  }
}

// Blocks longer than the chain's largest, empty blocks and blocks of a channel that is off, or
// while the terminal decodes a file, are left alone.
TEST_F(Engine, BlocksThatAreIgnored) {
  // The hook is a lambda without captures, which can reach a static variable but not an ordinary
  // local one. A static keeps its value between runs, hence the reset in the next line.
  static int decoded;
  decoded = 0;
  DigimodeModems.DemodulateFsk = [](int, const float*, const T_ChunkInfo*) { ++decoded; };
  DigimodeConfig[0].Modulation = 5;
  Restart();
  std::vector<float> samples(8192);
  // 4096 is the longest block accepted. The buffer is larger, so the block of 4097 below would
  // still lie within it if it were processed by mistake.
  T_ChunkInfo chunk = MakeChunk(4096, Fakes.rate);
  Digimode_ProcessRxSamples(0, samples.data(), nullptr, &chunk);
  EXPECT_EQ(decoded, 0);  // the channel is off
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  Digimode_ProcessRxSamples(0, samples.data(), nullptr, &chunk);
  EXPECT_EQ(decoded, 1);
  chunk.NrSamplePoints = 4097;
  Digimode_ProcessRxSamples(0, samples.data(), nullptr, &chunk);
  chunk.NrSamplePoints = 0;
  Digimode_ProcessRxSamples(0, samples.data(), nullptr, &chunk);
  chunk.NrSamplePoints = 100;
  Digimode_Channel(0)->rx_from_file = 1;
  Digimode_ProcessRxSamples(0, samples.data(), nullptr, &chunk);
  EXPECT_EQ(decoded, 1);
  Digimode_Channel(0)->rx_from_file = 0;
  // The same block of 100 samples is decoded once the file flag is cleared, which shows that the
  // flag and not the length held it back.
  Digimode_ProcessRxSamples(0, samples.data(), nullptr, &chunk);
  EXPECT_EQ(decoded, 2);

  // Transmitting obeys the same limit: 4097 samples are refused and 4096 are produced.
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  chunk.NrSamplePoints = 4097;
  EXPECT_FALSE(Digimode_GenerateTxSamples(0, samples.data(), nullptr, &chunk));
  chunk.NrSamplePoints = 4096;
  EXPECT_TRUE(Digimode_GenerateTxSamples(0, samples.data(), nullptr, &chunk));
}

// Which modem each modulation reaches in each direction; the modems are fakes that note their
// calls.
struct T_Calls {
  std::vector<std::string> log;
};
// Global because the hooks are lambdas without captures. It collects calls from all phases of a
// test, so a test clears it before the phase it wants to look at.
T_Calls calls;
// Stand-ins for the modem objects, which only the modules that build them know.
int modemTokens[4];
// These pointers serve as distinct, non-null handles that can be passed on and compared. They
// point at plain ints, so nothing may call through them or read modem fields from them.
C_ASK_FSK_Mod* const askFsk = reinterpret_cast<C_ASK_FSK_Mod*>(&modemTokens[0]);
C_MSK_Modem* const msk = reinterpret_cast<C_MSK_Modem*>(&modemTokens[1]);
CHellMod* const hell = reinterpret_cast<CHellMod*>(&modemTokens[2]);
CAsyncCoDec* const codec = reinterpret_cast<CAsyncCoDec*>(&modemTokens[3]);

// Replaces the modem hooks by fakes that append a short text per call. A test restarts its channel
// afterwards, so that the channel is set up through the fakes. The hooks that return the MSK
// frequency and the codec's start index give fixed numbers and leave no entry.
void InstallFakeModems() {
  T_DigimodeModemHooks& m = DigimodeModems;
  m.AskFskCreate = [] {
    calls.log.push_back("ask create");
    return askFsk;
  };
  m.AskFskDestroy = [](C_ASK_FSK_Mod*) { calls.log.push_back("ask destroy"); };
  m.AskFskInit = [](C_ASK_FSK_Mod*, T_DigimodeConfig*, T_DigimodeModeBlock*, T_DigimodeSharedBlock*,
                    double, int modulation, int codeset, double, double symbolRate) {
    // The symbol rate is cut to a whole number for the log, so 45.45 appears as 45 in the expected
    // texts.
    calls.log.push_back("ask init " + std::to_string(modulation) + " " + std::to_string(codeset) +
                        " " + std::to_string(static_cast<int>(symbolRate)));
  };
  m.AskFskStart = [](C_ASK_FSK_Mod*) {
    calls.log.push_back("ask start");
    return 1;
  };
  m.AskFskStop = [](C_ASK_FSK_Mod*) {
    calls.log.push_back("ask stop");
    return 1;
  };
  m.AskFskGenerate = [](C_ASK_FSK_Mod*, float* left, float*, const T_ChunkInfo*) {
    calls.log.push_back("ask generate");
    // Marks the first sample, so a test can tell that the modulator's output reached the caller's
    // buffer.
    left[0] = 0.5f;
    return true;
  };
  m.MskCreate = [] {
    calls.log.push_back("msk create");
    return msk;
  };
  m.MskDestroy = [](C_MSK_Modem*) { calls.log.push_back("msk destroy"); };
  m.MskInitTx = [](C_MSK_Modem*, T_DigimodeConfig*, T_DigimodeModeBlock*, T_DigimodeSharedBlock*,
                   double, int, int, int, double, double) { calls.log.push_back("msk init tx"); };
  m.MskInitRx = [](C_MSK_Modem*, T_DigimodeConfig*, T_DigimodeModeBlock*, T_DigimodeSharedBlock*,
                   double, int, int, int, int, double,
                   double) { calls.log.push_back("msk init rx"); };
  m.MskStart = [](C_MSK_Modem*) {
    calls.log.push_back("msk start");
    return 1;
  };
  m.MskDemodulate = [](C_MSK_Modem*, const float*, const float*, const T_ChunkInfo*) {
    calls.log.push_back("msk demodulate");
  };
  m.MskRxFrequency = [](C_MSK_Modem*) { return 2201.0; };
  m.MskGenerate = [](C_MSK_Modem*, float*, float*, const T_ChunkInfo*) {
    calls.log.push_back("msk generate");
  };
  // The 7 differs from the 1 that a PSK channel returns, so it shows whose result
  // Digimode_SetCenterFreq passes on.
  m.MskSetNcoFrequency = [](C_MSK_Modem*, double) {
    calls.log.push_back("msk nco");
    return 7;
  };
  m.HellCreate = [] {
    calls.log.push_back("hell create");
    return hell;
  };
  m.HellDestroy = [](CHellMod*) { calls.log.push_back("hell destroy"); };
  m.HellInit = [](CHellMod*, T_DigimodeConfig*, T_DigimodeModeBlock*, T_DigimodeSharedBlock*,
                  double) { calls.log.push_back("hell init"); };
  m.HellGenerate = [](CHellMod*, float*, float*, const T_ChunkInfo*) {
    calls.log.push_back("hell generate");
  };
  m.AsyncCreate = [] {
    calls.log.push_back("async create");
    return codec;
  };
  m.AsyncDestroy = [](CAsyncCoDec*) { calls.log.push_back("async destroy"); };
  m.AsyncInit = [](CAsyncCoDec*, T_DigimodeConfig*, T_DigimodeModeBlock*, T_DigimodeSharedBlock*,
                   double, double, int, int, int, int, int,
                   int) { calls.log.push_back("async init"); };
  m.AsyncDecode = [](CAsyncCoDec*, const float*, const T_ChunkInfo*) {
    calls.log.push_back("async decode");
  };
  m.AsyncStartIndex = [](CAsyncCoDec*) { return 3; };
  m.DemodulateFsk = [](int, const float*, const T_ChunkInfo*) {
    calls.log.push_back("fsk demodulate");
  };
  m.DtmfInitGenerator = [](T_DigimodeConfig*, T_DigimodeModeBlock*, T_DigimodeSharedBlock*,
                           double) { calls.log.push_back("dtmf init generator"); };
  m.DtmfInitDecoder = [](T_DigimodeConfig*, T_DigimodeModeBlock*, T_DigimodeSharedBlock*, double) {
    calls.log.push_back("dtmf init decoder");
  };
  m.DtmfDecode = [](int, const float*, const float*, const T_ChunkInfo*) {
    calls.log.push_back("dtmf decode");
  };
  m.DtmfGenerate = [](T_DigimodeConfig*, float*, float*, const T_ChunkInfo*) {
    calls.log.push_back("dtmf generate");
  };
  m.RtcmInit = [](int, T_DigimodeModeBlock*, T_DigimodeSharedBlock*, T_DigimodeFifo*) {
    calls.log.push_back("rtcm init");
  };
}

// An empty log gives an empty text, so "" in an expectation means that no modem was called.
std::string Joined(const std::vector<std::string>& log) {
  std::string text;
  for (const std::string& line : log) text += (text.empty() ? "" : ", ") + line;
  return text;
}

TEST_F(Engine, ModulationsReachTheirModems) {
  InstallFakeModems();
  // Modulation 7 appears with two code sets because in mode 1 the code set decides: 12 goes to the
  // DTMF decoder and generator, 3 reaches neither. Modulation 5 sets up both the ASK/FSK modulator
  // for sending and the codec for receiving.
  struct Case {
    int operMode, modulation, codeset;
    const char* start;     // the calls of a channel start, after the ASK/FSK modulator's creation
    const char* receive;   // of one received block
    const char* transmit;  // of the switch to transmit and one generated block
  } cases[] = {
      {1, 0, 5, "async create, async init", "async decode", ""},
      {1, 2, 2, "ask init 2 2 45", "", "ask init 2 2 45, ask start, ask generate"},
      {1, 5, 2, "ask init 5 2 45, async create, async init", "fsk demodulate",
       "ask init 5 2 45, ask start, ask generate"},
      {1, 13, 2, "ask init 13 2 45", "", "ask init 13 2 45, ask start, ask generate"},
      {1, 7, 12, "async create, async init", "dtmf decode", "dtmf generate"},
      {1, 7, 3, "async create, async init", "", ""},
      {1, 8, 5, "", "", ""},  // the built-in PSK modem
      {1, 11, 5, "msk create, msk init tx, msk init rx", "msk demodulate",
       "msk init tx, msk start, msk generate"},
      {3, 7, 3, "hell create, hell init", "", "hell generate"},
      {2, 1, 3, "", "", ""},
  };
  for (const Case& c : cases) {
    T_DigimodeConfig& cfg = DigimodeConfig[1];
    cfg.OperMode = c.operMode;
    cfg.Modulation = c.modulation;
    cfg.CodesetNr = c.codeset;
    cfg.symbol_rate = 45.45;
    // Switching off before the log is cleared keeps the calls that end the previous case out of
    // this one.
    Digimode_SetTxRxState(1, DIGIMODE_OFF);
    calls.log.clear();
    Restart(1);
    std::vector<std::string> start;
    for (const std::string& line : calls.log) {
      // Left out are the teardown of the previous case's modems and the calls that come with a
      // start whatever the mode; of these, two are checked separately below. "ask create" depends
      // on whether an earlier case has already made the modulator.
      if (line.find("destroy") == std::string::npos &&
          line.find("dtmf init") == std::string::npos && line != "rtcm init" &&
          line != "ask create") {
        start.push_back(line);
      }
    }
    EXPECT_EQ(Joined(start), c.start) << c.modulation;
    EXPECT_NE(std::find(calls.log.begin(), calls.log.end(), "rtcm init"), calls.log.end());
    EXPECT_NE(std::find(calls.log.begin(), calls.log.end(), "dtmf init generator"),
              calls.log.end());

    std::vector<float> left(256, 0.25f), right(256);
    T_ChunkInfo chunk = MakeChunk(256, Fakes.rate);
    Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
    calls.log.clear();
    Digimode_ProcessRxSamples(1, left.data(), nullptr, &chunk);
    EXPECT_EQ(Joined(calls.log), c.receive) << c.modulation;
    // Cleared before the switch and not after it, because switching to transmit initialises and
    // starts the modem again, and the transmit column includes those calls.
    calls.log.clear();
    Digimode_SetTxRxState(1, DIGIMODE_TRANSMIT);
    const bool produced = Digimode_GenerateTxSamples(1, left.data(), right.data(), &chunk);
    // Mode 2 is the one that produces no block. The other cases report one even where the log
    // stays empty, as for modulation 7 with code set 3.
    EXPECT_EQ(produced, c.operMode != 2) << c.modulation;
    // The receive setup of the MSK modem may be logged during the switch too. It is no part of the
    // transmit path, and for the other modems this removes nothing.
    std::erase(calls.log, "msk init rx");
    EXPECT_EQ(Joined(calls.log), c.transmit) << c.modulation;
  }
  // The ASK/FSK modulator is made once and kept across restarts.
  EXPECT_EQ(Digimode_Channel(1)->ask_fsk_mod, askFsk);
  calls.log.clear();
  // The channel is still in mode 2 from the last case, so tuning must not reach a modem.
  Digimode_SetCenterFreq(1, 1000.0f);
  EXPECT_TRUE(calls.log.empty());
  DigimodeConfig[1].OperMode = 1;
  DigimodeConfig[1].Modulation = 11;
  Restart(1);
  EXPECT_EQ(Digimode_SetCenterFreq(1, 1000.0f), 7);  // the MSK modem's result
  Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
  std::vector<float> block(256);
  T_ChunkInfo chunk = MakeChunk(256, Fakes.rate);
  Digimode_ProcessRxSamples(1, block.data(), nullptr, &chunk);
  EXPECT_EQ(Digimode_Channel(1)->shared.rx_frequency,
            1100.0);  // 2201 from the modem, held within 100 Hz
}

// A test tone is the ASK/FSK modulator's unmodulated carrier, whatever the mode.
TEST_F(Engine, TestTone) {
  InstallFakeModems();
  Restart(0);
  t_DigM_Vars* v = Digimode_Channel(0);
  v->test_tone = 1;
  calls.log.clear();
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  std::vector<float> left(128), right(128);
  T_ChunkInfo chunk = MakeChunk(128, Fakes.rate);
  EXPECT_TRUE(Digimode_GenerateTxSamples(0, left.data(), right.data(), &chunk));
  // The channel is set to PSK, yet the modulator is initialised with modulation 0, code set 0 and
  // rate 20: the tone ignores the configured mode.
  EXPECT_EQ(Joined(calls.log), "ask init 0 0 20, ask start, ask generate");
  EXPECT_EQ(left[0], 0.5f);
  // The buffer began as zeros and the fake wrote one sample, so the engine added nothing of its
  // own behind it.
  EXPECT_EQ(left[1], 0.0f);
}

// Raw baseband (Modulation 0) goes to the scope as it comes, from the trigger on.
TEST_F(Engine, RawScopeTrigger) {
  InstallFakeModems();
  T_DigimodeConfig& c = DigimodeConfig[0];
  c.Modulation = 0;
  t_DigM_Vars* v = Digimode_Channel(0);
  // The left channel carries the edges: rising at index 2, falling at index 4. The right channel
  // counts upwards, so its value tells at which index the recording began.
  std::vector<float> left = {-1, -1, 1, 1, -1, 1, -1, -1};
  std::vector<float> right = {10, 11, 12, 13, 14, 15, 16, 17};
  T_ChunkInfo chunk = MakeChunk(8, Fakes.rate);
  // Trigger 0 records from the start, 1 from the rising edge at index 2 (8 - 2 = 6 points), 2 from
  // the falling edge at index 4 (4 points) and 3 from the codec's index (5 points).
  struct Case {
    int trigger;
    float first;  // left of the first point recorded
    int points;
  } cases[] = {
      {0, -1, 8}, {1, 1, 6}, {2, -1, 4}, {3, 1, 5}};  // 3: the codec's start bit at index 3
  for (const Case& k : cases) {
    c.ScopeTrigger = k.trigger;
    Restart();
    Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
    // The sample before the block counts as negative. A positive one would make the first -1 a
    // falling edge, and trigger 2 would start at index 0. The scope fields are set after the
    // restart so that it cannot overwrite them.
    v->scope_prev = -0.5f;
    v->shared.scope_count = 0;
    v->shared.scope_triggered = 0;
    v->shared.scope_state = DIGM_SCOPE_ARMED;
    Digimode_ProcessRxSamples(0, left.data(), right.data(), &chunk);
    EXPECT_EQ(v->shared.scope_count, k.points) << k.trigger;
    EXPECT_EQ(v->shared.scope_points[0][0], k.first) << k.trigger;
    // The expected index is 8 minus the number of points: for trigger 2 that is right[4] = 14.
    EXPECT_EQ(v->shared.scope_points[0][1], right[8 - k.points]) << k.trigger;
    EXPECT_EQ(v->shared.scope_state, DIGM_SCOPE_TIME_TRACE);
    EXPECT_EQ(v->shared.scope_rate, Fakes.rate);
  }
}

TEST_F(Engine, ChunkBufferGrows) {
  EXPECT_TRUE(Digimode_EnsureChunkBuffer(2, 100));
  const float* first = Digimode_Channel(2)->chunk_buffer;
  ASSERT_NE(first, nullptr);
  // A smaller request must keep the buffer, so a pointer to it stays valid; only a larger one
  // makes it grow. A negative length is refused.
  EXPECT_TRUE(Digimode_EnsureChunkBuffer(2, 50));
  EXPECT_EQ(Digimode_Channel(2)->chunk_buffer, first);  // kept
  EXPECT_TRUE(Digimode_EnsureChunkBuffer(2, 5000));
  EXPECT_EQ(Digimode_Channel(2)->chunk_buffer_len, 5000);
  EXPECT_FALSE(Digimode_EnsureChunkBuffer(2, -1));
}

}  // namespace
