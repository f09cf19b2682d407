// The library selection window: its settings, the test of a library with and without control
// panel, the file selector, the reuse of the device layer's host, and its picture off-screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/plugins/aio_host_registration.h"
#include "analyser/audio/plugins/audio_io_dll_control_form.h"
#include "analyser/audio/plugins/testplugins/aio_test_log.h"
#include "analyser/audio/plugins/testplugins/aio_test_paths.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/machine_config.h"

namespace {

using Lines = std::vector<std::string>;

// Checks the window and its logic against small test libraries, judging by the settings, the
// report lines, the hosts and the libraries' call log. The settings and the log are global, so the
// fixture resets the log and the four texts before each test. Some tests click the real buttons,
// found by caption or object name, while others call TestDll or TakeChosenFile directly.
class AudioIODllControl : public testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    AioTestLog_Clear();
    std::strcpy(MConfig.AudioInputDeviceOrDriver, "/opt/radio/in.so");
    std::strcpy(MConfig.AudioInputDriverParamStr, "stream 1");
    std::strcpy(MConfig.AudioOutputDeviceOrDriver, "/opt/radio/out.so");
    std::strcpy(MConfig.AudioOutputDriverParamStr, "id 3");
  }
};

TEST_F(AudioIODllControl, TheWindowShowsTheSettingsAndOKWritesThemBack) {
  TAudioIODLLControlForm form;
  form.show();
  EXPECT_EQ(form.windowTitle(), "Audio-I/O-DLL Selection for Audalyx");
  EXPECT_EQ(form.Ed_InputDLLName->text(), "/opt/radio/in.so");
  EXPECT_EQ(form.Ed_InputStreamID->text(), "stream 1");
  EXPECT_EQ(form.Ed_OutputDLLName->text(), "/opt/radio/out.so");
  EXPECT_EQ(form.Ed_OutputStreamID->text(), "id 3");
  // The edit cuts the 300 characters to its limit, which shows as a length of 255 in the settings
  // after OK.
  form.Ed_OutputStreamID->setText(QString(300, QChar('x')));
  // Each accented letter is U+00E9 and must arrive in the settings as the single byte E9.
  form.Ed_InputDLLName->setText("/opt/radio/\u00e9t\u00e9.so");
  const QImage picture = form.grab().toImage();
  SavePicture(picture, "audio_io_dll_control_form");
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 400);
  // Text was drawn: the picture has pixels of more than the window's two background colours.
  QSet<QRgb> colours;
  // Every second pixel in both directions, a quarter of the picture, is enough for counting
  // colours.
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 10);
  for (QPushButton* button : form.findChildren<QPushButton*>()) {
    if (button->text() == "OK") button->click();
  }
  EXPECT_FALSE(form.isVisible());
  EXPECT_STREQ(MConfig.AudioInputDeviceOrDriver, "/opt/radio/\xe9t\xe9.so");  // Windows-1252
  EXPECT_EQ(std::strlen(MConfig.AudioOutputDriverParamStr), 255u);
}

TEST_F(AudioIODllControl, ThereIsOneWindowMadeOnFirstUseAndGoneWithItsOwner) {
  auto* owner = new QWidget;
  TAudioIODLLControlForm* form = TAudioIODLLControlForm::Instance(owner);
  ASSERT_NE(form, nullptr);
  // A different owner in a later call neither makes a second window nor changes the parent.
  EXPECT_EQ(TAudioIODLLControlForm::Instance(nullptr), form);
  EXPECT_EQ(form->parent(), owner);
  // The panel of this library opens, so TestDll leaves it loaded. Only then can deleting the owner
  // close it and leave a line in the log.
  ASSERT_TRUE(form->Control().TestDll(AioTestLibrary("extio"), true, form));  // stays loaded
  // Destroys the form as a child, then its control_, whose destructor exits the host.
  delete owner;
  EXPECT_EQ(AioTestLog_Lines().back(), "CloseHW");  // the window's host went with it
  TAudioIODLLControlForm* again = TAudioIODLLControlForm::Instance(nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->parent(), nullptr);
  // This second window has no parent, so the test must delete it itself.
  delete again;
}

TEST_F(AudioIODllControl, CancelLeavesTheSettings) {
  TAudioIODLLControlForm form;
  form.show();
  form.Ed_InputStreamID->setText("changed");
  for (QPushButton* button : form.findChildren<QPushButton*>()) {
    if (button->text() == "Cancel") button->click();
  }
  EXPECT_STREQ(MConfig.AudioInputDriverParamStr, "stream 1");
}

struct TestCase {
  const char* library;
  // The first entry is only OK or ERROR; the loop puts the "Test ... : " prefix before it, since
  // the path depends on the build folder.
  Lines expectedAfterPrefix;
  bool staysLoaded;  // the control panel opened
};

