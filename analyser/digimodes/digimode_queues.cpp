// The channels' character FIFOs (transmit and receive), the transmit block queue and the receive
// history.
#include <algorithm>
#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode_neighbours.h"
#include "analyser/digimodes/psk_mod.h"

namespace {

// The ring size must be a power of two for this mask to work as a remainder. With 4096 entries,
// index 4095 + 1 wraps to 0, and a head of 2 with a tail of 4094 counts (2 - 4094) & 4095 = 4
// codes.
constexpr int kMask = DIGIMODE_FIFO_ENTRIES - 1;

// Head and tail are also written by a plug-in, so every use keeps them inside the ring.
int Count(const T_DigimodeFifo& f) { return (f.head - f.tail) & kMask; }

// A put into a full FIFO drops the oldest code, so the newest 4095 stay.
void Push(T_DigimodeFifo& f, int code) {
  const int head = f.head & kMask;
  f.entries[head] = code;
  f.head = (head + 1) & kMask;
  // Equal indexes mean an empty ring, so a head that catches up with the tail pushes it on by one;
  // otherwise a full ring would read as empty and lose all its codes.
  if (f.head == (f.tail & kMask)) f.tail = (f.tail + 1) & kMask;
}

// The caller checks Count first, under the same lock. On an empty ring this would return an old
// entry and move the tail past the head, after which Count would report 4095 codes.
int Pop(T_DigimodeFifo& f) {
  const int tail = f.tail & kMask;
  const int code = f.entries[tail];
  f.tail = (tail + 1) & kMask;
  return code;
}

bool Running() { return DigimodeEngine.initialised && DigimodeEngine.running; }

// Needs the channel's lock. The history count tells how many codes behind the head belong to the
// current window; a clear code still goes into the FIFO for the reader, but the history starts
// again after it.
void PutRxCode(t_DigM_Vars& v, int code) {
  Push(v.rx_fifo, code);
  ++v.rx_char_total;
  v.rx_history_count =
      code == DIGM_RX_CLEAR_WINDOW ? 0 : std::min(v.rx_history_count + 1, DIGIMODE_HISTORY_MAX);
}

// Bits of one character of the channel's code set, for the queue's length in time.
int BitsPerCharacter(const T_DigimodeConfig& cfg) {
  if (cfg.OperMode != 1) return 1;
  switch (cfg.CodesetNr) {
    case CODESET_BITS:
    case CODESET_DTMF:
      return 1;
    case CODESET_MORSE:
      return 2;
    case CODESET_BAUDOT:
      return 5;
    case CODESET_ASCII7:
    case CODESET_ASCII8:
      return 7;
    case CODESET_VARICODE:
      return 4;
    case CODESET_PSEUDO_RANDOM:
      return 8;
    default:
      // Other code sets take the configured data bits, or 5 when none are set, so the caller never
      // divides by zero.
      return cfg.AsyncDataBits > 0 ? cfg.AsyncDataBits : 5;
  }
}

}  // namespace

void Digimode_PutTxChar(int channel, int code) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || !Running()) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  if (v->mode_block.OperMode == 3) return;  // Hell sends its text, not characters
  Push(v->tx_fifo, code);
}

void Digimode_ClearTxQueue(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || !Running()) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  v->tx_fifo.head = v->tx_fifo.tail = 0;
  // The block queue is emptied by moving its tail up to its head; the records stay in memory but
  // can no longer be fetched.
  v->tx_block_tail = v->tx_block_head;
}

// Works before the engine runs too, unlike the character queue. A null text empties the buffer,
// and the read position goes back to 0 so that it never points into the middle of a new text.
void Digimode_SetHellTxText(int channel, const char* text) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  SafeStrCopy(v->hell_tx_text, text != nullptr ? text : "", DIGIMODE_HELL_TEXT_SIZE);
  v->hell_tx_pos = 0;
}

bool Digimode_IsTxQueueFull(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  return ((v->tx_fifo.head + 1) & kMask) == (v->tx_fifo.tail & kMask);
}

bool Digimode_TxQueueHoldsOneSecond(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return false;
  const T_DigimodeConfig& cfg = DigimodeConfig[channel];
  // Codes needed for one second, rounded up with some margin: 31.25 symbols per second at 4 bits
  // give (31.25 + 0.99) / 4 + 1 = 9.06, so 9 codes. The lower bound asks for two codes even at a
  // symbol rate of 0.
  const int n = std::clamp(static_cast<int>((cfg.symbol_rate + 0.99) / BitsPerCharacter(cfg) + 1.0),
                           2, DIGIMODE_FIFO_ENTRIES);
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  return Count(v->tx_fifo) >= n;
}

