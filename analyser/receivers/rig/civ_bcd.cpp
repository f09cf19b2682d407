/*
 * Reads the number formats of CI-V frames and maps their commands, modes and menu items to the
 * program's own codes. The frame decoder calls these functions with whole frames, preamble and
 * closing byte included, so offsets count from the first 0xFE. Reads past the data give 0 digits,
 * which lets callers read first and judge the length later. Unknown modes, menu items and settings
 * give 0.
 */
#include "analyser/receivers/rig/civ_frames.h"

#include <algorithm>

namespace {

// The byte at `index`, 0 at and beyond the frame's closing byte.
int ByteAt(const uint8_t* frame, int length, int index) {
  return index >= 0 && index < length - 1 ? frame[index] : 0;
}

// A long holds 18 decimal digits whatever they are (even nibbles above 9); a field a radio sends
// longer than that gives its first 18.
constexpr int kMostDigits = 18;

}  // namespace

// The high nibble comes first; with an odd count the last byte gives only its high nibble. The
// bytes 12 34 read as 1234 with four digits and as 123 with three. A count of 0 or less gives 0.
long CIV_ReadBigEndianBcd(const uint8_t* frame, int length, int offset, int digits) {
  long value = 0;
  digits = std::min(digits, kMostDigits);
  for (int i = offset; digits > 0; ++i) {
    const int b = ByteAt(frame, length, i);
    value = value * 10 + (b >> 4);
    if (--digits > 0) {
      value = value * 10 + (b & 0x0F);
      --digits;
    }
  }
  return value;
}

// The lowest pair of digits comes first, and within a byte the low nibble counts less. The bytes
// 00 40 07 14 00 with ten digits give 14074000.
long CIV_ReadLittleEndianBcd(const uint8_t* frame, int length, int offset, int digits) {
  long value = 0, weight = 1;
  digits = std::min(digits, kMostDigits);
  for (int i = offset; digits > 0; ++i) {
    const int b = ByteAt(frame, length, i);
    value += (b & 0x0F) * weight;
    weight *= 10;
    if (--digits > 0) {
      value += (b >> 4) * weight;
      weight *= 10;
      --digits;
    }
  }
  return value;
}

int CIV_ReplyKey(const uint8_t* frame, int length) {
  // A frame this short has no command byte. -2 differs from the -1 that stands for "no reply
  // awaited", so such a frame does not match an idle port.
  if (length <= 5) return -2;
  const int cmd = frame[4];
  // For these commands the subcommand is part of the key, so that replies to different settings
  // are told apart: 0x27 with 0x14 gives 0x2714.
  if (length > 6) {
    switch (cmd) {
      case 0x07:
      case 0x0E:
      case 0x10:
      case 0x13:
      case 0x14:
      case 0x15:
      case 0x16:
      case 0x19:
      case 0x1A:
      case 0x1B:
      case 0x1C:
      case 0x1E:
      case 0x21:
      case 0x25:
      case 0x26:
      case 0x27:
        return cmd * 256 + frame[5];
      default:
        break;
    }
  }
  return cmd;
}

int CIV_ModeToRigMode(int civMode) {
  // The results stay below 0x20, which leaves the bits 0x20 and 0x40 free for the filter that the
  // decoder adds.
  switch (civMode) {
    case 0:
      return 2;
    case 1:
      return 3;
    case 2:
      return 4;
    case 3:
      return 1;
    case 4:
      return 7;
    case 5:
      return 5;
    case 6:
      return 6;
    case 7:
      return 0x11;
    case 8:
      return 0x17;
    case 0x12:
      return 8;
    case 0x13:
      return 0x18;
    default:
      return 0;
  }
}

int RigParam_IdForMenuItem(const T_RigControl* rig, int item) {
  static constexpr int kIc7300Items[] = {1,  2,  3,  52, 57, 60, 61, 62, 63,
                                         64, 65, 66, 67, 71, 72, 73, 74, 75};
  if (rig->modelId == 0x94) {
    for (int i = 0; i < 18; ++i) {
      // The place in the table makes the id, so the order must not change: item 52 stands at index
      // 3 and gives 83.
      if (kIc7300Items[i] == item) return 80 + i;
    }
  } else if (rig->modelId == 0x98) {
    // This model's items land in the same id range: 1 to 3 give 80 to 82, and 112 to 116 give 93
    // to 97.
    if (item >= 1 && item <= 3) return 79 + item;
    if (item >= 112 && item <= 116) return item - 19;
  }
  return 0;
}

int RigParam_IdForSetting(const T_RigControl* rig, int subCommand) {
  if (rig->modelId == 0x94 && subCommand == 7) return 100;
  if (rig->modelId == 0x98 && subCommand >= 7 && subCommand <= 9) return 94 + subCommand;
  return 0;
}
