// The launch of the outside curve editor: a stand-in editor on PATH gets the saved spectrum file
// as its one argument (no shell, so blanks and quotes in the name stay), and its edited file is
// read back on "OK" only; without an editor the user is told where it was looked for.

#include "analyser/scripting/plotmorph_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "analyser/testing/test_tools.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/scripting/cli_command_test_support.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/temp_folder.h"

namespace {

class PlotmorphTest : public CommandTest, public WidgetApplication {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", programs.path().c_str(), 1);
    savedStartTime_ = Plotmorph_StartTime_ms;
    Plotmorph_StartTime_ms = 0;
  }
  void TearDown() override {
    Plotmorph_StartTime_ms = savedStartTime_;
    setenv("PATH", savedPath_.c_str(), 1);
    CommandTest::TearDown();
  }

  // A stand-in editor: keeps what it was given beside the file, writes its edited curve and
  // then a mark that it has finished.
  void InstallEditor() {
    const std::string editor = programs.file("plotmorph");
    WriteWholeFile(editor,
                   "#!/bin/sh\n"
                   "/bin/cp \"$1\" \"$1.given\"\n"
                   "printf 'type=float_array\\r\\nnr_of_bins=2\\r\\narray=\\r\\n42\\r\\n43\\r\\n"
                   "end\\r\\n' > \"$1\"\n"
                   "echo \"$#\" > \"$1.done\"\n");
    chmod(editor.c_str(), 0755);
  }

  // Answers the box of the object name with the button once the editor has finished (or at
  // once without a mark), noting its texts.
  void Answer(const char* box, QMessageBox::StandardButton button, const std::string& doneMark) {
    WhenShown(box, [this, button, doneMark](QWidget* widget) {
      for (int i = 0; i < 500 && !doneMark.empty() && !FileExists(doneMark); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      auto* messageBox = static_cast<QMessageBox*>(widget);
      shownText = messageBox->text().toStdString();
      shownDetail = messageBox->informativeText().toStdString();
      messageBox->button(button)->click();
    });
  }

  static bool FileExists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
  }

  platform::files::TempFolder programs;
  std::string shownText;
  std::string shownDetail;

 private:
  std::string savedPath_;
  int savedStartTime_ = 0;
};

TEST_F(PlotmorphTest, EditedCurveIsReadBackOnOk) {
  InstallEditor();
  const std::string file = data.file("it's a \"curve\".txt");
  T_SPECTRUM* spectrum = MakeFloatSpectrum({1, 2, 3}, 10.0, 9).release();
  Answer("PlotmorphDone", QMessageBox::Ok, file + ".done");
  EXPECT_EQ(Plotmorph_Launch(nullptr, file.c_str(), &spectrum), 1);
  SpectrumPtr holder(spectrum);
  EXPECT_EQ(shownText, "Click 'OK' after closing the Plotmorph.");
  EXPECT_EQ(ReadWholeFile(file + ".done"), "1\n");  // one argument, the whole name
  EXPECT_EQ(ReadWholeFile(file + ".given").rfind("; Saved by Audalyx\r\n", 0), 0u);
  ASSERT_EQ(spectrum->iNrOfBins, 2);
  EXPECT_EQ(SpectrumFloats(spectrum)[0], 42.0f);
  EXPECT_EQ(SpectrumFloats(spectrum)[1], 43.0f);
}

TEST_F(PlotmorphTest, CancelKeepsTheSpectrum) {
  InstallEditor();
  const std::string file = data.file("curve.txt");
  SpectrumPtr spectrum = MakeFloatSpectrum({1, 2, 3}, 10.0, 9);
  T_SPECTRUM* raw = spectrum.get();
  Answer("PlotmorphDone", QMessageBox::Cancel, file + ".done");
  EXPECT_EQ(Plotmorph_Launch(nullptr, file.c_str(), &raw), 0);
  EXPECT_EQ(raw, spectrum.get());
  EXPECT_EQ(SpectrumFloats(raw)[2], 3.0f);
}

TEST_F(PlotmorphTest, MissingEditorOrFileIsReported) {
  SpectrumPtr spectrum = MakeFloatSpectrum({1}, 10.0, 9);
  T_SPECTRUM* raw = spectrum.get();
  EXPECT_STREQ(Plotmorph_FindEditor(), "");
  Answer("PlotmorphFailure", QMessageBox::Ok, "");
  EXPECT_EQ(Plotmorph_Launch(nullptr, data.file("curve.txt").c_str(), &raw), 0);
  EXPECT_EQ(shownText, "Could not launch the Plotmorph.");
  EXPECT_NE(shownDetail.find("\"plotmorph\" in the folders of PATH"), std::string::npos)
      << shownDetail;
  EXPECT_FALSE(FileExists(data.file("curve.txt")));

  // An editor, but a file that cannot be written: nothing is started.
  InstallEditor();
  const std::string unwritable = data.file("no folder/curve.txt");
  Answer("PlotmorphFailure", QMessageBox::Ok, "");
  EXPECT_EQ(Plotmorph_Launch(nullptr, unwritable.c_str(), &raw), 0);
  EXPECT_NE(shownDetail.find("could not be written"), std::string::npos) << shownDetail;
  EXPECT_FALSE(FileExists(unwritable + ".done"));
}

}  // namespace