// Goes from the queues to the modulator: anything still waiting means busy, then a progress state
// outside a transmission means idle, and only in between is the modulator asked whether it has
// sent its last symbols.
bool Digimode_IsTxIdle(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  const T_DigimodeConfig& cfg = DigimodeConfig[channel];
  if (Count(v->tx_fifo) != 0) return false;
  if (cfg.OperMode == 3 && (v->tx_block_head != v->tx_block_tail || v->hell_pending > 0))
    return false;
  const int progress = v->shared.tx_progress;
  if (progress == DIGM_TX_IDLE || progress == DIGM_TX_RECEIVING || progress == DIGM_TX_FINISHED)
    return true;
  const int m = cfg.Modulation;
  if (m >= 8 && m <= 10 && v->psk_mod != nullptr) return v->psk_mod->IsIdle();
  if ((m == 2 || m == 3 || m == 5 || m == 13) && v->ask_fsk_mod != nullptr &&
      DigimodeModems.AskFskIsIdle != nullptr) {
    return DigimodeModems.AskFskIsIdle(v->ask_fsk_mod);
  }
  // With no modulator to ask, empty queues are all there is to go by.
  return true;
}

int Digimode_GetNextTxChar(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return DIGIMODE_CHAR_IDLE;
  int code = DIGIMODE_CHAR_IDLE;
  // During a test tone the queue is left alone, so its text is still there afterwards.
  if (Running() && !v->test_tone) {
    std::lock_guard<std::recursive_mutex> guard(v->lock);
    if (Count(v->tx_fifo) > 0) {
      code = Pop(v->tx_fifo);
    } else if (DigimodeConfig[channel].AutoSwitch2Rx) {
      // An empty queue reads differently with automatic switching to receive, so that the caller
      // can tell the end of the text from a pause in typing.
      code = DIGIMODE_CHAR_EMPTY;
    }
  }
  v->last_tx_char = code;
  // The guard above has ended here, so the peer is not called under the lock taken in this
  // function. It hears of the empty code as well as of real characters.
  if (code != DIGIMODE_CHAR_IDLE && DigimodePeers.OnTxCharTaken != nullptr)
    DigimodePeers.OnTxCharTaken(channel);
  return code;
}

bool Digimode_PutTxBlock(int channel, const void* record) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || record == nullptr || !Running()) return false;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  const int capacity = v->tx_block_capacity;
  if (capacity <= 0) return false;
  // One slot stays free to tell full from empty, so a capacity of 4 holds three records. Unlike
  // the character FIFO, a full queue refuses the new record and keeps the old ones.
  const int next = (v->tx_block_head + 1) % capacity;
  if (next == v->tx_block_tail) return false;
  std::memcpy(v->tx_blocks[v->tx_block_head], record, DIGIMODE_TX_BLOCK_SIZE);
  v->tx_block_head = next;
  return true;
}

// Besides copying the record out, this moves the transmit progress on, so a fetch changes what
// Digimode_IsTxIdle reports. The record must have room for DIGIMODE_TX_BLOCK_SIZE bytes.
bool Digimode_GetTxBlock(int channel, void* record) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || record == nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  int& progress = v->shared.tx_progress;
  if (v->tx_block_head != v->tx_block_tail && v->tx_block_capacity > 0) {
    std::memcpy(record, v->tx_blocks[v->tx_block_tail], DIGIMODE_TX_BLOCK_SIZE);
    v->tx_block_tail = (v->tx_block_tail + 1) % v->tx_block_capacity;
    if (progress == DIGM_TX_IDLE || progress == DIGM_TX_RECEIVING || progress == DIGM_TX_STARTING) {
      progress = DIGM_TX_SENDING;
    }
    return true;
  }
  // Running dry ends a transmission only with automatic switching, and only if one was under way;
  // an idle or receiving channel keeps its state.
  if (DigimodeConfig[channel].AutoSwitch2Rx && progress != DIGM_TX_IDLE &&
      progress != DIGM_TX_RECEIVING) {
    progress = DIGM_TX_FINISHED;
  }
  return false;
}

void Digimode_PutRxChar(int channel, int code) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  PutRxCode(*v, code);
}

void Digimode_PutRxString(int channel, const char* text) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || text == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  // The lock is held over the whole string, so no other thread's codes land inside it. The cast
  // keeps bytes above 127 positive: 0xE4 is stored as 228, not -28, which a reader would take for
  // an empty FIFO.
  for (const char* p = text; *p != '\0'; ++p) PutRxCode(*v, static_cast<unsigned char>(*p));
}

int Digimode_GetRxChar(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || !Running()) return -1;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  return Count(v->rx_fifo) > 0 ? Pop(v->rx_fifo) : -1;
}

// Reads back from the head and leaves the tail alone, so codes already fetched by
// Digimode_GetRxChar are still included. The buffer needs max + 1 bytes for the terminator; a null
// buffer just returns the count.
int Digimode_GetRxHistory(int channel, char* buffer, int max) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || max < 0) return 0;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  const int n = std::min({v->rx_history_count, DIGIMODE_HISTORY_MAX, max});
  if (buffer != nullptr) {
    const int head = v->rx_fifo.head & kMask;
    // Oldest first, across the wrap if need be: a head of 2 and n = 5 read entries 4093, 4094,
    // 4095, 0 and 1.
    for (int i = 0; i < n; ++i)
      buffer[i] = static_cast<char>(v->rx_fifo.entries[(head - n + i) & kMask]);
    buffer[n] = '\0';
  }
  return n;
}
