// The pictures of the circuit window's switches and amplifiers, drawn in code (22 x 22 pixels).
#pragma once

#include <QPixmap>

enum T_CircuitPicture : int {
  PIC_SWITCH_DOWN_BOTH,   // generator switches: both channels to input and output
  PIC_SWITCH_DOWN_LEFT,   // to the input only
  PIC_SWITCH_DOWN_RIGHT,  // to the output only
  PIC_SWITCH_DOWN_NONE,
  PIC_SWITCH_UP_LEFT,
  PIC_SWITCH_UP_RIGHT,
  PIC_DAC_OPEN,  // DAC switches
  PIC_DAC_UP,
  PIC_DAC_DOWN,
  PIC_AMPLIF_ON,  // amplifiers
  PIC_AMPLIF_OFF,
  PIC_AMPLIF_SEL,
  PIC_COUNT
};

QPixmap CircuitPicture(T_CircuitPicture kind);
