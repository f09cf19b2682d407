// The GPS window off-screen: the port box and Apply against a GPS port on a pseudo terminal,
// pasted sentences (checksums made by Python) shown at the next timer tick, the live NMEA ring,
// the clock-set note and the speed box.
#include "analyser/receivers/gps/window/gps_receiver_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <cstdio>
#include <cstring>
#include <memory>

#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/gps/gps_options.h"
#include "analyser/receivers/gps/lat_lon_text.h"
#include "analyser/receivers/gps/nmea_log.h"
#include "analyser/receivers/gps/window/gps_window_texts.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"

namespace {

// Sentences with their checksums, one a line, as Python computes them.
std::string Sentences(const std::string& bodies) {
  // The bodies are joined to the command line as they stand, so a caller puts each one in single
  // quotes and separates them with spaces.
  return RunCommand("python3 " STATION_SOURCE_DIR
                    "/analyser/receivers/gps/testdata/nmea_checksum.py " +
                    bodies)
      .output;
}

// The settings, the decoder, its options and the serial ports are globals that outlive one test,
// so the fixture brings the ones it relies on to a known state before it builds the form. A test
// that needs other settings changes them before it shows the window.
class GpsReceiverForm : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    std::memset(&MConfig, 0, sizeof MConfig);
    std::memset(&UConfig, 0, sizeof UConfig);
    MConfig.GpsBaudrate = 4800;
    GpsDec_Init(1);
    // The flag stays set once a test has raised it, as the clock-note test does, so it is lowered
    // here for the next one.
    GpsDec_SetClockSetFailed(false);
    // The temporary folder takes the place of /dev, so the port names come from what a test puts
    // there and not from the machine's own devices.
    SerialPorts_SetDeviceFolder(folder.path());
    form = std::make_unique<TGPSReceiverForm>();
  }
  // The form goes first, then the ports, then the folder setting. The temporary folder is a member
  // and is removed only after this method, so nothing still uses it by then.
  void TearDown() override {
    form.reset();
    SerialPorts_Exit();
    SerialPorts_SetDeviceFolder("/dev");
  }
  // Finds a control at any depth, on whichever tab page it lies, by its Qt object name; the form
  // must therefore give each control tested here its member's name.
  template <typename T>
  T* Child(const char* name) {
    T* child = form->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // Labels are looked up directly and not through Child(), which would record a failure for each
  // name that belongs to a line edit.
  QString Text(const char* name) {
    if (auto* label = form->findChild<QLabel*>(name)) return label->text();
    return Child<QLineEdit>(name)->text();
  }
  // A line edit paints its background with the palette's Base role. The conversion gives red in
  // the low bits, so the result compares directly with the GPSWIN_ constants.
  uint32_t Colour(const char* name) {
    return QColorToWindowsColour(Child<QWidget>(name)->palette().color(QPalette::Base));
  }
  void ChoosePort(const QString& text) {
    Child<QComboBox>("CB_SerialPort")->setCurrentText(text);
    form->Btn_ApplyClick();
  }

  // Members are destroyed in reverse order, so the folder outlives the form.
  platform::files::TempFolder folder;
  std::unique_ptr<TGPSReceiverForm> form;
};

