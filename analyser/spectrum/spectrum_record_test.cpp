/*
 * Builds T_SPECTRUM records with NewSpectrum, fills them through the typed value accessors and
 * checks their bytes, sizes, copies, readings and failure behaviour; a last test covers
 * T_FloatArray. The file layout is checked twice, against golden files byte for byte and through a
 * Python reader that decodes a written record. Faults are made by overwriting a magic word, the
 * header size or the counts of a sound record. The live count and the message count are shared by
 * the whole process, so a test has to delete the records it makes, and the test of the message
 * limit first resets its counter.
 */
#include "analyser/spectrum/spectrum_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/spectrum/float_array.h"
#include "analyser/testing/test_tools.h"
#include "analyser/spectrum/spectrum_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

// A record's bytes written to a file of its own, for the python reader.
std::string WriteRecordFile(const platform::files::TempFolder& folder, const T_SPECTRUM* record) {
  // The name is fixed, so a second call with the same folder overwrites the first record: decode
  // one before writing the next.
  const std::string path = folder.file("record.bin");
  FILE* file = std::fopen(path.c_str(), "wb");
  // iTotalSize includes header and tail, so this one write gives the reader the closing magic word
  // it reports as tail_ok.
  std::fwrite(record, 1, record->iTotalSize, file);
  std::fclose(file);
  return path;
}

// The caller owns the record. Its contents are tied to record_float_array.bin: a value changed
// here needs a new golden file and new expectations in the test below.
T_SPECTRUM* MakeGoldenFloatRecord() {
  T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 4);
  // The first three values are exact in binary, 1e-3f is not: the reader widens it to a double and
  // prints 0.0010000000474974513.
  const float values[] = {-10.5f, -20.25f, 3.0f, 1e-3f};
  std::memcpy(SpectrumFloats(s), values, sizeof(values));
  s->dblUnixTime = 1700000000.25;
  s->dblGpsLat = 52.5;
  s->dblGpsLon = 13.25;
  s->dblGpsMASL = 34.5;
  s->dblGpsKmh = 1.5;
  s->llRunningIndex = 7;
  s->dblBinWidth_Hz = 11.71875;
  s->dblOffset_Hz = -12000.0;
  s->dblVfoFreq_Hz = 10e6;
  s->iFftLength = 8;
  s->iScaleUnit = 8;
  s->dblScaleFactor = 1.0;
  s->dblScaleOffset = -3.5;
  s->iAvrgCount = 2;
  s->iWindowFunc = 2;
  s->iChannel = 1;
  const float range[] = {-0.5f, 0.5f, -0.25f, 0.25f};
  std::memcpy(s->fltInputRange, range, sizeof(range));
  return s;
}

TEST(SpectrumRecord, FloatArrayRecordMatchesItsGoldenBytesAndThePythonReader) {
  T_SPECTRUM* s = MakeGoldenFloatRecord();
  // Equality of the whole block also covers the reserved bytes and the tail, so NewSpectrum must
  // leave no byte of them undefined.
  EXPECT_EQ(RecordBytes(s), ReadWholeFile(TestDataFile("record_float_array.bin")));

  platform::files::TempFolder folder;
  const std::string decoded = DecodeWithPython("record", WriteRecordFile(folder, s));
  // 168 header + 4 floats of 4 bytes + 8 tail = 192.
  EXPECT_EQ(DecodedValue(decoded, "iTotalSize"), "192");
  EXPECT_EQ(DecodedValue(decoded, "tail_ok"), "1");
  EXPECT_EQ(DecodedValue(decoded, "dblUnixTime"), "1700000000.25");
  EXPECT_EQ(DecodedValue(decoded, "dblGpsLon"), "13.25");
  EXPECT_EQ(DecodedValue(decoded, "llRunningIndex"), "7");
  EXPECT_EQ(DecodedValue(decoded, "dblOffset_Hz"), "-12000.0");
  EXPECT_EQ(DecodedValue(decoded, "dblVfoFreq_Hz"), "10000000.0");
  EXPECT_EQ(DecodedValue(decoded, "iScaleUnit"), "8");
  EXPECT_EQ(DecodedValue(decoded, "iChannel"), "1");
  // Index 3 is the maximum of channel 2; the order is min, max of channel 1, then min, max of
  // channel 2.
  EXPECT_EQ(DecodedValue(decoded, "fltInputRange3"), "0.25");
  EXPECT_EQ(DecodedValue(decoded, "values"), "-10.5,-20.25,3.0,0.0010000000474974513");
  DeleteSpectrum(&s);
}

