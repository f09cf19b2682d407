// The RTCM decoder's messages: the header, the rejected types, and the text of the message types
// it knows (corrections 1 and 9, reference station 3, beacon almanac 7, special message 16).
#include <cctype>
#include <cstdio>
#include <numbers>
#include <string>

#include "analyser/digimodes/rtcm_dec.h"

namespace {

// Takes one message from words, where entries 0 and 1 are the header and the data starts at entry
// 2, and prints it as text. DecodeMessage takes the header apart, picks a decoder by type and
// display mode, and falls back to a hex dump when no decoder has handled the message. The decoders
// cut their numbers out with Field, which treats the data words as one run of bits.
// DecodeCorrections relies on the zcount and udre_scale taken from the header, so the header has
// to be read first; it also stores what it prints.
constexpr int kDataBits = 24;

// Flipping the sign bit and subtracting its weight extends the sign: for 16 bits, 0xFFFF becomes
// 0x7FFF, and 32767 - 32768 = -1. The value must have no bits set above the given width, which
// Field ensures.
int32_t TwosComplement(uint32_t value, int bits) {
  const uint32_t sign = 1u << (bits - 1);
  return static_cast<int32_t>((value ^ sign)) - static_cast<int32_t>(sign);
}

// The factor of the UDRE limits by the station health.
float UdreScale(int health) {
  switch (health) {
    case 1:
      return 0.75f;
    case 2:
      return 0.5f;
    case 3:
      return 0.3f;
    case 4:
      return 0.2f;
    case 5:
      return 0.1f;
    default:
      return 1.0f;
  }
}

// Indexed by the almanac's 3-bit rate, so all eight entries are needed.
constexpr const char* kBitRates[8] = {"25 bit/sec",  "50 bit/sec",  "100 bit/sec", "110 bit/sec",
                                      "150 bit/sec", "200 bit/sec", "250 bit/sec", "300 bit/sec"};

constexpr double kPi = std::numbers::pi;

}  // namespace

// The 24 data bits sit in bits 6 to 29 of a stored word; the shift drops the six bits below them
// and the mask drops any flags above.
uint32_t CRtcmDec::Data(int word) const { return (words[word] >> 6) & 0xFFFFFF; }
bool CRtcmDec::Failed(int word) const { return (words[word] & RTCM_PARITY_FAILED) != 0; }

// Bit 0 is the top data bit of words[2], and the numbering runs on across words. Field(40, 8), for
// example, starts at 40 / 24 = 1, so in words[3], 16 bits below its top bit. The result holds at
// most 32 bits, and the caller must keep the range inside the message.
uint32_t CRtcmDec::Field(int firstBit, int bits) const {
  uint32_t value = 0;
  for (int i = firstBit; i < firstBit + bits; ++i) {
    const uint32_t data = Data(2 + i / kDataBits);
    value = (value << 1) | ((data >> (kDataBits - 1 - i % kDataBits)) & 1);
  }
  return value;
}

// RejectedMessages: decimal numbers of up to four digits, separated by commas.
bool CRtcmDec::Rejected(int type) const {
  const char* p = mode_block->RejectedMessages;
  // The end pointer bounds the scan, so a list that fills the whole array needs no terminating
  // NUL.
  const char* end = p + sizeof(mode_block->RejectedMessages);
  while (p < end && *p != '\0') {
    while (p < end && *p == ' ') ++p;
    if (p >= end || !std::isdigit(static_cast<unsigned char>(*p))) break;
    int number = 0;
    for (int digits = 0; digits < 4 && p < end && std::isdigit(static_cast<unsigned char>(*p));
         ++digits, ++p) {
      number = number * 10 + (*p - '0');
    }
    if (number == type) return true;
    while (p < end && *p == ' ') ++p;
    // Anything but a comma after a number ends the list. "1, 9" gives 1 and 9, while in "12345,3"
    // the number 1234 is compared, the 5 stops the scan and 3 is not reached.
    if (p >= end || *p != ',') break;
    ++p;
  }
  return false;
}

