// CPerseusCtrl with the fake library: open and its order, the settings' edges, the bitstream
// search, the missing library and the missing function, the failed-open latch, the ring.
#include "analyser/receivers/sdr/perseus_ctrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include "analyser/receivers/sdr/perseus_test_support.h"
#include "analyser/receivers/sdr/sdr_test_support.h"

namespace {

// The lines of the call log that begin with the text.
std::vector<std::string> Lines(const std::string& calls, const std::string& start = "") {
  // An empty start text matches every line. A last line without a line feed is still taken, as
  // substr cuts the count at the end of the text.
  std::vector<std::string> out;
  size_t at = 0;
  while (at < calls.size()) {
    const size_t end = calls.find('\n', at);
    const std::string line = calls.substr(at, end - at);
    if (line.compare(0, start.size(), start) == 0) out.push_back(line);
    at = end == std::string::npos ? calls.size() : end + 1;
  }
  return out;
}

// Compares the whole call log, so an extra, missing or reordered library call fails the test. The
// preselector appears once because the VFO call finds band 6 already set, and the first Sio
// carries a zero NCO word because the preamplifier is sent before the frequency.
TEST(PerseusCtrl, OpenLoadsFirmwareAndBitstreamThenAppliesTheSettings) {
  LogWatch log;
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(perseus.Open()) << perseus.GetLastErrorString();
  EXPECT_TRUE(perseus.IsOpen());
  // NCO word of 10.7 MHz at 80 MHz; the preselector follows the VFO (band 6); preamp bits 2 and 1.
  const std::vector<std::string> expected = {"GetDLLVersion",
                                             "Open",
                                             "EepromRead 8 12",
                                             "FirmwareDownload",
                                             "FpgaConfig perseus125k24v21.sbs 640 21",
                                             "SetAttenuator 0",
                                             "SetPreselector 6",
                                             "Sio 06 0",
                                             "Sio 06 574451875"};
  EXPECT_EQ(Lines(fake.Calls()), expected) << fake.Calls();
  // The serial number 12345 is 0x3039, read low byte first; the six bytes after it are printed
  // from the highest address down, AB to A6.
  EXPECT_TRUE(log.WaitFor("Perseus serial number    : 12345-ABAA-A9A8-A7A6", 2000)) << log.All();
  EXPECT_TRUE(log.WaitFor("  Perseus DLL version      : 3.14 .", 2000));
  EXPECT_TRUE(log.WaitFor("Successfully downloaded Perseus FPGA, bitstream nr. 0 .", 2000));
  EXPECT_TRUE(log.WaitFor("  Hardware version/revision: 2.1", 2000));
  EXPECT_EQ(perseus.GetSerialNumberText(), "??????");
}

TEST(PerseusCtrl, VfoPreselectorAndAttenuatorEdges) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(perseus.Open());
  // The log starts afresh here, so the SetAttenuator 0 sent by Open is not among the steps
  // compared below.
  fake.Script("reset");
  EXPECT_FALSE(perseus.SetVfoFrequency(40000000));
  EXPECT_TRUE(perseus.SetVfoFrequency(39999999));
  EXPECT_EQ(perseus.GetPreselectorBand(), 10);
  EXPECT_TRUE(perseus.SetVfoFrequency(10000000));
  // 10 MHz is an eighth of 80 MHz, and 2^32 / 8 = 536870912.
  EXPECT_EQ(Lines(fake.Calls(), "Sio").back(), "Sio 06 536870912");
  perseus.SetVfoFrequency(7100000);
  // 7.1 MHz lies between the limits 6.0 and 8.4 MHz, which is band 5.
  EXPECT_EQ(perseus.GetPreselectorBand(), 5);
  perseus.SetVfoFrequency(32000000);
  EXPECT_EQ(perseus.GetPreselectorBand(), 10);
  perseus.SetPreselector(3);  // a fixed band stays whatever the VFO
  perseus.SetVfoFrequency(7100000);
  EXPECT_EQ(perseus.GetPreselectorBand(), 3);
  // The values sit inside and on the limits: -15 is within step 1, while -20 and -30 already
  // belong to the stronger step.
  perseus.SetAttenuator(-15);
  perseus.SetAttenuator(-30);
  perseus.SetAttenuator(-20);
  perseus.SetAttenuator(0);
  const std::vector<std::string> steps = {"SetAttenuator 1", "SetAttenuator 3", "SetAttenuator 2",
                                          "SetAttenuator 0"};
  EXPECT_EQ(Lines(fake.Calls(), "SetAttenuator"), steps);
  EXPECT_EQ(Perseus_PreselectorBandForFrequency(1699999), 0);
  EXPECT_EQ(Perseus_PreselectorBandForFrequency(31999999.9), 9);
}

