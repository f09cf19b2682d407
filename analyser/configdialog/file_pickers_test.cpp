// The pickers behind the file-name edits and the recorder's controls, driven off-screen: the
// recording picker on the double-clicked edit with Ogg preselected for an ".ogg" name, two
// station lists joined by ", ", the file number typed, the recorder's mode taken at Start.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/display/display_state.h"
#include "analyser/settings/machine_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/settings/user_config.h"

namespace {

std::string loadedLists;
void LoadLists(const char* list) { loadedLists = list; }

struct FilePickersTest : ::testing::Test, ConfigDialogFixture {
  FilePickersTest() {
    loadedLists.clear();
    ConfigDlg_Peers.LoadFrequencyLists = LoadLists;
  }
  void DoubleClick(const char* name) {
    QLineEdit* edit = Find<QLineEdit>(name);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &click);
  }
  // Notes what the picker offered, then types the names and confirms.
  void PickWhenShown(const QString& typed) {
    WhenShown("SaveDialog1", [this, typed](QWidget* widget) {
      auto* picker = static_cast<QFileDialog*>(widget);
      auto* name = picker->findChild<QLineEdit*>("fileNameEdit");
      offeredName = name->text();
      offeredFilter = picker->selectedNameFilter();
      picker->setDirectory(QString::fromStdString(settings.Folder().path()));
      name->setText(typed);
      static_cast<QDialog*>(picker)->accept();
    });
  }
  std::string MakeFile(const char* name) {
    const std::string path = settings.File(name);
    std::fclose(std::fopen(path.c_str(), "w"));
    return path;
  }
  QString offeredName, offeredFilter;
};

TEST_F(FilePickersTest, TheRecordingPickerServesTheDoubleClickedEditAndKnowsOgg) {
  Type("Ed_InputWebstreamLog", "input.ogg");
  PickWhenShown("log.ogg");
  DoubleClick("Ed_InputWebstreamLog");
  EXPECT_EQ(offeredName, "input.ogg");
  EXPECT_EQ(offeredFilter, "Ogg Vorbis audio files (*.ogg)");
  EXPECT_EQ(TextOf("Ed_InputWebstreamLog").toStdString(), settings.File("log.ogg"));
  EXPECT_NE(TextOf("Ed_FnRecordedAudio").toStdString(), settings.File("log.ogg"));

  Type("Ed_FnRecordedAudio", "rec.wav");
  PickWhenShown("take1.wav");
  DoubleClick("Ed_FnRecordedAudio2");  // the Audio Files page's copy
  EXPECT_EQ(offeredFilter, "Wave files (*.wav)");
  EXPECT_EQ(TextOf("Ed_FnRecordedAudio").toStdString(), settings.File("take1.wav"));
  EXPECT_EQ(TextOf("Ed_FnRecordedAudio2"), TextOf("Ed_FnRecordedAudio"));
}

TEST_F(FilePickersTest, TwoStationListsAreJoinedAndLoadedAtOnce) {
  const std::string a = MakeFile("a.csv"), b = MakeFile("b.txt");
  PickWhenShown("\"a.csv\" \"b.txt\"");
  DoubleClick("Ed_StationFrequencyList");
  const std::string both = a + ", " + b;
  EXPECT_EQ(std::string(UConfig.FrequencyListFile), both);
  EXPECT_EQ(loadedLists, both);
  EXPECT_EQ(TextOf("Ed_StationFrequencyList").toStdString(), both);
  PickWhenShown("\"a.csv\"");
  DoubleClick("Ed_StationFrequencyList");  // starts on the first of them
  EXPECT_EQ(offeredName, "a.csv");
}

TEST_F(FilePickersTest, TheFileNumberIsTakenAsTypedAndLettersLeaveIt) {
  UConfig.WaveSave.FileIndex = 3;
  dialog->UpdateControls(0, 0);
  Type("Ed_WS_FileNr", "7");
  EXPECT_EQ(UConfig.WaveSave.FileIndex, 7);
  Type("Ed_WS_FileNr", "seven");
  EXPECT_EQ(UConfig.WaveSave.FileIndex, 7);
}