TEST(SpectrumRecord, RdfAndTextLabelRecordsMatchTheirGoldenBytes) {
  T_SPECTRUM* rdf = NewSpectrum(SPEC_DT_RDF_SPECTRUM, 0, 3);
  rdf->dblUnixTime = 1.5;
  rdf->iScaleUnit = 9;
  SpectrumRdfBins(rdf)[0] = {-40.0f, 0, 900};
  SpectrumRdfBins(rdf)[1] = {-35.5f, 1800, 450};
  SpectrumRdfBins(rdf)[2].i16Azimuth = 3599;  // the amplitude keeps its preset
  EXPECT_EQ(RecordBytes(rdf), ReadWholeFile(TestDataFile("record_rdf.bin")));

  T_SPECTRUM* text = NewSpectrum(SPEC_DT_TEXT_MESSAGE, 0, 0);
  text->dblUnixTime = 1700000000.0;
  T_SpecTextLabel* label = SpectrumTextLabel(text);
  label->dblFrequency = 1234.5;
  label->iDisplayPart = 8;
  std::strcpy(label->szFontName, "Liberation Sans");
  label->iFontSize = 10;
  label->iFontColor = 0xFF00FF;
  label->iFontStyle = 1;
  // SpecTextLabel_Init stamped the label with the current time; without this fixed value the bytes
  // would differ from the golden file on each run.
  label->dblUnixTime = 1700000000.0;
  // \xb5 is the micro sign as a single Latin-1 byte; the escape ends there because V is no hex
  // digit. The reader hands it back as UTF-8, the two bytes c2 b5 expected below.
  std::strcpy(label->szText, "Meteor echo 12:34 \xb5V");
  EXPECT_EQ(RecordBytes(text), ReadWholeFile(TestDataFile("record_text_label.bin")));

  platform::files::TempFolder folder;
  std::string decoded = DecodeWithPython("record", WriteRecordFile(folder, rdf));
  // One entry per bin: amplitude/azimuth/second angle. The last one shows the preset amplitude
  // beside the azimuth that was set.
  EXPECT_EQ(DecodedValue(decoded, "values"), "-40.0/0/900,-35.5/1800/450,-99999.0/3599/0");
  decoded = DecodeWithPython("record", WriteRecordFile(folder, text));
  // 176 bytes of frame + 1176 of label = 1352.
  EXPECT_EQ(DecodedValue(decoded, "iTotalSize"), "1352");
  EXPECT_EQ(DecodedValue(decoded, "label_buffer"), "1024");
  EXPECT_EQ(DecodedValue(decoded, "label_angle"), "-1");
  EXPECT_EQ(DecodedValue(decoded, "label_colour"), std::to_string(0xFF00FF));
  EXPECT_EQ(DecodedValue(decoded, "label_font"), "Liberation Sans");
  EXPECT_EQ(DecodedValue(decoded, "label_text"), "Meteor echo 12:34 \xc2\xb5V");
  DeleteSpectrum(&rdf);
  DeleteSpectrum(&text);
}