TEST(PerseusCtrl, BitstreamSearchRatesAndRingSizes) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21", "perseus1m24v20"});
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(perseus.Open());
  fake.Script("reset");
  ASSERT_TRUE(perseus.SetSampleRateIndex(3));  // v21 is missing, v20 is there
  const std::vector<std::string> tried = {"FpgaConfig perseus1m24v21.sbs 80 21",
                                          "FpgaConfig perseus1m24v20.sbs 80 20"};
  EXPECT_EQ(Lines(fake.Calls(), "FpgaConfig"), tried);
  // 130560 bytes are 21760 pairs of 6 bytes, about 22 ms at 1 MS/s.
  EXPECT_EQ(perseus.TransferSize(), 128 * 1020);
  EXPECT_FALSE(perseus.SetSampleRateIndex(5));  // no 48k file
  EXPECT_EQ(perseus.GetLastErrorString(), "FPGA configuration file not found");
  // Index, rate and ring have moved to the new setting although the bitstream was not found: 80
  // MHz / 1664 = 48076.9. The ring of 261120 bytes holds 16 transfers of 16320.
  EXPECT_NEAR(perseus.GetSampleRate(-1), 48076.9, 0.05);
  EXPECT_EQ(perseus.TransferSize(), 16320);
  EXPECT_EQ(perseus.RingSize(), 261120);
  fake.Script("fpga=2");
  // With the file in place, the error text can only come from the scripted USB error, not from a
  // missing file.
  fake.AddBitstream("perseus96k24v31");
  EXPECT_FALSE(perseus.SetSampleRateIndex(6));
  EXPECT_EQ(perseus.GetLastErrorString(), "USB I/O Error: unable to configure the Perseus FPGA");
}

TEST(PerseusCtrl, AFailedOpenStaysFailedAndAMissingLibraryIsNamed) {
  LogWatch log;
  {
    FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
    fake.Script("open=0");
    CPerseusCtrl perseus;
    perseus.SetFpgaFolder(fake.Path().c_str());
    EXPECT_FALSE(perseus.Open());
    EXPECT_EQ(perseus.GetLastErrorString(), "Perseus receiver not detected");
    EXPECT_TRUE(log.WaitFor("Failed to init Perseus, unloading the DLL", 2000));
    // The receiver would now be found, so a second failure can only come from the latch, and the
    // unchanged log length shows that no library function was called.
    fake.Script("open=1");
    const size_t before = fake.Calls().size();
    EXPECT_FALSE(perseus.Open());  // at once: the library is not even loaded again
    EXPECT_EQ(fake.Calls().size(), before);
    EXPECT_FALSE(perseus.IsOpen());
  }
  platform::files::TempFolder empty;
  // A new object is needed, as the latch belongs to the object and not to the module.
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(empty.path().c_str());
  EXPECT_FALSE(perseus.Open());
  EXPECT_EQ(perseus.GetLastErrorString(), "Couldn't load Perseus-DLL");
  // The text stops before the loader's own reason, which depends on the system.
  EXPECT_TRUE(
      log.WaitFor("Couldn't load Perseus-DLL \"" + empty.file("perseususb.so") + "\": ", 2000))
      << log.All();
}

// With no stop function in the library, the control has to end the input by way of the callback.
// It reports the failed stop in the error text, yet the input must count as stopped afterwards.
TEST(PerseusCtrl, ALibraryWithoutStopAsyncInputIsStoppedThroughTheCallback) {
  FakePerseusFolder fake(FAKE_PERSEUS_NO_STOP, {"perseus125k24v21"});
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(perseus.Open());
  ASSERT_TRUE(perseus.StartInput());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  perseus.StopAsyncInput();
  EXPECT_FALSE(perseus.IsInputRunning());
  EXPECT_EQ(perseus.GetLastErrorString(), "PerseusStopAsyncInput() failed !!!");
  // The first byte is 06 and not 07: bit 0 is off, while the preamplifier bits and the NCO word
  // are kept.
  EXPECT_EQ(Lines(fake.Calls(), "Sio").back(), "Sio 06 574451875");  // input bit cleared again
}

