// The RTCM SC-104 decoder on bit streams built here from the standard's rules: 30-bit words of
// 24 data bits and six parity bits by the equations of the GPS navigation message (the data bits
// sent complemented after a word that ended in 1), headers of preamble, type, station, Z-count,
// sequence, length and health, satellites of 40 bits packed across the words. Clean streams, bit
// slips, parity errors, rejected types, the age of corrections and the positions in the text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analyser/digimodes/bit_receiver.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/msk_modem.h"
#include "analyser/digimodes/rtcm_dec.h"

namespace {

// The data bits (1 = d1 ... 24 = d24) in each parity bit D25 ... D30, and whether it starts from
// D29* (else D30*) of the word before.
const std::vector<std::vector<int>> kParityTerms = {
    {1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23},
    {2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24},
    {1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22},
    {2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23},
    {1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24},
    {3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24}};
const bool kFromD29[6] = {true, false, true, false, false, true};

struct Encoder {
  int d29 = 0, d30 = 0;
  std::vector<int> bits;

  void Word(uint32_t data) {
    int d[25];
    for (int i = 1; i <= 24; ++i) d[i] = (data >> (24 - i)) & 1;
    int parity[6];
    for (int j = 0; j < 6; ++j) {
      int p = kFromD29[j] ? d29 : d30;
      for (int i : kParityTerms[j]) p ^= d[i];
      parity[j] = p;
    }
    for (int i = 1; i <= 24; ++i) bits.push_back(d[i] ^ d30);
    for (int p : parity) bits.push_back(p);
    d29 = parity[4];
    d30 = parity[5];
  }
  void Message(int type, int station, int zcount, int sequence, int health,
               const std::vector<uint32_t>& data) {
    Word(0x66u << 16 | static_cast<uint32_t>(type) << 10 | static_cast<uint32_t>(station));
    Word(static_cast<uint32_t>(zcount) << 11 | static_cast<uint32_t>(sequence) << 8 |
         static_cast<uint32_t>(data.size()) << 3 | static_cast<uint32_t>(health));
    for (uint32_t w : data) Word(w);
  }
  void Noise(int n, unsigned seed) {
    std::mt19937 gen(seed);
    for (int i = 0; i < n; ++i) bits.push_back(gen() & 1);
  }
};

// Fields (value, width) packed one after the other into 24-bit words, the rest filled with 1010...
std::vector<uint32_t> Pack(const std::vector<std::pair<uint32_t, int>>& fields) {
  std::vector<int> bits;
  for (const auto& [value, width] : fields) {
    for (int i = width - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
  }
  for (int k = 0; bits.size() % 24 != 0; ++k) bits.push_back(k % 2 == 0);
  std::vector<uint32_t> words;
  for (size_t at = 0; at < bits.size(); at += 24) {
    uint32_t w = 0;
    for (int i = 0; i < 24; ++i) w = w << 1 | static_cast<uint32_t>(bits[at + i]);
    words.push_back(w);
  }
  return words;
}

struct Satellite {
  int scale, udre, id, prc, rrc, iod;
};

std::vector<uint32_t> Corrections(const std::vector<Satellite>& sats) {
  std::vector<std::pair<uint32_t, int>> fields;
  for (const Satellite& s : sats) {
    fields.insert(fields.end(), {{s.scale, 1},
                                 {s.udre, 2},
                                 {s.id, 5},
                                 {static_cast<uint32_t>(s.prc) & 0xFFFF, 16},
                                 {static_cast<uint32_t>(s.rrc) & 0xFF, 8},
                                 {s.iod, 8}});
  }
  return Pack(fields);
}

const std::vector<Satellite> kSats = {{0, 0, 5, 1234, -12, 77},
                                      {1, 2, 17, -321, 5, 3},
                                      {0, 1, 29, -2, 127, 200},
                                      {0, 3, 31, 32767, -128, 1}};

class Rtcm : public DigimodeFixture {
 protected:
  void SetUp() override {
    DigimodeFixture::SetUp();
    RtcmDec_RegisterWithEngine();
    T_DigimodeConfig& c = DigimodeConfig[0];
    c.Modulation = 11;
    c.CodesetNr = 11;
    c.symbol_rate = 100.0;
    Restart();
  }
  void Configure(int displayMode, const char* rejected = "") {
    DigimodeConfig[0].ChrDisplayMode = displayMode;
    std::snprintf(DigimodeConfig[0].RejectedMessages, sizeof(DigimodeConfig[0].RejectedMessages),
                  "%s", rejected);
    Restart();
  }
  std::string Feed(const std::vector<int>& bits) {
    for (int b : bits) Digimode_PutRxBit(0, b ? 1.0f : -1.0f, 1700000000, 0);
    std::string text;
    for (int code; (code = Digimode_GetRxChar(0)) >= 0;)
      text += code == DIGM_RX_DATE_TIME ? '@' : static_cast<char>(code);
    return text;
  }
  const CRtcmDec& Decoder() { return *Rtcm_Decoder(0); }
};

TEST(RtcmParity, MatchesTheEquationsForEveryPreviousWordEnd) {
  std::mt19937 gen(1);
  for (int k = 0; k < 200; ++k) {
    Encoder e;
    e.d29 = k & 1;
    e.d30 = (k >> 1) & 1;
    const uint32_t data = gen() & 0xFFFFFF;
    e.Word(data);
    uint32_t parity = 0;
    for (int i = 24; i < 30; ++i) parity = parity << 1 | static_cast<uint32_t>(e.bits[i]);
    EXPECT_EQ(Rtcm_Parity(data, k & 1, (k >> 1) & 1), parity) << k;
  }
}

// A clean stream after noise: two good parities at one position gain synchronisation, the
// messages are then decoded and the corrections kept.
TEST_F(Rtcm, CleanStreamIsDecoded) {
  Configure(0);
  Encoder e;
  e.Noise(47, 3);
  e.Message(1, 321, 4321, 5, 0,
            Corrections({kSats[0], kSats[1], kSats[2]}));  // lost to the synchronisation
  e.Message(1, 321, 4322, 6, 0, Corrections({kSats[0], kSats[1], kSats[2]}));
  e.Message(9, 321, 4323, 7, 3, Corrections({kSats[3]}));
  // A NUL inside the text shows as '#', in the last word it ends the text.
  e.Message(
      16, 321, 4324, 0, 0,
      Pack({{'D', 8}, {'G', 8}, {0, 8}, {'P', 8}, {'S', 8}, {' ', 8}, {'o', 8}, {'k', 8}, {0, 8}}));
  const std::string text = Feed(e.bits);
  EXPECT_TRUE(Decoder().Synced());
  EXPECT_NE(text.find("\r@Msg1: RefID=321 L=5 Z=43:13.2 S=6 H=0 Corrections:"
                      "\r  SatID=05 UDRE:<1m PRC=+24.68m RRC=-0.024m/s IOD=77 "
                      "\r  SatID=17 UDRE:<8m PRC=-102.72m RRC=+0.160m/s IOD=3 "
                      "\r  SatID=29 UDRE:<4m PRC= -0.04m RRC=+0.254m/s IOD=200 "),
            std::string::npos)
      << text;
  // Health 3 scales the UDRE limits by 0.3.
  EXPECT_NE(text.find("\r@Msg9: RefID=321 L=2 Z=43:13.8 S=7 H=3 Corrections:"
                      "\r  SatID=31 UDRE:>2.4m PRC=+655.34m RRC=-0.256m/s IOD=1 "),
            std::string::npos)
      << text;
  const std::string special = "\r@Msg16: RefID=321 L=3 Z=43:14.4 S=0 H=0 \r  DG#PS ok";
  EXPECT_EQ(text.rfind(special), text.size() - special.size()) << text;  // the end of the text
  EXPECT_NEAR(Decoder().GetPrc(5), 24.68, 1e-4);
  EXPECT_NEAR(Decoder().GetRrc(17), 0.160, 1e-6);
  EXPECT_NEAR(Decoder().GetPrc(31), 655.34, 1e-3);
  EXPECT_EQ(Decoder().GetPrc(6), RTCM_NO_CORRECTION);
  EXPECT_EQ(Decoder().GetPrc(33), RTCM_NO_CORRECTION);
  EXPECT_EQ(Decoder().GetPrc(-1), RTCM_NO_CORRECTION);
  const T_DigimodeSharedBlock& sh = Digimode_Channel(0)->shared;
  EXPECT_GT(sh.info_count, 0);
  EXPECT_EQ(std::string(sh.info_line).rfind("Sync-Histogram: ", 0), 0u) << sh.info_line;
  EXPECT_EQ(std::string(sh.info_line).find("NoSync"), std::string::npos) << sh.info_line;
}

// The histogram has one character per bit position and shows the score at the boundary; the
// first time synchronisation is gained the best score is 2.
TEST_F(Rtcm, HistogramAtSynchronisation) {
  Configure(0);
  Encoder e;
  e.Noise(10, 5);
  e.Message(2, 1, 0, 0, 0, {0x123456});
  const T_DigimodeSharedBlock& sh = Digimode_Channel(0)->shared;
  std::vector<int> bits = e.bits;
  int count = sh.info_count;
  std::string atSync;
  for (size_t i = 0; i < bits.size() && atSync.empty(); ++i) {
    Feed({bits[i]});
    if (sh.info_count != count && Decoder().Synced()) atSync = sh.info_line;
    count = sh.info_count;
  }
  ASSERT_EQ(atSync.size(), std::string("Sync-Histogram: ").size() + 30) << atSync;
  EXPECT_EQ(atSync.substr(16 + 10, 1), "2")
      << atSync;  // a word ends at every 30th bit after the noise
}

// One lost bit: the words no longer pass, synchronisation is lost, and found again at the new
// boundary, after which messages decode again.
TEST_F(Rtcm, BitSlip) {
  Configure(0);
  Encoder e;
  e.Noise(30, 7);
  for (int k = 0; k < 3; ++k) e.Message(1, 100, 1000 + k, k, 0, Corrections({kSats[0]}));
  std::vector<int> bits = e.bits;
  Feed(bits);
  ASSERT_TRUE(Decoder().Synced());
  Encoder f = e;
  f.bits.clear();
  for (int k = 0; k < 6; ++k) f.Message(1, 200, 2000 + k, k, 0, Corrections({kSats[1]}));
  f.bits.erase(f.bits.begin() + 5);  // a slip in the next message's first word
  const std::string text = Feed(f.bits);
  // The message with the slip and the one the boundary moves in are lost; the rest decode at the
  // new boundary, one bit earlier.
  EXPECT_EQ(text.find("RefID=200 L=2 Z=20:00.0 S=0"), std::string::npos) << text;
  EXPECT_NE(text.find("Msg1: RefID=200 L=2 Z=20:02.4 S=4 H=0 Corrections:\r  SatID=17"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Msg1: RefID=200 L=2 Z=20:03.0 S=5 H=0 Corrections:\r  SatID=17"),
            std::string::npos)
      << text;
  EXPECT_TRUE(Decoder().Synced());
}

// Losing synchronisation: a stream of noise lowers the boundary's score until it drops below 2.
TEST_F(Rtcm, SynchronisationLostInNoise) {
  Configure(0);
  Encoder e;
  e.Message(1, 100, 1000, 0, 0, Corrections({kSats[0]}));
  e.Message(1, 100, 1001, 1, 0, Corrections({kSats[0]}));
  Feed(e.bits);
  ASSERT_TRUE(Decoder().Synced());
  Encoder n;
  n.Noise(30 * 12, 9);
  Feed(n.bits);
  EXPECT_FALSE(Decoder().Synced());
  EXPECT_NE(std::string(Digimode_Channel(0)->shared.info_line).find(" NoSync "), std::string::npos);
}

// A parity error in a satellite's words: that satellite prints the error instead and keeps no
// correction; the others of the message are stored. A header error is marked after the header.
TEST_F(Rtcm, ParityErrors) {
  Configure(0);
  Encoder e;
  e.Message(1, 10, 0, 0, 0, Corrections({kSats[0]}));
  e.Message(1, 10, 0, 1, 0, Corrections({kSats[0]}));
  Feed(e.bits);
  const size_t start = e.bits.size();
  const Satellite unused{0, 0, 23, 500, 1, 9};  // a satellite no other test stores
  e.Message(1, 10, 100, 2, 0, Corrections({unused, kSats[2], kSats[3]}));
  e.Message(3, 10, 200, 3, 0, Pack({{0, 32}, {0, 32}, {0, 32}}));
  std::vector<int> tail(e.bits.begin() + static_cast<long>(start), e.bits.end());
  tail[2 * 30 + 20] ^= 1;  // first data word: the first satellite
  tail[7 * 30 + 27] ^= 1;  // the parity of the next message's header word
  const std::string text = Feed(tail);
  EXPECT_NE(text.find("Corrections: (ParityError) \r  SatID=29"), std::string::npos) << text;
  EXPECT_NE(text.find("Msg3: RefID=10 L=4 Z=02:00.0 S=3 H=0  (ParityError) "), std::string::npos)
      << text;
  EXPECT_EQ(Decoder().GetPrc(23), RTCM_NO_CORRECTION);
  EXPECT_NEAR(Decoder().GetPrc(29), -0.04, 1e-6);
  EXPECT_EQ(Decoder().Correction(29).zcount, 100);
}

// Rejected types: no text, the count grows, the corrections are still kept.
TEST_F(Rtcm, RejectedMessages) {
  Configure(0, "3, 9,1");
  Encoder e;
  e.Message(1, 10, 0, 0, 0, Corrections({kSats[0]}));
  e.Message(1, 10, 0, 1, 0, Corrections({kSats[0]}));
  e.Message(9, 10, 50, 2, 0, Corrections({kSats[1]}));
  e.Message(5, 10, 60, 3, 0, {0xABCDEF});
  const std::string text = Feed(e.bits);
  EXPECT_EQ(text.find("Msg1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Msg9"), std::string::npos) << text;
  EXPECT_NE(text.find("\r@Msg5: RefID=10 L=1 Z=00:36.0 S=3 H=0 Data= ABCDEF"), std::string::npos)
      << text;
  EXPECT_EQ(Decoder().SuppressedCount(), 2);
  EXPECT_NEAR(Decoder().GetPrc(17), -102.72, 1e-3);
  Encoder n;
  n.Noise(200, 2);
  Feed(n.bits);  // the histogram is printed again within 120 bits
  EXPECT_NE(std::string(Digimode_Channel(0)->shared.info_line).find(" Suppr:2"), std::string::npos)
      << Digimode_Channel(0)->shared.info_line;
}

// A correction lives 60 seconds of bits (at the mode's symbol rate).
TEST_F(Rtcm, CorrectionsExpire) {
  Configure(0);
  Encoder e;
  e.Message(1, 10, 0, 0, 0, Corrections({kSats[0]}));
  e.Message(1, 10, 0, 1, 0, Corrections({kSats[0]}));
  Feed(e.bits);
  ASSERT_NEAR(Decoder().GetPrc(5), 24.68, 1e-4);
  std::vector<int> second(100, 0);
  for (int s = 0; s < 59; ++s) Feed(second);
  EXPECT_NEAR(Decoder().GetPrc(5), 24.68, 1e-4);
  Feed(second);
  EXPECT_EQ(Decoder().GetPrc(5), RTCM_NO_CORRECTION);
  EXPECT_EQ(Decoder().GetRrc(5), RTCM_NO_CORRECTION);
}

// The display modes: raw numbers (4), words (1), hex only (3), bits and discarded words while not
// synchronised (5).
TEST_F(Rtcm, DisplayModes) {
  Encoder e;
  e.Message(1, 10, 0, 0, 0, Corrections({kSats[0]}));
  e.Message(1, 10, 0, 1, 0, Corrections({kSats[0]}));
  Configure(4);
  EXPECT_NE(Feed(e.bits).find("\r  SatID=05 SF=0 UDRE=0 PRC=+1234 RRC=-12 IOD=77"),
            std::string::npos);
  Configure(3);
  EXPECT_NE(Feed(e.bits).find("Msg1: RefID=10 L=2 Z=00:00.0 S=1 H=0 Data= 0504D2 F44DAA"),
            std::string::npos);
  Configure(1);
  const std::string words = Feed(e.bits);
  EXPECT_NE(words.find(" *\r"), std::string::npos) << words;
  Configure(5);
  Encoder noise;
  noise.Noise(40, 11);
  const std::string bits = Feed(noise.bits);
  EXPECT_EQ(bits.size(), 40u);
  EXPECT_EQ(bits.find_first_not_of("01"), std::string::npos);
  Encoder d;
  d.Message(1, 10, 0, 0, 0, Corrections({kSats[0]}));
  d.Word(0x123456);  // no preamble: discarded once the next words arrive
  d.Word(0x654321);
  d.Message(1, 10, 0, 1, 0, Corrections({kSats[0]}));
  d.Message(1, 10, 0, 2, 0, Corrections({kSats[0]}));
  EXPECT_NE(Feed(d.bits).find("Discarded word: "), std::string::npos);
}

// The reference station's ECEF position as latitude, longitude and height on WGS84.
TEST_F(Rtcm, ReferenceStationPosition) {
  Configure(0);
  const double a = 6378137.0, e2 = 6.69437999014e-3;
  const double lat = 52.5 * std::numbers::pi / 180.0, lon = -13.4 * std::numbers::pi / 180.0,
               h = 100.0;
  const double n = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
  const auto cm = [](double metres) {
    return static_cast<uint32_t>(static_cast<int32_t>(std::lround(metres * 100.0)));
  };
  const uint32_t x = cm((n + h) * std::cos(lat) * std::cos(lon));
  const uint32_t y = cm((n + h) * std::cos(lat) * std::sin(lon));
  const uint32_t z = cm((n * (1.0 - e2) + h) * std::sin(lat));
  Encoder e;
  e.Message(3, 7, 0, 0, 0, Pack({{x, 32}, {y, 32}, {z, 32}}));
  e.Message(3, 7, 0, 1, 0, Pack({{x, 32}, {y, 32}, {z, 32}}));
  const std::string text = Feed(e.bits);
  EXPECT_NE(text.find("Msg3: RefID=7 L=4 Z=00:00.0 S=1 H=0 N52\xB0"
                      "30'00.0\" W013\xB0"
                      "24'00.0\" h=100.0m"),
            std::string::npos)
      << text;
}

// The beacon almanac: position, frequency, identity and the transmission of each beacon.
TEST_F(Rtcm, BeaconAlmanac) {
  Configure(0);
  // 47.5 N, 8.25 E (in units of 90 and 180 / 32768 degree: 47 29' 57.8", 8 15' 02.6"), 300 km,
  // 294.5 kHz, health 0, broadcast 725, 100 bit/s, MSK, sync, no FEC.
  const auto beacon = Pack({{static_cast<uint32_t>(std::lround(47.5 * 32768 / 90)), 16},
                            {static_cast<uint32_t>(std::lround(8.25 * 32768 / 180)), 16},
                            {300, 10},
                            {1045, 12},
                            {0, 2},
                            {725, 10},
                            {2, 3},
                            {0, 1},
                            {1, 1},
                            {0, 1}});
  Encoder e;
  e.Message(7, 7, 0, 0, 0, beacon);
  e.Message(7, 7, 0, 1, 0, beacon);
  const std::string text = Feed(e.bits);
  EXPECT_NE(text.find("Beacon Almanac:\r  BcastID=725 Freq=294.5kHz Pos=N47\xB0"
                      "29'57\" E008\xB0"
                      "15'02\" 100 bit/sec MSK sync "),
            std::string::npos)
      << text;
}

// DGPS end to end: RTCM words sent by the MSK modulator as raw bits, with Gaussian noise (about
// 6 dB in the symbol rate's bandwidth), decoded by the MSK demodulator of a channel set to the RTCM
// code set.
TEST_F(Rtcm, ThroughTheMskModem) {
  MskModem_RegisterWithEngine();
  for (int channel : {0, 1}) {
    T_DigimodeConfig& c = DigimodeConfig[channel];
    c.Modulation = 11;
    c.symbol_rate = 100.0;
    c.fc_rx = c.fc_tx = 1200.0;
    c.BitEncoding = 1;
    c.AutoSwitch2Rx = 1;
  }
  DigimodeConfig[0].CodesetNr = 0;  // the modulator sends each character's low bit
  DigimodeConfig[1].CodesetNr = 11;
  Restart(0);
  Restart(1);
  Encoder e;
  for (int k = 0; k < 4; ++k)
    e.Message(1, 321, 4000 + k, k, 0, Corrections({kSats[0], kSats[1], kSats[2]}));
  for (int b : e.bits) Digimode_PutTxChar(0, b ? '1' : '0');
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  std::vector<float> audio = TransmitUntilFinished(0, 11025.0, 0.1, 60.0);
  std::mt19937 gen(99);
  std::normal_distribution<float> noise(0.0f, 0.3f);
  for (float& s : audio) s += noise(gen);
  Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
  const std::string text = ReceiveAll(1, audio, 11025.0);
  EXPECT_NE(text.find("Msg1: RefID=321 L=5 Z=40:01.8 S=3 H=0 Corrections:\r  SatID=05"),
            std::string::npos)
      << text;
  EXPECT_NEAR(Rtcm_Decoder(1)->GetPrc(29), -0.04, 1e-6);
}

// The status line: at most 253 characters, counted; a shared block too small for it (a plug-in's
// older layout) is left alone.
TEST(SharedPrintf, StatusLine) {
  static T_DigimodeSharedBlock shared;
  std::memset(&shared, 0, sizeof(shared));
  shared.size = DIGM_SHARED_BLOCK_SIZE;
  Digimode_SharedPrintf(&shared, "Sync %d", 5);
  EXPECT_STREQ(shared.info_line, "Sync 5");
  EXPECT_EQ(shared.info_count, 1);
  Digimode_SharedPrintf(&shared, "%s", std::string(400, 'x').c_str());
  EXPECT_EQ(std::strlen(shared.info_line), 253u);
  EXPECT_EQ(shared.info_count, 2);
  shared.size = DIGM_SHARED_BLOCK_SIZE - 4;
  Digimode_SharedPrintf(&shared, "not shown");
  EXPECT_EQ(shared.info_count, 2);
}

}  // namespace
