/* A small mode plug-in for the tests, in C, built in three variants (DIGM_TEST_...):
 *   FULL          all four exports: decodes every block into one character ('a' + n mod 26) in
 *                 the receive FIFO, and sends the codes of the transmit FIFO as sample values
 *   NO_SETMODE    every export but DIGM_SetMode (the engine must refuse it)
 *   SETMODE_ONLY  DIGM_SetMode and DIGM_GetParamString only
 * Every call is noted as one line in a log that the test reads through DIGMTEST_Log. */
#include <stdio.h>
#include <string.h>

#include "analyser/digimodes/digimode_plugin_abi.h"

static char log_text[8192];
static char param_text[64];
static T_DigimodeModeBlock* mode_block;
static T_DigimodeFifo* rx_fifo;
static T_DigimodeFifo* tx_fifo;

static void note(const char* line) {
  size_t used = strlen(log_text);
  if (used + strlen(line) + 2 < sizeof log_text) {
    strcat(log_text, line);
    strcat(log_text, "\n");
  }
}

const char* DIGMTEST_Log(void) { return log_text; }
void DIGMTEST_ClearLog(void) { log_text[0] = '\0'; }

const char* DIGM_GetParamString(int32_t index) {
  char line[64];
  snprintf(line, sizeof line, "GetParamString %d", (int)index);
  note(line);
  snprintf(param_text, sizeof param_text, "test plug-in, item %d", (int)index);
  return param_text;
}

#if !defined(DIGM_TEST_NO_SETMODE)
int32_t DIGM_SetMode(int32_t channel, int32_t param, T_DigimodeModeBlock* mb, T_DigimodeSharedBlock* sb,
                     T_DigimodeFifo* rx, T_DigimodeFifo* tx) {
  char line[256];
  snprintf(line, sizeof line,
           "SetMode channel=%d param=%d sizes=%d,%d,%d,%d block_channel=%d oper=%d modulation=%d codeset=%d "
           "symrate=%.2f rx=%.1f tx=%.1f rejected=%s",
           (int)channel, (int)param, (int)mb->size, (int)sb->size, (int)rx->size, (int)tx->size, (int)mb->channel,
           (int)mb->OperMode, (int)mb->Modulation, (int)mb->CodesetNr, mb->symbol_rate, mb->rx_center,
           mb->tx_center, mb->RejectedMessages);
  note(line);
  mode_block = mb;
  rx_fifo = rx;
  tx_fifo = tx;
  return 17;
}
#endif

#if !defined(DIGM_TEST_SETMODE_ONLY)
void DIGM_DecodeAudio(const float* left, const float* right, int32_t n, double utc) {
  char line[128];
  snprintf(line, sizeof line, "DecodeAudio n=%d utc=%.3f left0=%.2f right=%s state=%d", (int)n, utc,
           left[0], right != NULL ? "yes" : "no", mode_block != NULL ? (int)mode_block->txrx_state : -1);
  note(line);
  if (rx_fifo != NULL) {
    rx_fifo->entries[rx_fifo->head] = 'a' + n % 26;
    rx_fifo->head = (rx_fifo->head + 1) % DIGM_FIFO_ENTRIES;
  }
}

void DIGM_GenerateAudio(float* left, float* right, int32_t n, double seconds) {
  char line[96];
  int code = -1;
  if (tx_fifo != NULL && tx_fifo->head != tx_fifo->tail) {
    code = tx_fifo->entries[tx_fifo->tail];
    tx_fifo->tail = (tx_fifo->tail + 1) % DIGM_FIFO_ENTRIES;
  }
  for (int i = 0; i < n; ++i) {
    left[i] = (float)code;
    right[i] = (float)-code;
  }
  snprintf(line, sizeof line, "GenerateAudio n=%d seconds=%.3f code=%d", (int)n, seconds, code);
  note(line);
}
#endif