void CRtcmDec::DecodeMessage() {
  const int type = static_cast<int>((words[0] >> 16) & 0x3F);
  const int station = static_cast<int>((words[0] >> 6) & 0x3FF);
  zcount = static_cast<int>((words[1] >> 17) & 0x1FFF);
  const int sequence = static_cast<int>((words[1] >> 14) & 7);
  const int length = static_cast<int>((words[1] >> 9) & 0x1F);
  const int health = static_cast<int>((words[1] >> 6) & 7);
  udre_scale = UdreScale(health);
  // A rejected message still runs through the code below, so its corrections are stored as for any
  // other message.
  suppress = Rejected(type) ? 1 : 0;
  if (suppress) ++suppressed_count;
  PrintCode('\r');
  PrintCode(DIGM_RX_DATE_TIME);
  const int mode = DisplayMode();
  if (mode != 2) {
    // The Z-count runs in steps of 0.6 s: 1234 is 740.4 s, printed as 12:20.4.
    const int minutes = static_cast<int>(zcount * 0.6 / 60.0);
    const double seconds = zcount * 0.6 - 60.0 * minutes;
    Print("Msg%d: RefID=%d L=%d Z=%02d:%04.1f S=%d H=%d ", type, station, length, minutes, seconds,
          sequence, health);
    if (Failed(0) || Failed(1)) Print(" (ParityError) ");
    bool decoded = false;
    // Mode 3 skips the decoders for types 1, 9, 3 and 7, so these end in the hex dump and
    // corrections stays untouched. Type 16 is shown as text in that mode too.
    if ((type == 1 || type == 9) && mode != 3) decoded = DecodeCorrections();
    if (type == 3 && mode != 3) decoded = DecodeReferenceStation();
    if (type == 7 && mode != 3) decoded = DecodeAlmanac();
    if (type == 16) decoded = DecodeSpecialMessage();
    if (!decoded) {
      Print("Data=");
      // The length comes from the message and can be up to 31, so the second condition keeps the
      // dump inside words.
      for (int w = 2; w < length + 2 && w < RTCM_MAX_WORDS; ++w) {
        Print(" %06X", Data(w));
        if (Failed(w)) Print(" (ParityError) ");
      }
    }
  }
  suppress = 0;
}

// Three satellites of 40 bits in every five data words, packed without gaps.
bool CRtcmDec::DecodeCorrections() {
  const int length = static_cast<int>((words[1] >> 9) & 0x1F);
  // The division drops filler bits: 5 words are 120 bits and 3 satellites, 4 words are 96 bits and
  // 2 satellites with 16 bits left over.
  const int satellites = length * kDataBits / 40;
  const int mode = DisplayMode();
  Print("Corrections:");
  for (int s = 0; s < satellites; ++s) {
    const int first = 40 * s;
    const int lastWord = 2 + (first + 39) / kDataBits;
    if (Failed(2 + first / kDataBits) || Failed(lastWord)) {
      Print(" (ParityError) ");
      continue;
    }
    const int scale = static_cast<int>(Field(first, 1));
    const int udre = static_cast<int>(Field(first + 1, 2));
    const int id = static_cast<int>(Field(first + 3, 5));
    const int32_t prcRaw = TwosComplement(Field(first + 8, 16), 16);
    const int32_t rrcRaw = TwosComplement(Field(first + 24, 8), 8);
    const int iod = static_cast<int>(Field(first + 32, 8));
    // The scale bit makes both steps 16 times coarser. A raw PRC of 500 is 10 m with the bit clear
    // and 160 m with it set.
    const double prc = prcRaw * (scale ? 0.32 : 0.02);
    const double rrc = rrcRaw * (scale ? 0.032 : 0.002);
    if (id >= 0 && id < RTCM_SATELLITES) {
      // Stored before the display mode is looked at, so raw and scaled display leave the same
      // entry. A later message for the same satellite overwrites it and restarts valid_seconds.
      T_RtcmCorrection& c = corrections[id];
      c.prc = static_cast<float>(prc);
      c.rrc = static_cast<float>(rrc);
      c.zcount = zcount;
      c.time[0] = bit_time[0];
      c.time[1] = bit_time[1];
      c.valid_seconds = RTCM_VALID_SECONDS;
    }
    if (mode == 4) {
      Print("\r  SatID=%02d SF=%d UDRE=%d PRC=%+05d RRC=%+03d IOD=%d", id, scale, udre, prcRaw,
            rrcRaw, iod);
      continue;
    }
    char limit[24];
    // The limits of 1, 4 and 8 m shrink with the station health: with health 2 the factor is 0.5
    // and UDRE 1 prints as "<2m".
    switch (udre) {
      case 0:
        std::snprintf(limit, sizeof(limit), "<%gm", udre_scale * 1.0);
        break;
      case 1:
        std::snprintf(limit, sizeof(limit), "<%gm", udre_scale * 4.0);
        break;
      case 2:
        std::snprintf(limit, sizeof(limit), "<%gm", udre_scale * 8.0);
        break;
      default:
        std::snprintf(limit, sizeof(limit), ">%gm", udre_scale * 8.0);
        break;
    }
    Print("\r  SatID=%02d UDRE:%s PRC=%+6.2fm RRC=%+6.3fm/s IOD=%d ", id, limit, prc, rrc, iod);
  }
  return true;
}

