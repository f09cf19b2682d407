// The AD/DA Server page's pickers: the start picker opens on the program of the command line and
// completes it with the Feedwell arguments, which the command splitter gives back as the program
// and three arguments; a program path with blanks goes in double quotes; the stop picker takes
// the start command's program when the stop command is empty.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/settings/settings_command.h"
#include "analyser/settings/user_config.h"

namespace {

struct AudioServerTest : ::testing::Test, ConfigDialogFixture {
  AudioServerTest() {
    UConfig.SampleRate = 44100;
    UConfig.SoundThread.ADC_Channels = 2;
    dialog->UpdateControls(0, 0);
  }
  std::string Program(const std::string& relative) {
    const std::string path = settings.File(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::fclose(std::fopen(path.c_str(), "w"));
    return path;
  }
  // Picks the file in the picker once it is up (noting what it offered), then answers the
  // Feedwell question.
  void PickAndAnswer(const std::string& file, QMessageBox::StandardButton answer) {
    WhenShown("OpenDialog1", [this, file](QWidget* widget) {
      auto* picker = static_cast<QFileDialog*>(widget);
      offered = picker->findChild<QLineEdit*>("fileNameEdit")->text();
      picker->selectFile(QString::fromStdString(file));
      static_cast<QDialog*>(picker)->accept();
    });
    WhenShown("FeedwellQuestion", [answer](QWidget* widget) {
      static_cast<QMessageBox*>(widget)->button(answer)->click();
    });
  }
  QString offered;
};

TEST_F(AudioServerTest, TheStartPickerOpensOnTheProgramAndAddsTheFeedwellArguments) {
  const std::string program = Program("fw/feedwell");
  Type("Ed_CmdToStartADserver", QString::fromStdString(program + " /sr=48000 /ch=1 /of=\"x.dat\""));
  Type("Ed_ConsADCfname", "y.dat");
  PickAndAnswer(program, QMessageBox::Yes);
  Find<QPushButton>("Btn_StartAdServer")->click();
  EXPECT_EQ(offered.toStdString(), "feedwell");
  const std::string command = TextOf("Ed_CmdToStartADserver").toStdString();
  EXPECT_EQ(command, program + " /sr=44100 /ch=2 /of=\"y.dat\"");
  EXPECT_EQ(CFG_CommandToArguments(command.c_str()),
            (std::vector<std::string>{program, "/sr=44100", "/ch=2", "/of=y.dat"}));
}

TEST_F(AudioServerTest, AProgramPathWithBlanksIsQuotedAndSplitsWhole) {
  const std::string program = Program("my tools/feedwell");
  Type("Ed_ConsADCfname", "y.dat");
  PickAndAnswer(program, QMessageBox::Yes);
  Find<QPushButton>("Btn_StartAdServer")->click();
  const std::string command = TextOf("Ed_CmdToStartADserver").toStdString();
  EXPECT_EQ(command, "\"" + program + "\" /sr=44100 /ch=2 /of=\"y.dat\"");
  EXPECT_EQ(CFG_CommandToArguments(command.c_str()),
            (std::vector<std::string>{program, "/sr=44100", "/ch=2", "/of=y.dat"}));
  // No: the bare program.
  PickAndAnswer(program, QMessageBox::No);
  Find<QPushButton>("Btn_StartAdServer")->click();
  EXPECT_EQ(TextOf("Ed_CmdToStartADserver").toStdString(), "\"" + program + "\"");
}

TEST_F(AudioServerTest, AnEmptyStopCommandStartsFromTheStartCommandsProgram) {
  const std::string program = Program("fw/feedwell");
  Type("Ed_CmdToStartADserver", QString::fromStdString(program + " /sr=48000"));
  Type("Ed_CmdToStopADserver", "");
  PickAndAnswer(program, QMessageBox::Yes);
  Find<QPushButton>("Btn_StopAdServer")->click();
  EXPECT_EQ(offered.toStdString(), "feedwell");
  EXPECT_EQ(TextOf("Ed_CmdToStopADserver").toStdString(), program + " /quit");
}

TEST_F(AudioServerTest, EditingANameChecksThePageAgain) {
  Find<QAbstractButton>("Chk_ConsADCfile")->setChecked(true);
  Type("Ed_ConsADCfname", "");
  EXPECT_EQ(FieldColour(Find<QLineEdit>("Ed_ConsADCfname")), CFG_COLOUR_INVALID);
  Type("Ed_ConsADCfname", "in.dat");
  EXPECT_EQ(FieldColour(Find<QLineEdit>("Ed_ConsADCfname")), CFG_COLOUR_WINDOW);
}

}  // namespace