TEST(SpectrumRecord, NewSpectrumSizesClampsAndPresets) {
  struct Case {
    int type, components, bins;
    // What the record must hold after clamping. The size can exceed what storedBins suggests: 0
    // bins still take 176 + 4 = 180 bytes, while iNrOfBins stays 0.
    int size, storedComponents, storedBins;
  } cases[] = {
      {1, 0, 0, 180, 1, 0},                 // room for one bin
      {3, 1, 10, 176 + 120, 3, 10},         // three components at least
      {1, 9, 10, 176 + 8 * 10 * 4, 8, 10},  // eight at most
      {2, 0, 5, 176 + 2 * 5 * 4, 2, 5},
      {4, 0, 5, 176 + 5 * 8, 1, 5},
      {5, 2, 5, 176 + 2 * 5 * 12, 2, 5},
      {6, 0, 77, 1352, 1, 77},
      {1, 0, -3, 180, 1, 0},
      {1, 0, 0x500000, 176 + 0x400000 * 4, 1, 0x400000},
      {9, 0, 3, 176 + 12, 1, 3},  // an unknown type is sized as floats
  };
  for (const Case& c : cases) {
    T_SPECTRUM* s = NewSpectrum(c.type, c.components, c.bins);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->iTotalSize, c.size) << c.type << " " << c.components << " " << c.bins;
    // Fed with the clamped counts, the size function has to apply the one-bin minimum itself, and
    // for a text label has to ignore the 77 bins.
    EXPECT_EQ(SpectrumCalcSize(c.type, c.storedComponents, c.storedBins), c.size);
    EXPECT_EQ(s->iCompsPerBin, c.storedComponents);
    EXPECT_EQ(s->iNrOfBins, c.storedBins);
    EXPECT_EQ(SpectrumIsValid(s), 1);
    EXPECT_EQ(SpectrumGetSizeInBytes(s), c.size);
    DeleteSpectrum(&s);
    EXPECT_EQ(s, nullptr);
  }
  // Holds only if earlier tests in the same process deleted their records too.
  EXPECT_EQ(SpectrumLiveCount.load(), 0);

  T_SPECTRUM* triple = NewSpectrum(SPEC_DT_TRIPLE_ARRAY, 1, 10);
  // The one component asked for is raised to three, so 10 bins hold 30 floats.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(SpectrumFloats(triple)[i], -99999.0f);
  T_SPECTRUM* rdf = NewSpectrum(SPEC_DT_RDF_SPECTRUM, 2, 3);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(SpectrumRdfBins(rdf)[i].fltAmplitude, -99999.0f);
    EXPECT_EQ(SpectrumRdfBins(rdf)[i].i16Azimuth, 0);
  }
  T_SPECTRUM* reassigned = NewSpectrum(SPEC_DT_REASSIGNED_SPECTRUM, 1, 2);
  EXPECT_EQ(SpectrumReassignedBins(reassigned)[1].fltTimeOffset, 0.0f);
  EXPECT_EQ(SpectrumLiveCount.load(), 3);
  DeleteSpectrum(&triple);
  DeleteSpectrum(&rdf);
  DeleteSpectrum(&reassigned);
  EXPECT_EQ(SpectrumLiveCount.load(), 0);
  DeleteSpectrum(&reassigned);  // a null record does nothing, the counter stays at 0
  DeleteSpectrum(nullptr);
  EXPECT_EQ(SpectrumLiveCount.load(), 0);
}

TEST(SpectrumRecord, TextRecordCarriesALabelOfNow) {
  // The label takes its time from the clock inside NewSpectrum, so the test can only bracket it
  // between two readings.
  const double before = TIM_GetCurrentUnixDateAndTime();
  T_SPECTRUM* s = NewSpectrum(SPEC_DT_TEXT_MESSAGE, 0, 0);
  const double after = TIM_GetCurrentUnixDateAndTime();
  EXPECT_EQ(s->iTotalSize, 1352);
  const T_SpecTextLabel* label = SpectrumTextLabel(s);
  EXPECT_EQ(label->iTextBufferSize, 1024);
  EXPECT_EQ(label->iFontColor, -1);
  EXPECT_EQ(label->iAngle_deg, -1);
  EXPECT_GE(label->dblUnixTime, before);
  EXPECT_LE(label->dblUnixTime, after);
  // A label record holds one label whatever bin count was asked for, here 0.
  EXPECT_EQ(SpectrumGetMaxBins(s), 1);
  DeleteSpectrum(&s);
}

TEST(SpectrumRecord, DestroyedTailIsReportedAndAWrongHeaderIsSilent) {
  // The damage is done in a child process, whose run log comes back as text. Its checks leave with
  // different exit codes because a failed EXPECT in the child would not be counted in the parent.
  const std::string log = RunLogOfChild([] {
    T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 16);
    // Clears only the repeated magic word, the last 4 bytes of the 8-byte tail; the header stays
    // sound, which is the one case the check reports.
    std::memset(reinterpret_cast<uint8_t*>(s) + s->iTotalSize - 4, 0, 4);
    if (SpectrumIsValid(s) != 0) _exit(1);
    T_SPECTRUM* t = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 16);
    t->dwMagic = 0;
    if (SpectrumIsValid(t) != 0 || SpectrumGetMaxBins(t) != 0) _exit(2);
    DeleteSpectrum(&s);  // both are freed, both complain
    DeleteSpectrum(&t);
    if (s || t || SpectrumLiveCount.load() != 0) _exit(3);
  });
  size_t destroyed = log.find("PANIC: Someone destroyed a T_SPECTRUM structure in memory !");
  ASSERT_NE(destroyed, std::string::npos) << log;
  // No second line may follow, neither from checking the record with the wrong front magic nor
  // from deleting the two.
  EXPECT_EQ(log.find("PANIC: Someone destroyed", destroyed + 1), std::string::npos)
      << "the wrong magic at offset 4 must not be reported by the check";
  const std::string deleted =
      "PANIC: Tried to delete an inconsistent T_SPECTRUM structure in memory !";
  size_t first = log.find(deleted);
  ASSERT_NE(first, std::string::npos);
  // Searching on from just after the first hit proves a second line, one for each deleted record.
  EXPECT_NE(log.find("PANIC: Tried to delete an inconsistent", first + 1), std::string::npos);
  EXPECT_EQ(log.find("dynamic memory blocks were freed"), std::string::npos)
      << "the child ends with _exit, before the exit report";
}