TEST_F(GpsReceiverForm, SoundcardComPortsAndNoneByApply) {
  // Device names count from 0 and COM numbers from 1, so ttyS24 is COM25.
  platform::serial::testing::PtyPair pty(folder.file("ttyS24"), folder.file("far"));  // COM25
  ASSERT_TRUE(pty.ready());
  form->show();
  auto* speed = Child<QComboBox>("CB_Baudrate");
  // COM25 opens: the window takes every port number the serial module does.
  ChoosePort("COM25");
  // The number also tells the kind of source: 25 for COM25, -1 for the soundcard and 0 for no
  // port.
  EXPECT_EQ(MConfig.GpsPortNumber, 25);
  EXPECT_STREQ(MConfig.GpsFullPortName, "COM25");
  EXPECT_EQ(GpsPort_GetStats().open, 1);
  EXPECT_TRUE(speed->isEnabled());
  // "Soundcard" closes the port and disables the speed box.
  ChoosePort("Soundcard");
  EXPECT_EQ(MConfig.GpsPortNumber, -1);
  EXPECT_EQ(GpsPort_GetStats().open, 0);
  EXPECT_FALSE(speed->isEnabled());
  form->hide();
  form->show();  // shown again: one "Soundcard", selected
  auto* ports = Child<QComboBox>("CB_SerialPort");
  EXPECT_EQ(ports->currentText(), "Soundcard");
  int soundcards = 0;
  for (int i = 0; i < ports->count(); ++i) soundcards += ports->itemText(i) == "Soundcard";
  EXPECT_EQ(soundcards, 1);
  EXPECT_EQ(ports->itemText(ports->count() - 1), "<None>");
  EXPECT_FALSE(speed->isEnabled());
  // "<None>" forgets the port number, so no later start opens it again.
  ChoosePort("COM25");
  // COM25 was opened again just before, so the closed state below is the work of "<None>" and not
  // left over from "Soundcard".
  ChoosePort("<None>");
  EXPECT_EQ(MConfig.GpsPortNumber, 0);
  EXPECT_EQ(GpsPort_GetStats().open, 0);
  // A speed that is not a number keeps the stored one.
  speed->setCurrentText("fast");
  ChoosePort("COM25");
  // 4800 is the speed SetUp stored.
  EXPECT_EQ(MConfig.GpsBaudrate, 4800);
}

TEST_F(GpsReceiverForm, PastedSentencesShowAtTheNextTick) {
  GpsOptions_Store(LATLON_DEG3);
  form->show();
  // The four sentences take four ways: RMC and GGA have boxes of their own, GSV counts as another
  // known sentence and PXYZ as unknown.
  const std::string text = Sentences(
      "'GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W' "
      "'GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,' "
      "'GPGSV,2,1,08,01,40,083,46' 'PXYZ,1'");
  ASSERT_FALSE(text.empty());
  Child<QPlainTextEdit>("Mem_DecoderText")->setPlainText(QString::fromStdString(text));
  form->Btn_DecodeClick();
  EXPECT_EQ(Text("Ed_CurrPos"), "");  // shown at the next tick
  form->Timer1Timer();
  // NMEA gives degrees and minutes: 4807.038 is 48 + 7.038 / 60 = 48.117 degrees, and 01131.000 is
  // 11 + 31 / 60 = 11.517.
  EXPECT_EQ(Text("Ed_CurrPos"), "48.117N 011.517E ");
  EXPECT_EQ(Colour("Ed_CurrPos"), GPSWIN_WHITE);
  EXPECT_EQ(Text("Lab_nSats"), "8 Satellites");
  EXPECT_EQ(Text("Lab_HDOP"), "HDOP=0.9");
  EXPECT_EQ(Text("Lab_mASL"), "545.4 m ASL");
  // RMC gives knots: 22.4 * 1.852 = 41.48 km/h.
  EXPECT_EQ(Text("Lab_Speed"), "41.5 km/h");
  // The time is that of GGA, 12:35:20, which came after the 12:35:19 of RMC. The date is 230394
  // from RMC, whose two-digit year 94 becomes 2094.
  EXPECT_EQ(Text("Ed_DateTime"), "2094-03-23 12:35:20.0");
  EXPECT_EQ(Text("Lab_nRMC"), "RMC: 1");
  EXPECT_EQ(Text("Lab_nGGA"), "GGA: 1");
  EXPECT_EQ(Text("Lab_nOtherKnownSentences"), "Other: 1");
  EXPECT_EQ(Text("Lab_nUnknown"), "Unknown: 1");
  EXPECT_TRUE(Text("Ed_RMC").startsWith("$GPRMC,123519,A,"));
  EXPECT_TRUE(Text("Ed_OtherKnownSentence").startsWith("$GPGSV,"));
  EXPECT_TRUE(Text("Ed_UnhandledMessage").startsWith("$PXYZ,1*"));
  SavePicture(form->grab().toImage(), "gps_window_position");
  // Decoding again starts the counts afresh.
  form->Btn_DecodeClick();
  form->Timer1Timer();
  // A 2 here would mean that the second decoding had added to the counts of the first.
  EXPECT_EQ(Text("Lab_nRMC"), "RMC: 1");
}