TEST_F(FilePickersTest, StartTakesTheFileModeAndTheNameFirst) {
  UConfig.WaveSave.TrigRecorderFileMode = 0;
  UConfig.WaveSave.Flags = 0;
  dialog->UpdateControls(0, 0);
  dialog->State().UpdateCounter = 1;  // chosen without its handler: Start must take it
  Find<QComboBox>("Cb_WSFileMode")->setCurrentIndex(1);
  dialog->State().UpdateCounter = 0;
  Type("Ed_FnRecordedAudio2", "meteor.wav");
  Find<QPushButton>("Btn_TrigRecStart")->click();
  EXPECT_EQ(UConfig.WaveSave.TrigRecorderFileMode, 1);
  EXPECT_EQ(UConfig.WaveSave.Flags & 0x1, 0x1);
  EXPECT_TRUE(Find<QAbstractButton>("Chk_TrigRecording")->isChecked());
  EXPECT_STREQ(UConfig.WaveSave.TrigRecorderFile, "meteor.wav");
  Find<QPushButton>("Btn_TrigRecStop")->click();
}

// The pickers of the spectrum buffer, the stream configuration and the browser: each on its
// edit's name (the browser's without its quotes), under its own title, the pick in the edit.
TEST_F(FilePickersTest, EachPickerStartsOnItsEditsNameAndWritesThePickBack) {
  struct Case {
    const char* edit;
    const char* start;
    const char* offered;
    const char* title;
    const char* picked;
  } const cases[] = {
      {"Ed_SpectrumBufferName", "specbuf.bin", "specbuf.bin", "Spectrum Buffer File", "b.bin"},
      {"Ed_OutputWebstreamConfigFile", "stream.txt", "stream.txt",
       "Configuration file for audio STREAMING output", "c.txt"},
      {"Ed_HtmlBrowser", "\"firefox\"", "firefox", "HTML Browser (leave empty for auto-detect)",
       "browser"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    MakeFile(c.picked);
    Type(c.edit, c.start);
    QString title;
    WhenShown("SaveDialog1", [&title](QWidget* picker) { title = picker->windowTitle(); });
    PickWhenShown(c.picked);
    DoubleClick(c.edit);
    EXPECT_EQ(offeredName, c.offered);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(TextOf(c.edit).toStdString(), settings.File(c.picked));
  }
}

int mainWindowRequests = 0;

// "Clear buffer" takes the Memory page's values first, empties the buffer and has the
// waterfall's scroll bar, the layout and the frequency scale renewed and the displays redrawn.
TEST_F(FilePickersTest, ClearBufferTakesThePageEmptiesTheBufferAndRenewsTheDisplays) {
  static CSpectrumBuffer buffer;
  ASSERT_EQ(buffer.Allocate(SPEC_BUFFER_MIN_RAM, nullptr, SPEC_DT_FLOAT_ARRAY, 64, 0, 0), 1);
  for (int i = 0; i < 2; ++i) {
    T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 64);
    buffer.AddSpectrum(spectrum);
    DeleteSpectrum(&spectrum);
  }
  ASSERT_EQ(buffer.GetLatestIndex(), 1);
  ConfigDlg_Peers.SpectrumBuffer = [] { return &buffer; };
  mainWindowRequests = 0;
  ConfigDlg_Peers.MainWindowRequests = [](int requests) { mainWindowRequests |= requests; };
  SpecDispState.fDisplaysOutdated = false;
  MConfig.PeriodicallySave = 0;
  Type("Ed_PeriodicSaveSpecBuf", "5");
  Find<QPushButton>("Btn_DeleteBufferFile")->click();
  EXPECT_EQ(MConfig.PeriodicallySave, 5) << "the page's values are taken first";
  EXPECT_EQ(buffer.GetLatestIndex(), -1);
  EXPECT_EQ(mainWindowRequests,
            CONFIG_REQUEST_TIME_SCROLLBAR | CONFIG_REQUEST_LAYOUT | CONFIG_REQUEST_FREQ_SCALE);
  EXPECT_TRUE(SpecDispState.fDisplaysOutdated);
  buffer.Free();
}

}  // namespace