// The station's WGS84 position as three 32-bit numbers of 0.01 m across four data words.
bool CRtcmDec::DecodeReferenceStation() {
  const int length = static_cast<int>((words[1] >> 9) & 0x1F);
  // Three 32-bit numbers need 96 bits, exactly four words. Returning before anything is printed
  // lets DecodeMessage dump a shorter message instead.
  if (length < 4) return false;
  const double x = static_cast<int32_t>(Field(0, 32)) * 0.01;
  const double y = static_cast<int32_t>(Field(32, 32)) * 0.01;
  const double z = static_cast<int32_t>(Field(64, 32)) * 0.01;
  if (DisplayMode() == 4) {
    Print("X=%ld Y=%ld Z=%ld", static_cast<long>(static_cast<int32_t>(Field(0, 32))),
          static_cast<long>(static_cast<int32_t>(Field(32, 32))),
          static_cast<long>(static_cast<int32_t>(Field(64, 32))));
  } else {
    double lat, lon, height;
    Rtcm_EcefToGeodetic(x, y, z, &lat, &lon, &height);
    char position[48];
    Rtcm_FormatPosition(position, sizeof(position), lat * 180.0 / kPi, lon * 180.0 / kPi, 1);
    Print("%s h=%5.1lfm", position, height);
  }
  if (Failed(2) || Failed(3) || Failed(4) || Failed(5)) Print(" (ParityError) ");
  return true;
}

// Three data words per beacon: latitude, longitude, range, frequency, health, broadcast ID, bit
// rate, modulation, synchronisation and coding.
bool CRtcmDec::DecodeAlmanac() {
  const int length = static_cast<int>((words[1] >> 9) & 0x1F);
  Print("Beacon Almanac:");
  // A beacon takes 72 bits; words left over after the last full group of three are ignored.
  for (int b = 0; b + 3 <= length; b += 3) {
    const int first = b * kDataBits;
    const int32_t lat = TwosComplement(Field(first, 16), 16);
    const int32_t lon = TwosComplement(Field(first + 16, 16), 16);
    // Bits 32 to 41 and 54 to 55, the range and the health, are passed over.
    const int frequency = static_cast<int>(Field(first + 42, 12));
    const int id = static_cast<int>(Field(first + 56, 10));
    const int rate = static_cast<int>(Field(first + 66, 3));
    const int modulation = static_cast<int>(Field(first + 69, 1));
    const int sync = static_cast<int>(Field(first + 70, 1));
    const int coding = static_cast<int>(Field(first + 71, 1));
    if (DisplayMode() == 4) {
      Print("\r  BcastID=%d Freq=%d Lat=%d Lon=%d Baud=%d Mod=%d Syn=%d FEC=%d", id, frequency, lat,
            lon, rate, modulation, sync, coding);
    } else {
      char position[48];
      // Full scale of the 16-bit numbers is 90 degrees for latitude and 180 for longitude, so a
      // raw 16384 means 45 and 90 degrees. Frequencies count in 0.1 kHz from 190 kHz: 1000 is
      // 290.0 kHz.
      Rtcm_FormatPosition(position, sizeof(position), lat * 90.0 / 32768.0, lon * 180.0 / 32768.0,
                          0);
      Print("\r  BcastID=%d Freq=%5.1fkHz Pos=%s %s %s %s%s", id, frequency * 0.1 + 190.0, position,
            kBitRates[rate], modulation ? "FSK" : "MSK", sync ? "sync " : "async",
            coding ? " FEC" : "");
    }
    if (Failed(2 + b) || Failed(3 + b) || Failed(4 + b)) Print(" (ParityError) ");
  }
  return true;
}

// Three characters per data word; a NUL ends the text in the last word.
bool CRtcmDec::DecodeSpecialMessage() {
  const int length = static_cast<int>((words[1] >> 9) & 0x1F);
  std::string text;
  bool failed = false;
  for (int w = 2; w < length + 2 && text.size() < 90; ++w) {
    failed = failed || Failed(w);
    const uint32_t data = Data(w);
    for (int shift = 16; shift >= 0 && text.size() < 90; shift -= 8) {
      const int c = static_cast<int>((data >> shift) & 0xFF);
      // Only a NUL in the last word is padding; an earlier one becomes '#' like other control
      // characters, so it cannot cut the text short in c_str().
      if (c == 0 && w == length + 1) break;
      text += c < 32 ? '#' : static_cast<char>(c);
    }
  }
  Print("\r  %s", text.c_str());
  if (failed) Print(" (ParityError) ");
  return true;
}