TEST(SpectrumRecord, CopyReplacesADestinationOfAnotherSizeAndKeepsItsOwnWords) {
  T_SPECTRUM* source = MakeNumberedSpectrum(3, 512);
  // Different marks at offset 12 (0x55 in the source, 0x77 in the destination) show whose bytes
  // survive each kind of copy.
  source->reserved12[0] = 0x55;
  source->llRunningIndex = 99;
  T_SPECTRUM* destination = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 1024);
  destination->reserved12[0] = 0x77;
  ASSERT_EQ(CopySpectrum(source, &destination), 1);
  EXPECT_EQ(destination->iTotalSize, source->iTotalSize);
  EXPECT_EQ(destination->iNrOfBins, 512);
  EXPECT_TRUE(HoldsNumberedValues(destination, 3));
  EXPECT_EQ(destination->llRunningIndex, 99);
  EXPECT_EQ(destination->reserved12[0], 0) << "the new record's own reserved word";

  // Same layout: copied in place; the reserved word at 12 stays the destination's.
  destination->reserved12[0] = 0x77;
  T_SPECTRUM* before = destination;
  ASSERT_EQ(CopySpectrum(source, &destination), 1);
  // The unchanged pointer proves that no new block was made.
  EXPECT_EQ(destination, before);
  EXPECT_EQ(destination->reserved12[0], 0x77);
  EXPECT_EQ(CopySpectrum(destination, &destination), 1);
  EXPECT_EQ(CopySpectrum(source, nullptr), 0);

  T_SPECTRUM* label = NewSpectrum(SPEC_DT_TEXT_MESSAGE, 0, 0);
  std::strcpy(SpectrumTextLabel(label)->szText, "note");
  // For a text label the word at offset 12 travels too, unlike in the float copies above: this 9
  // must arrive for the byte comparison to hold.
  label->reserved12[1] = 9;
  ASSERT_EQ(CopySpectrum(label, &destination), 1);
  EXPECT_EQ(RecordBytes(destination), RecordBytes(label)) << "a label moves whole";
  DeleteSpectrum(&source);
  DeleteSpectrum(&destination);
  DeleteSpectrum(&label);
}

TEST(SpectrumRecord, FailingCopiesAreLoggedFiveTimesPerRun) {
  // Lines left by earlier tests would upset the count of five, and messages already written would
  // use up the limit, so both are cleared first.
  DrainMessageLog();
  SpectrumMessageCount = 0;
  T_SPECTRUM* good = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 8);
  T_SPECTRUM* bad = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 8);
  bad->iHeaderSize = 0;
  T_SPECTRUM* untouched = bad;
  EXPECT_EQ(CopySpectrum(bad, &good), 0);
  EXPECT_EQ(CopySpectrum(good, &bad), 0);
  EXPECT_EQ(bad, untouched) << "an invalid destination is left alone";
  T_SPECTRUM* none = nullptr;
  // A holder with a null record counts as an invalid destination and gets no new record. With the
  // two failures above that makes six complaints, of which the sixth is suppressed.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CopySpectrum(good, &none), 0);
  std::vector<std::string> lines = DrainMessageLog();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "CopySpectrum() : source invalid !");
  for (int i = 1; i < 5; ++i) EXPECT_EQ(lines[i], "CopySpectrum() : destination invalid !");
  // Repaired so that DeleteSpectrum finds a consistent record and writes no "PANIC:" line.
  bad->iHeaderSize = SPECTRUM_HEADER_SIZE;
  DeleteSpectrum(&good);
  DeleteSpectrum(&bad);
}

