/* A library that is no mode plug-in for the dialog's check: it exports DIGM_SetMode but not
 * DIGM_GetParamString. */
#include "analyser/digimodes/digimode_plugin_abi.h"

int32_t DIGM_SetMode(int32_t channel, int32_t param, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared_block,
                     T_DigimodeFifo* rx_fifo, T_DigimodeFifo* tx_fifo) {
  (void)channel, (void)param, (void)mode_block, (void)shared_block, (void)rx_fifo, (void)tx_fifo;
  return 4;
}