TEST(PerseusCtrl, PairsAreDecodedAt2ToTheMinus15) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
  fake.Script("interval_us=5000000");  // one transfer now, the next much later
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(perseus.Open());
  ASSERT_TRUE(perseus.StartInput());
  std::vector<float> i(4096), q(4096);
  // Takes the one real transfer out of the ring, so that the pair made below is the next to be
  // read. Flag 1 asks for all 2720 pairs (16320 / 6) or none; the wait ends after about a second.
  for (int t = 0; t < 200 && perseus.ReadSamples(i.data(), q.data(), 2720, 1) == 0; ++t)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::vector<uint8_t> transfer(static_cast<size_t>(perseus.TransferSize()));
  // Samples are 24-bit, low byte first: 0x800000 is -8388608 and gives -256, 0x7FFFFF is 8388607
  // and gives just under +256. These are the two ends of the range.
  const uint8_t pair[6] = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F};
  std::copy(pair, pair + 6, transfer.begin());
  CPerseusCtrl::InputCallback(transfer.data(), static_cast<int>(transfer.size()), &perseus);
  ASSERT_EQ(perseus.ReadSamples(i.data(), q.data(), 1, 0), 1);
  EXPECT_EQ(i[0], -256.0f);
  EXPECT_FLOAT_EQ(q[0], 8388607.0f / 32768.0f);
  // The return value 1 keeps the library sending even though the buffer is dropped. The next read
  // proves that nothing of it was stored: 2720 pairs less the one already read leave 2719.
  EXPECT_EQ(CPerseusCtrl::InputCallback(transfer.data(), 6, &perseus), 1);  // wrong size: ignored
  EXPECT_EQ(perseus.ReadSamples(i.data(), q.data(), 4096, 0), 2719);
  perseus.StopAsyncInput();
}

// A reader that falls behind loses whole transfers, each counted, and never a part of a pair.
TEST(PerseusCtrl, ASlowReaderLosesWholeCountedTransfers) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
  // About 800 transfers of 2720 pairs make some 2.2 million steps, well below 2^23 = 8388608.
  fake.Script("interval_us=1000");  // fast, and the 23-bit ramp does not wrap
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(perseus.Open());
  ASSERT_TRUE(perseus.StartInput());
  const int transferPairs = perseus.TransferSize() / 6;
  std::vector<float> i(4096), q(4096);
  long next = -1, pairs = 0, torn = 0, partialGaps = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  while (std::chrono::steady_clock::now() < end) {
    // At most 4096 pairs every 20 ms are read while some 2720 arrive every millisecond, so the
    // ring is bound to overflow.
    const int n = perseus.ReadSamples(i.data(), q.data(), 4096, 0);
    for (int k = 0; k < n; ++k) {
      const long value = std::lround(i[k] * 32768.0f);
      // The fake sends Q as the negative of I, so a pair put together from two different places
      // shows up here.
      if (std::lround(q[k] * 32768.0f) != -value) ++torn;
      // The ramp rises by one per pair, so a jump must be a multiple of the pairs in a transfer:
      // 5440 means two lost transfers, 100 would mean a cut one.
      if (next >= 0 && value != next && (value - next) % transferPairs != 0) ++partialGaps;
      next = value + 1;
      ++pairs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  perseus.StopAsyncInput();
  // Without a minimum of pairs the zero counts below would also hold for a reader that got
  // nothing.
  EXPECT_GT(pairs, 10000);
  EXPECT_GT(perseus.GetOverflowCount(), 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(partialGaps, 0);
}

TEST(PerseusCtrl, TheTestToneTakesThePlaceOfTheSamples) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(perseus.Open());
  ASSERT_TRUE(perseus.StartInput());
  perseus.SetTestToneFrequency(1000);
  std::vector<float> i(1000), q(1000);
  // The tone replaces samples that are consumed, so it too has to wait until transfers have filled
  // the ring.
  for (int t = 0; t < 200 && perseus.ReadSamples(i.data(), q.data(), 1000, 1) == 0; ++t)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double step = 2 * M_PI * 1000 / 125000;  // +1 kHz at 125 kS/s
  for (int k = 1; k < 1000; ++k) {
    // Half of the full scale of 256 is 128. Had no samples come, the buffers would still be zero
    // and this would fail.
    EXPECT_NEAR(std::hypot(i[k], q[k]), 128.0, 1e-3);
    // The angle of the quotient is the signed turn from one pair to the next, about 0.0503 rad.
    // Its positive sign shows that the tone lies above the VFO, and its constancy that the phase
    // does not jump.
    const double turn =
        std::arg(std::complex<double>(i[k], q[k]) / std::complex<double>(i[k - 1], q[k - 1]));
    EXPECT_NEAR(turn, step, 1e-4) << k;
  }
  perseus.StopAsyncInput();
}

}  // namespace