TEST(SpectrumRecord, MagnitudePowerAndLevelFollowTheTypeAndUnit) {
  // v0 to v2 are the components of one bin; several give the root of the sum of squares, so 3 and
  // 4 make 5. A dB value becomes a power by 10^(x/10): -20 gives 0.01. In the row with scale
  // factor 2 the factor shows in the power (1.0 for a stored 0.5), but not in magnitude or level.
  struct Case {
    int type, unit;
    float v0, v1, v2;
    double scaleFactor;
    double magnitude, power, level;
  } cases[] = {
      {1, 1, 0.5f, 0, 0, 1.0, 0.5, 0.25, 20 * std::log10(0.5)},
      {1, 4, 0.5f, 0, 0, 2.0, 0.5, 1.0, 10 * std::log10(0.5)},
      {1, 8, -20.0f, 0, 0, 1.0, -20.0, 0.01, -20.0},  // dB: the stored value
      {1, 0, 0.0f, 0, 0, 1.0, 0.0, 0.0, -200.0},
      {2, 0, 3.0f, 4.0f, 0, 1.0, 5.0, 25.0, 20 * std::log10(5.0)},
      {3, 0, 1.0f, 2.0f, 2.0f, 1.0, 3.0, 9.0, 20 * std::log10(3.0)},
  };
  for (const Case& c : cases) {
    T_SPECTRUM* s = NewSpectrum(c.type, 0, 2);
    s->iScaleUnit = c.unit;
    s->dblScaleFactor = c.scaleFactor;
    // Bin 1 rather than bin 0, so that a wrong step between bins would read the untouched presets.
    float* f = SpectrumFloats(s) + s->iCompsPerBin;  // bin 1
    f[0] = c.v0;
    // Bin 1 is the last bin: with one component, f[1] would land in the tail and f[2] on its magic
    // word.
    if (s->iCompsPerBin > 1) f[1] = c.v1;
    if (s->iCompsPerBin > 2) f[2] = c.v2;
    EXPECT_NEAR(SpectrumGetMagnitude(s, 1), c.magnitude, 1e-6) << c.type << "/" << c.unit;
    EXPECT_NEAR(SpectrumGetPower(s, 1), c.power, 1e-6) << c.type << "/" << c.unit;
    EXPECT_NEAR(SpectrumGetLevel_dB(s, 1), c.level, 1e-6) << c.type << "/" << c.unit;
    EXPECT_EQ(SpectrumGetMagnitude(s, 2), 0.0);
    EXPECT_EQ(SpectrumGetPower(s, -1), 0.0);
    DeleteSpectrum(&s);
  }
  T_SPECTRUM* rdf = NewSpectrum(SPEC_DT_RDF_SPECTRUM, 0, 1);
  rdf->iScaleUnit = 9;
  SpectrumRdfBins(rdf)[0] = {-30.0f, 100, 200};
  EXPECT_EQ(SpectrumGetMagnitude(rdf, 0), -30.0);
  // Only the amplitude counts, not the angles: -30 dB is 10^-3.
  EXPECT_NEAR(SpectrumGetPower(rdf, 0), 1e-3, 1e-12);
  EXPECT_EQ(SpectrumGetLevel_dB(rdf, 0), -30.0);
  T_SPECTRUM* text = NewSpectrum(SPEC_DT_TEXT_MESSAGE, 0, 1);
  EXPECT_EQ(SpectrumGetMagnitude(text, 0), 0.0);
  EXPECT_EQ(SpectrumGetMagnitude(nullptr, 0), 0.0);
  // A null record reads as magnitude 0, which the level function turns into its floor of -200.
  EXPECT_EQ(SpectrumGetLevel_dB(nullptr, 0), -200.0);
  DeleteSpectrum(&rdf);
  DeleteSpectrum(&text);
}

// The counts of a header read from a file may be any 32-bit numbers: a header whose components
// and bins ask for more bytes than 64 bits hold is not sound, whatever its total size says (the
// product overflowed to a negative size, which every total size passed).
TEST(SpectrumRecord, CountsBeyondAnyRecordMakeTheHeaderUnsound) {
  T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 16);
  // Copies the 168 header bytes only. That is enough for SpectrumHeaderIsSound, which reads no
  // values or tail, but this copy must not go to a function that does.
  T_SPECTRUM header = *s;
  header.iCompsPerBin = INT32_MAX;
  header.iNrOfBins = INT32_MAX;
  EXPECT_FALSE(SpectrumHeaderIsSound(&header));
  // The product is about 2^62 times 12 bytes, beyond a signed 64-bit number; the size stops at
  // INT32_MAX instead of wrapping.
  EXPECT_EQ(SpectrumCalcSize(SPEC_DT_REASSIGNED_SPECTRUM, INT32_MAX, INT32_MAX), INT32_MAX);
  DeleteSpectrum(&s);
}

