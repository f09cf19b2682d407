// The pages' own rules, case by case: the FFT information, the scroll interval's units, the
// sample-rate calibration table and divisor, the buffer limits, the marker table, colours, fonts
// and the other values a plain binding row cannot carry.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <cstring>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/fft_info.h"
#include "analyser/configdialog/font_panels.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/user_config.h"

namespace {

struct ConfigPagesTest : ::testing::Test, ConfigDialogFixture {
  // The lines are joined again, so one text can also match two messages that follow each other.
  bool MemoHas(const QString& text) const { return Memo().join('\n').contains(text); }
  QTableWidget* Grid(const char* name) const { return Find<QTableWidget>(name); }
  void SetCell(const char* grid, int row, int column, const QString& text) const {
    Grid(grid)->item(row, column)->setText(text);
  }
  QString CellText(const char* grid, int row, int column) const {
    const QTableWidgetItem* item = Grid(grid)->item(row, column);
    return item ? item->text() : QString();
  }
  // The grid row that shows the rate, or -1. The search skips row 0, so a found row is at least 1
  // and belongs to table entry row - 1.
  int RowOfRate(int rate) const {
    for (int row = 1; row < Grid("SG_SampleRateCalib")->rowCount(); ++row) {
      if (CellText("SG_SampleRateCalib", row, 0) == QString::number(rate)) return row;
    }
    return -1;
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The first case by hand: 48000 / 1024 = 46.875 Hz a bin, times 1.5 for Hann = 70.3125 Hz; 1024 /
// 48000 s = 21.33 ms, and a new line every 10 ms leaves 1 - 10 / 21.33 = 53.1 % overlap.
TEST(FftInfoLines, NamesBinWidthNoiseBandwidthRangeAndWindowTime) {
  // fs 48000, divisor 1, size 1024, Hann; 10 ms a line.
  EXPECT_EQ(Joined(FftInfoLines({48000, 1024, 1, 2, 0, 1, 0.0, 0.01, false})),
            "Effect of FFT settings with fs= 48.0000 kHz:\n"
            "Width of one FFT-bin: 46.8750 Hz\n"
            "Equiv. noise bandwidth: 70.3125 Hz\n"
            "Max freq range: 0.00000 Hz .. 24.0000 kHz\n"
            "FFT window time (length): 21.33 ms\n"
            "FFT window overlap: 53.1 %\n");
  // Complex FFT, divisor 4, centre 1000 Hz: 1000 - 3000 .. 1000 + 3000 Hz.
  const auto complex = FftInfoLines({48000, 1024, 4, 2, 1, 4, 1000, 0.01, true});
  // Divisor 4 makes the window four times as long, 85.33 ms, so 10 ms a line leaves 88.3 %. The
  // size is asserted first, as the indexing below would read past a shorter list.
  ASSERT_EQ(complex.size(), 6u);
  EXPECT_EQ(complex[3], "Max freq range: -2.00000 kHz .. 4.00000 kHz");
  EXPECT_EQ(complex[5], "FFT window overlap: 88.3 % (automatic)");
  // A size below 5 gives no bin width.
  EXPECT_EQ(FftInfoLines({48000, 4, 1, 2, 0, 1, 0, 0.01, false}).back(), "bad parameters");
}

// The setting is in seconds and the display picks the unit: 0.5 is shown as 500 ms, 45 as seconds
// and 600 as 10 minutes.
TEST_F(ConfigPagesTest, TheScrollIntervalIsShownInItsUnitAndHeldAboveItsShortest) {
  struct Case {
    double seconds;
    const char* text;
    const char* unit;
  };
  const Case cases[] = {{0.5, "500", "Rbtn_WaterScroll_ms"},
                        {45, "45", "Rbtn_WaterScroll_sec"},
                        {600, "10", "Rbtn_WaterScroll_min"}};
  UConfig.Display[0].AutoScrollSpeed = 0;
  for (const Case& c : cases) {
    UConfig.Display[0].WaterScrollInterval = c.seconds;
    dialog->UpdateControls(0, 0);
    EXPECT_EQ(TextOf("Ed_WaterfallScrollInterval"), c.text) << c.seconds;
    EXPECT_TRUE(Find<QRadioButton>(c.unit)->isChecked()) << c.seconds;
  }
  Find<QRadioButton>("Rbtn_WaterScroll_ms")->setChecked(true);
  Type("Ed_WaterfallScrollInterval", "0");
  Apply();
  // A typed 0 is raised to half a millisecond, 0.0005 s, and the field is marked, instead of zero
  // reaching the settings.
  EXPECT_EQ(UConfig.Display[0].WaterScrollInterval, 0.0005);
  EXPECT_TRUE(MemoHas(" (Suspicious waterfall scroll interval)"));
  EXPECT_EQ(FieldColour(Find<QLineEdit>("Ed_WaterfallScrollInterval")), CFG_COLOUR_INVALID);
}

// Small deviations count as calibration: 50000 is 4.2 % above 48000 and stays, 60000 is 25 % above
// and gives way to 48000, with a marked grid and a message.
TEST_F(ConfigPagesTest, ACalibratedRateMoreThanAFifthOffIsReplacedByTheNominalRate) {
  dialog->UpdateControls(0, 0);
  const int row = RowOfRate(48000);
  ASSERT_GT(row, 0);
  const int entry = row - 1;
  SetCell("SG_SampleRateCalib", row, 1, "50000");
  Apply();
  EXPECT_EQ(MConfig.CalibratedInputRates[entry], 50000);
  EXPECT_FALSE(MemoHas("Bad 'calibrated'"));

  SetCell("SG_SampleRateCalib", RowOfRate(48000), 1, "60000");
  Apply();
  EXPECT_EQ(MConfig.CalibratedInputRates[entry], 48000);
  EXPECT_EQ(FieldColour(Grid("SG_SampleRateCalib")), CFG_COLOUR_INVALID);
  EXPECT_TRUE(MemoHas(" (Bad 'calibrated' sampling rate for nominal 48000 Hz)"));
}

TEST_F(ConfigPagesTest, ACustomNominalRateTakesTheFirstFreeCustomSlot) {
  // A nominal rate of 0 marks a slot as free. All custom slots are emptied so that the first one
  // after the standard rates is the expected place.
  for (int i = CFG_STANDARD_RATES; i < CFG_RATE_TABLE_SIZE; ++i) MConfig.NominalSampleRates[i] = 0;
  dialog->UpdateControls(0, 0);
  Type("Combo_InputSampleRate", "50000");
  Apply();
  EXPECT_EQ(UConfig.SampleRate, 50000);
  EXPECT_EQ(MConfig.NominalSampleRates[CFG_STANDARD_RATES], 50000);
  EXPECT_GT(RowOfRate(50000), 0);
}

// A stored value outside the supported ones is reported but not corrected: 5 stays visible and
// survives the Apply, so using the dialog does not silently change it.
TEST_F(ConfigPagesTest, AnUnsupportedDivisorIsShownRedWithAWarningAndKept) {
  UConfig.SampleRateDivisor = 5;
  dialog->UpdateControls(0, 0);
  auto* divisor = Find<QComboBox>("Combo_InputSampleRateDivisor");
  EXPECT_EQ(divisor->currentText(), "5");
  EXPECT_EQ(FieldColour(divisor), CFG_COLOUR_INVALID);
  EXPECT_TRUE(MemoHas("Sample Rate Divisor not supported (5) !"));
  Apply();
  EXPECT_EQ(UConfig.SampleRateDivisor, 5);
}

TEST_F(ConfigPagesTest, AStoredDecimationWithoutItemIsAddedAndSelected) {
  UConfig.Fft[0].Params[0].RateDivisor = 5;
  UConfig.Fft[0].Same4AllChnls = 1;
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(Find<QComboBox>("Combo_FftRateDivisor")->currentText(), "5");
  Apply();
  EXPECT_EQ(UConfig.Fft[0].Params[0].RateDivisor, 5);
}

TEST_F(ConfigPagesTest, TheSpectrumBufferIsHeldWithin5To1024MegabytesAndItsLinesCounted) {
  // Both ends are held, not refused: 2 becomes 5 and 2048 becomes 1024, each with its own message.
  Type("Ed_SpectrumBufSize_RAM_MByte", "2");
  Apply();
  EXPECT_EQ(MConfig.MaxSpectrumBufferSize_RAM_MB, 5);
  EXPECT_TRUE(MemoHas(" (Spectrum Buffer size: min 5 MByte)"));
  Type("Ed_SpectrumBufSize_RAM_MByte", "2048");
  Apply();
  EXPECT_EQ(MConfig.MaxSpectrumBufferSize_RAM_MB, 1024);
  EXPECT_TRUE(MemoHas(" (Spectrum Buffer size: max 1 GByte)"));

  MConfig.MaxSpectrumBufferFileSizeMB = 40;
  UConfig.MaxSpectrumBufferFftBins = 16384;
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(Find<QLabel>("Lab_SpectraInFile")->text(), "-> 638 lines for scroll-back");
}

TEST_F(ConfigPagesTest, TheMarkerTableShowsAndReadsTypesColoursAndValues) {
  std::strcpy(UConfig.FreqMarkers[0].Name, "beacon");
  std::strcpy(UConfig.FreqMarkers[0].InfoStr, "\"info\"");
  FreqMarkerState[0].CurrentPosition = 1000;
  // An empty name marks an unused marker: its grid row 2 stays blank in all eight columns although
  // a type is set.
  UConfig.FreqMarkers[1].Name[0] = '\0';
  std::strcpy(UConfig.FreqMarkers[1].Type, "s");
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(CellText("Sg_Markers", 1, 0), "1");
  EXPECT_EQ(CellText("Sg_Markers", 1, 2), "1000");
  for (int column = 0; column < 8; ++column) EXPECT_EQ(CellText("Sg_Markers", 2, column), "");

  // One cell carries type and colour, parted by a comma; Apply splits it into Type and Color.
  SetCell("Sg_Markers", 1, 3, "w,0xFF0000");
  // The cell takes an expression in which x is the present position, so 1000 becomes 2000.
  // Afterwards the cell holds the result, not the expression; otherwise the second Apply below
  // would add 1000 again and give 3000.
  SetCell("Sg_Markers", 1, 2, "x+1000");
  Apply();
  EXPECT_STREQ(UConfig.FreqMarkers[0].Type, "w");
  EXPECT_EQ(UConfig.FreqMarkers[0].Color, 0xFF0000);
  EXPECT_EQ(FreqMarkerState[0].CurrentPosition, 2000);
  EXPECT_EQ(CellText("Sg_Markers", 1, 3), "w,0xFF0000");
  EXPECT_EQ(CellText("Sg_Markers", 1, 2), "2000");

  Apply();  // a second Apply keeps everything, the info string too
  EXPECT_EQ(FreqMarkerState[0].CurrentPosition, 2000);
  EXPECT_STREQ(UConfig.FreqMarkers[0].InfoStr, "\"info\"");
  EXPECT_EQ(UConfig.FreqMarkers[1].Name[0], '\0');
}

TEST_F(ConfigPagesTest, ColoursFontsAndTheSaturationComeBackAsTheirPagesSay) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  // White text on white could not be read, so the button reports black as its colour, and Apply
  // stores that black as the background.
  d.WaterLabelTextColor = 0xFFFFFF;
  d.WaterLabelBkgndColor = 0xFFFFFF;
  // Ticking Chk_CursorTextTransparent below takes 0x20 away and must leave the other bit, 0x1, as
  // it was.
  UConfig.ReadCursorOpts = 0x20 | 0x1;
  std::strcpy(d.ScaleFontName, "Arial");
  d.ScaleFontSize = 10;
  // 1.5 is shown at slider position 100, and Apply stores what the slider says, 1.0, so the larger
  // value is not kept.
  RdfSettings.ExtraColourSat = 1.5f;
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(Find<TColorButton>("Pnl_WaterLabelTextColor")->BackColor(), 0x000000u);
  EXPECT_EQ(Find<QSlider>("TB_CDF_ExtraSaturation")->value(), 100);
  EXPECT_EQ(Find<TColorButton>("Pnl_ScaleFont")->text(), "Arial, 10 pt");
  Find<QAbstractButton>("Chk_CursorTextTransparent")->setChecked(true);
  // A name of 45 characters is cut to 39 when it is stored; the size of 12 comes through
  // unchanged.
  SetFontPanel(Find<TColorButton>("Pnl_ScaleFont"), std::string(45, 'F').c_str(), 12, 0);
  Apply();
  EXPECT_EQ(d.WaterLabelBkgndColor, 0x000000);  // the contrast colour shown is stored
  EXPECT_EQ(UConfig.ReadCursorOpts, 0x1);
  EXPECT_EQ(RdfSettings.ExtraColourSat, 1.0f);
  EXPECT_EQ(std::string(d.ScaleFontName), std::string(39, 'F'));
  EXPECT_EQ(d.ScaleFontSize, 12);
}

TEST_F(ConfigPagesTest, WaveBitsSelectTheirItemAndAnUnknownValueIsKept) {
  UConfig.WaveSave.BitsPerSample = 32;
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(Find<QComboBox>("CB_WaveSaveBitsPerSample")->currentText(), "32 bit floating point");
  // No item stands for 12, so nothing is selected. Apply must take the empty selection as no
  // choice and leave the stored 12.
  UConfig.WaveSave.BitsPerSample = 12;
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(Find<QComboBox>("CB_WaveSaveBitsPerSample")->currentIndex(), -1);
  Apply();
  EXPECT_EQ(UConfig.WaveSave.BitsPerSample, 12);
}

// A port name with a network scheme has no use for serial parameters, so their labels are greyed.
// Going back to COM3 shows that the state is set both ways, not only switched off.
TEST_F(ConfigPagesTest, ANetworkRadioPortGreysTheSerialLabels) {
  std::strcpy(MConfig.RigPorts[0].FullPortName, "udp://192.168.1.20:50001");
  dialog->UpdateControls(0, 0);
  for (const char* name : {"Lab_RadioCtrl_Baud", "Lab_RadioCtrl_DataBits", "Lab_RadioCtrl_Parity",
                           "Lab_RadioCtrl_StopBits", "Lab_RadioCtrl_FlowControl"}) {
    EXPECT_FALSE(Find<QLabel>(name)->isEnabled()) << name;
  }
  std::strcpy(MConfig.RigPorts[0].FullPortName, "COM3");
  dialog->UpdateControls(0, 0);
  EXPECT_TRUE(Find<QLabel>("Lab_RadioCtrl_Baud")->isEnabled());
}

TEST_F(ConfigPagesTest, RelativePathsShowAFileOfTheFolderByItsBareName) {
  // The file lies in the test's own folder. With relative paths it is shown by its bare name;
  // without them a bare stored name is shown with the full path.
  const std::string full = settings.File("reference.txt");
  std::strcpy(UConfig.SpectrumRefFileName, full.c_str());
  UConfig.UseRelativePaths = 1;
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(TextOf("Ed_SpecRefFilename"), "reference.txt");
  UConfig.UseRelativePaths = 0;
  std::strcpy(UConfig.SpectrumRefFileName, "reference.txt");
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(TextOf("Ed_SpecRefFilename").toStdString(), full);
  Apply();  // shown expanded, stored as it was
  EXPECT_STREQ(UConfig.SpectrumRefFileName, "reference.txt");
}

TEST_F(ConfigPagesTest, TheCentreFrequencyIsCheckedAgainstTheFftTypeAndDecimation) {
  auto* centre = Find<QLineEdit>("Ed_FftCenterFreq");
  auto* type = Find<QComboBox>("CB_FftType");
  auto* divisor = Find<QComboBox>("Combo_FftRateDivisor");
  // No Apply is needed: Type() sends textEdited and the check runs at once. A divisor of 1 means
  // no decimation, so a shift of 1000 Hz is marked and 0 is accepted.
  type->setCurrentIndex(1);
  divisor->setCurrentText("1");
  Type("Ed_FftCenterFreq", "1000");
  EXPECT_EQ(FieldColour(centre), CFG_COLOUR_INVALID);
  EXPECT_EQ(centre->toolTip(), "Frequency shift only possible with decimation");
  Type("Ed_FftCenterFreq", "0");
  EXPECT_EQ(FieldColour(centre), CFG_COLOUR_WINDOW);
  type->setCurrentIndex(0);  // a real FFT has no shift: the field has no effect
  EXPECT_EQ(FieldColour(centre), CFG_COLOUR_SILVER);
  EXPECT_FALSE(Find<QLabel>("Lab_FftCenterFrequency")->isEnabled());
}

TEST_F(ConfigPagesTest, ServerFilesThatAreEmptyOrEqualAreMarkedAndReported) {
  UConfig.AudioFileIo.ConsADCactive = 1;
  UConfig.AudioFileIo.ConsADCfile[0] = '\0';
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(FieldColour(Find<QLineEdit>("Ed_ConsADCfname")), CFG_COLOUR_INVALID);
  EXPECT_EQ(Find<QLabel>("Lab_AudioInReplaced")->text(), "replaced by F-SRV >>");
  // Input and output now name the same file with both switched on; Apply reports it and marks the
  // field.
  Type("Ed_ConsADCfname", "/tmp/audio.dat");
  Type("Ed_ProdDACfname", "/tmp/audio.dat");
  Find<QAbstractButton>("Chk_ProdDACfile")->setChecked(true);
  Apply();
  EXPECT_TRUE(MemoHas("Error in Audio Server Names !"));
  EXPECT_STREQ(UConfig.AudioFileIo.ProdDACfile, "/tmp/audio.dat");  // stored all the same
  EXPECT_EQ(FieldColour(Find<QLineEdit>("Ed_ProdDACfname")), CFG_COLOUR_INVALID);
}

TEST_F(ConfigPagesTest, TheTimeZoneAndTheRemoteSpectrumReachTheirOwners) {
  // The typed offset counts when the zone is not taken from the operating system; 1.5 h x 3600 =
  // 5400 s must reach both MConfig and the running clock.
  MConfig.GetTimeZoneFromOS = 0;
  dialog->UpdateControls(0, 0);
  Type("Ed_UTC_offset_hours", "1.5");
  // One box feeds two settings: bit 0x2 of RigControlFlags and the spectrum source of the shown
  // channel.
  Find<QAbstractButton>("Chk_RemoteSpectrum")->setChecked(true);
  Apply();
  EXPECT_EQ(MConfig.SecondsAddedToUTC_for_Display, 5400);
  EXPECT_EQ(TIM_TimeZoneOffset_sec.load(), 5400);
  EXPECT_EQ(TIM_TimeZoneFromOS.load(), 0);
  EXPECT_TRUE(UConfig.RigControlFlags & 0x2);
  EXPECT_EQ(UConfig.Display[0].Channels[0].SpectrumSource, 1);
}

TEST_F(ConfigPagesTest, TheSameParametersBoxNamesTheInputGroup) {
  Find<QAbstractButton>("Chk_SameFftParams4AllChnls")->setChecked(true);
  EXPECT_EQ(Find<QGroupBox>("Grp_FftType")->title(), "FFT Input (same for all channels)");
  dialog->SelectAnalyserChannel(1);
  Find<QAbstractButton>("Chk_SameFftParams4AllChnls")->setChecked(false);
  EXPECT_EQ(Find<QGroupBox>("Grp_FftType")->title(), "FFT Input (channel 2)");
}

TEST_F(ConfigPagesTest, AnotherPttPortRestartsThePortsAndReopensThemOnlyForARunningTest) {
  dialog->UpdateControls(0, 0);
  Type("Combo_PttPort", "COM7");
  Apply();
  EXPECT_EQ(MConfig.PttPortNumber, 7);
  EXPECT_FALSE(MemoHas("Closed COM port(s)"));
  // The flag stands for ports opened by a running test. The change to COM7 without it left no
  // closing message; the change to COM8 with it must close and re-open.
  dialog->State().PortsOpenedForTest = true;
  Type("Combo_PttPort", "COM8");
  Apply();
  EXPECT_EQ(MConfig.PttPortNumber, 8);
  // Closing must come before re-opening, so the two lines are checked in one piece.
  EXPECT_TRUE(MemoHas("Closed COM port(s)\nRe-opening COM port(s)"));
  // Leaves no port open for the tests that follow.
  SerialPorts_CloseAll();
}

}  // namespace