TEST_F(AudioIODllControl, TestingALibraryReportsWhatItHasAndOpensItsPanelOrAboutBox) {
  // The same result 0 reads differently by library: "full" brings its own AIO_ErrorCodeToString,
  // which answers "some code", while "extio" has none and gets "no error". "no_panel" falls
  // through to the about box and is unloaded; "input_only" lacks AIO_OpenAudioOutput and is
  // refused.
  const std::vector<TestCase> cases = {
      {"full", {"OK", "ControlPanel: test library: some code"}, true},
      {"no_panel", {"OK", "ControlPanel: function not implemented", "AboutBox: no error"}, false},
      {"extio",
       {"OK", "Warning: 'WriteOutputSamplePoints' not supported by this DLL !",
        "Warning: 'ReadInputSamplePoints' not supported by this DLL !", "ControlPanel: no error"},
       true},
      {"input_only", {"ERROR", "DLL not loaded"}, false},
  };
  for (const TestCase& c : cases) {
    // A new control for each case, so that a library kept loaded by its panel is gone before the
    // next case.
    CAudioIODllControl control;
    const std::string path = AioTestLibrary(c.library);
    // The address only stands in as a non-null window; the test libraries' panel and about box do
    // no more than note whether it is set.
    const bool loaded = control.TestDll(path, true, &control);
    EXPECT_EQ(loaded, c.expectedAfterPrefix[0] == "OK") << c.library;
    Lines expected = c.expectedAfterPrefix;
    expected[0] = "Test " + path + " : " + expected[0];
    EXPECT_EQ(control.Lines(), expected) << c.library;
    EXPECT_EQ(AIO_Host_IsDLLLoaded(control.OwnHost()), c.staysLoaded) << c.library;
  }
  // Without the control panel the library is only loaded and unloaded again.
  AioTestLog_Clear();
  CAudioIODllControl control;
  EXPECT_TRUE(control.TestDll(AioTestLibrary("full"), false, nullptr));
  EXPECT_EQ(control.Lines(), Lines{"Test " + AioTestLibrary("full") + " : OK"});
  EXPECT_FALSE(AIO_Host_IsDLLLoaded(control.OwnHost()));
  // Loading and freeing alone call none of the library's logged functions.
  EXPECT_EQ(AioTestLog_Lines(), Lines{});
}

TEST_F(AudioIODllControl, TheFileSelectorTakesALibraryThatLoadsAndRefusesOneThatDoesNot) {
  TAudioIODLLControlForm form;
  form.show();
  const QString full = QString::fromStdString(AioTestLibrary("full"));
  QString title;
  // Must be set up before the click, because the dialog's exec() does not return until the dialog
  // is closed.
  WhenShown("AudioIODLLFileDialog", [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    title = dialog->windowTitle();
    dialog->selectFile(full);
    // Called by name because accept() is protected in QFileDialog.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  form.findChild<QPushButton*>("Btn_InputDLLSelect")->click();
  EXPECT_EQ(title, "Load an Audio-I/O-DLL for Input");
  EXPECT_EQ(form.Ed_InputDLLName->text(), full);
  EXPECT_EQ(form.Mem_TestResult->toPlainText(), "Test " + full + " : OK");

  const QString inputOnly = QString::fromStdString(AioTestLibrary("input_only"));
  EXPECT_FALSE(form.TakeChosenFile(false, inputOnly));
  // A refused library leaves the edit with the text that show() read from the settings.
  EXPECT_EQ(form.Ed_OutputDLLName->text(), "/opt/radio/out.so");
  EXPECT_EQ(form.Mem_TestResult->toPlainText(), "Test " + inputOnly + " : ERROR\nDLL not loaded");
}

TEST_F(AudioIODllControl, ALibraryInUseIsTestedThroughTheDeviceLayersHost) {
  // Puts the host behind the device layer, which lets the test find the library that sound opens
  // below.
  AIO_Host_RegisterWithSound();
  {
    CSound sound;
    const std::string library = AioTestLibrary("full");
    ASSERT_EQ(sound.OutOpen(library.c_str(), "", "id 3", 0, 48000, 16, 2, 512, 0), 0);
    TAudioIODLLControlForm form;
    form.Ed_OutputDLLName->setText(QString::fromStdString(library));
    form.TestWithControlPanel(false);
    EXPECT_NE(form.Control().HostUnderTest(), form.Control().OwnHost());
    EXPECT_EQ(form.Control().OwnHost()->Module, nullptr);  // no second copy
    // No "Test ... : OK" line here, since a library in use is not loaded again and only its panel
    // is reported.
    EXPECT_EQ(form.Mem_TestResult->toPlainText(), "ControlPanel: test library: some code");
    EXPECT_EQ(AioTestLog_LinesStartingWith("AIO_ShowControlPanel").size(), 1u);
    // The name is compared without regard to case.
    const std::string upper = QString::fromStdString(library).toUpper().toStdString();
    // Where file names are case-sensitive this path does not exist, so success means the name was
    // matched with the open library.
    EXPECT_TRUE(form.Control().TestDll(upper, false, nullptr));
    EXPECT_NE(form.Control().HostUnderTest(), form.Control().OwnHost());
  }
  // Comes after the inner block, so sound is destroyed while the plug-in host is still set.
  CSound_SetPluginHost(nullptr);
}

}  // namespace