TEST(SpectrumRecord, MaxBinsFollowTheBlockSize) {
  // Type 1 counts single floats and ignores the components: 100 bins of 2 give 800 bytes / 4 =
  // 200. Type 2 divides by 8 and gets 100. The unknown type 9 has room for 40 bytes of values but
  // reports 0 bins.
  struct Case {
    int type, components, bins, maxBins;
  } cases[] = {{1, 0, 100, 100}, {1, 2, 100, 200}, {2, 0, 100, 100}, {3, 0, 100, 100},
               {4, 0, 100, 100}, {5, 0, 100, 100}, {6, 0, 0, 1},     {9, 0, 10, 0}};
  for (const Case& c : cases) {
    T_SPECTRUM* s = NewSpectrum(c.type, c.components, c.bins);
    EXPECT_EQ(SpectrumGetMaxBins(s), c.maxBins) << c.type << " " << c.components;
    DeleteSpectrum(&s);
  }
  EXPECT_EQ(SpectrumGetMaxBins(nullptr), 0);
}

TEST(SpectrumRecord, BinRangeIsLimitedAndOrdered) {
  T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 1024);
  // With 1024 bins the last index is 1023. A range wholly above it, 1500..1200, shrinks to the
  // last bin instead of becoming empty.
  struct Case {
    int first, last, limitedFirst, limitedLast;
  } cases[] = {{-5, 100000, 0, 1023},
               {900, 100, 100, 900},
               {3, 7, 3, 7},
               {2000, -4, 0, 1023},  // reversed and outside at both ends: still inside after
               {1500, 1200, 1023, 1023}};
  for (const Case& c : cases) {
    // The function writes through both pointers, so it works on copies and the failure message can
    // still print the input.
    int first = c.first, last = c.last;
    EXPECT_EQ(SpectrumLimitBinRange(s, &first, &last), 1);
    EXPECT_EQ(first, c.limitedFirst) << c.first << ".." << c.last;
    EXPECT_EQ(last, c.limitedLast) << c.first << ".." << c.last;
  }
  s->dwMagic = 1;
  int first = 5, last = 6;
  EXPECT_EQ(SpectrumLimitBinRange(s, &first, &last), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  // The right magic goes back before the delete, which would otherwise log the record as
  // inconsistent.
  s->dwMagic = SPECTRUM_MAGIC;
  DeleteSpectrum(&s);
}

TEST(FloatArray, ZeroRecordGrowsKeepsAnEqualSizeAndFreesAtZero) {
  // All zero is the proper empty state: not valid, size 0, yet ready for FloatArray_SetSize.
  T_FloatArray array = {};
  EXPECT_FALSE(FloatArray_IsValid(&array));
  EXPECT_EQ(FloatArray_GetSize(&array), 0);
  ASSERT_EQ(FloatArray_SetSize(&array, 100), 1);
  EXPECT_TRUE(FloatArray_IsValid(&array));
  EXPECT_EQ(FloatArray_GetSize(&array), 100);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(array.data[i], 0.0f);
  array.data[5] = 3.0f;
  float* kept = array.data;
  ASSERT_EQ(FloatArray_SetSize(&array, 100), 1);
  EXPECT_EQ(array.data, kept);
  EXPECT_EQ(array.data[5], 3.0f) << "an array of the asked size keeps its values";
  // Shrinking does not keep the leading values: the 3.0 at index 5 must be gone and read 0.
  ASSERT_EQ(FloatArray_SetSize(&array, 50), 1);
  EXPECT_EQ(FloatArray_GetSize(&array), 50);
  EXPECT_EQ(array.data[5], 0.0f);
  // Size 0 frees the values and counts as success, so nothing is left to release at the end of the
  // test.
  EXPECT_EQ(FloatArray_SetSize(&array, 0), 1);
  EXPECT_FALSE(FloatArray_IsValid(&array));
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(FloatArray_SetSize(nullptr, 4), 0);

  // The data pointer aims at a local variable, so freeing it would pass a stack address to the
  // heap; FloatArray_SetSize has to refuse the record with 0.
  T_FloatArray stray = {reinterpret_cast<float*>(&array), 1, 10, 2};  // not ours: never freed
  EXPECT_FALSE(FloatArray_IsValid(&stray));
  EXPECT_EQ(FloatArray_SetSize(&stray, 10), 0);
}

}  // namespace