TEST_F(GpsReceiverForm, LiveNmeaShowsSevenOfEightSentencesBetweenTwoTicks) {
  form->show();
  Child<QCheckBox>("Chk_ShowLiveNMEA")->setChecked(true);
  form->Timer1Timer();  // the tick turns the live display on
  EXPECT_TRUE(GpsOptions_Load() & GPS_OPT_LIVE_NMEA);
  std::string stream;
  // These sentences have neither a known type nor a checksum, and the live display is still
  // expected to show them.
  for (int i = 1; i <= 8; ++i) stream += "$GPXYZ," + std::to_string(i) + "\r\n";
  GpsDec_ProcessChars(stream.data(), static_cast<int>(stream.size()), 0.0, nullptr);
  form->Timer1Timer();
  const QStringList lines = Child<QPlainTextEdit>("Mem_DecoderText")->toPlainText().split('\n');
  // The lines shown are the oldest seven, 1 to 7; the eighth sentence is the one left out.
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines.front(), "$GPXYZ,1");
  EXPECT_EQ(lines.back(), "$GPXYZ,7");
  Child<QCheckBox>("Chk_ShowLiveNMEA")->setChecked(false);
  // Switching off takes effect at a tick too, as switching on did.
  form->Timer1Timer();
  EXPECT_FALSE(GpsOptions_Load() & GPS_OPT_LIVE_NMEA);
}

TEST_F(GpsReceiverForm, ClockNoteSpeedBoxAndOptions) {
  MConfig.GpsBaudrate = 115200;
  UConfig.Gps.SecondsAddedToGPStoSyncSystemTime = 1.25;
  UConfig.Gps.ExportColumnSeparator = ';';
  // The low bits of the options hold the position format and share the word with the flags; 6 is
  // the format the box calls "Maidenhead".
  GpsOptions_Store(GPS_OPT_USE_GPS_TIME | 6);
  form->show();
  auto* speed = Child<QComboBox>("CB_Baudrate");
  EXPECT_EQ(speed->currentIndex(), speed->count() - 1);  // 115200, the last item
  EXPECT_EQ(Text("Ed_NumSecondsToAddForSystemTime"), "1.25");
  EXPECT_EQ(Child<QComboBox>("CB_ColumnSeparator")->currentText(), "Semicolon");
  EXPECT_EQ(Child<QComboBox>("CB_PosDispFormat")->currentText(), "Maidenhead");
  EXPECT_TRUE(Child<QCheckBox>("Chk_UseGPSTime")->isChecked());
  form->Timer1Timer();
  EXPECT_FALSE(Text("Lab_TimeSyncInfo").contains("failed"));
  GpsDec_SetClockSetFailed(true);
  form->Timer1Timer();
  EXPECT_TRUE(Text("Lab_TimeSyncInfo").startsWith("SetSystemTime failed"));
  EXPECT_TRUE(Text("Lab_TimeSyncInfo").contains("CAP_SYS_TIME"));
  // A label's background is the palette's Window role, unlike the Base role that Colour() reads
  // from line edits.
  EXPECT_EQ(
      QColorToWindowsColour(Child<QLabel>("Lab_TimeSyncInfo")->palette().color(QPalette::Window)),
      GPSWIN_CLOCK_FAIL);
  // The change handlers write the options back.
  Child<QCheckBox>("Chk_SyncSystemTimeWithGPS")->setChecked(true);
  Child<QComboBox>("CB_PosDispFormat")->setCurrentIndex(2);
  Child<QLineEdit>("Ed_EmitInterval")->setText("x");
  // The old format has to be cleared before the new one is put in, since 6 | 2 would still be 6.
  // The flag set before the window opened must survive both changes.
  EXPECT_EQ(GpsOptions_Load(), GPS_OPT_USE_GPS_TIME | GPS_OPT_SYNC_SYSTEM_TIME | 2);
  EXPECT_EQ(UConfig.Gps.PosEmitInterval, 0);
}

TEST_F(GpsReceiverForm, AChosenLogFileTakesTheNextBytes) {
  // The data-files folder is the temporary folder, so the log names in the settings are relative
  // to it.
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", folder.path().c_str());
  std::snprintf(UConfig.Gps.RawLogfile, sizeof UConfig.Gps.RawLogfile, "first.txt");
  GpsOptions_Store(GPS_OPT_NMEA_LOG);
  const std::string a = "$GPXYZ,1\r\n", b = "$GPXYZ,2\r\n";
  // Each sentence is 10 bytes long, CR and LF included. This first write opens first.txt, so the
  // change of file below happens with a log in use.
  ASSERT_EQ(NmeaLog_Write(reinterpret_cast<const uint8_t*>(a.data()), 10), 1);
  form->show();
  form->Btn_SelectLogfileClick();
  // The click handler has returned while the dialog is still open; a dialog run by exec() would
  // hold the test inside the handler.
  auto* dialog = form->findChild<QFileDialog*>("SaveDialog1");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Save NMEA as textfile");
  dialog->selectFile(QString::fromStdString(folder.file("second.txt")));
  // The cast is needed because accept() is protected in QFileDialog but public in QDialog; the
  // call is virtual, so the file dialog's own version still runs.
  static_cast<QDialog*>(dialog)->accept();             // as the dialog's Save button does
  EXPECT_STREQ(UConfig.Gps.RawLogfile, "second.txt");  // relative to the data-files folder
  EXPECT_EQ(Text("Ed_Logfile"), "second.txt");
  EXPECT_TRUE(Child<QCheckBox>("Chk_EnableGPSLog")->isChecked());
  ASSERT_EQ(NmeaLog_Write(reinterpret_cast<const uint8_t*>(b.data()), 10), 1);
  EXPECT_EQ(ReadWholeFile(folder.file("first.txt")), a);
  EXPECT_EQ(ReadWholeFile(folder.file("second.txt")), b);
  form->findChild<QTabWidget*>()->setCurrentIndex(5);  // "Log"
  form->Timer1Timer();
  // Ten bytes round up to one kilobyte: (10 + 1023) / 1024 = 1.
  EXPECT_EQ(Text("Lab_GPSLogfileInfo"), "File size = 1 kByte");
  Child<QCheckBox>("Chk_EnableGPSLog")->click();  // off
  EXPECT_FALSE(GpsOptions_Load() & GPS_OPT_NMEA_LOG);
  // The log is not part of the form, so it is closed here before the temporary folder that holds
  // its file is removed.
  NmeaLog_Close();
}

TEST_F(GpsReceiverForm, OneWindowFreedWhenHidden) {
  // The fixture's own form is dropped first, so the shared window is the only one in this test.
  form.reset();
  ASSERT_TRUE(ShowGPSReceiverForm(nullptr));
  TGPSReceiverForm* window = GPSReceiverForm_Existing();
  ASSERT_NE(window, nullptr);
  ShowGPSReceiverForm(nullptr);
  EXPECT_EQ(GPSReceiverForm_Existing(), window);
  GPSReceiverForm_FreeWhenHidden();
  EXPECT_EQ(GPSReceiverForm_Existing(), window);  // visible: kept
  // Closing only hides the window, so the object still exists until the call that frees hidden
  // windows.
  window->close();
  GPSReceiverForm_FreeWhenHidden();
  EXPECT_EQ(GPSReceiverForm_Existing(), nullptr);
}

}  // namespace
