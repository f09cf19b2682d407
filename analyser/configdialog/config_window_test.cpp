// The dialog as a window: its caption in a second instance, its placement in "CONFIG_WINDOW"
// through the settings file, "Stay on top", the channel button's question and the radio's
// re-connection on Apply.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <map>
#include <sstream>
#include <string>

#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/dialog_links.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

namespace {

struct ConfigWindowTest : ::testing::Test, ConfigDialogFixture {
  // Answers the channel question with the button when it comes up; counts the questions.
  void Answer(QMessageBox::StandardButton button) {
    WhenShown("ChannelQuestion", [this, button](QWidget* widget) {
      ++questions;
      auto* box = static_cast<QMessageBox*>(widget);
      text = box->text();
      box->button(button)->click();
    });
  }
  void ClickChannelButton() const { Find<QPushButton>("Btn_ModifyWhat")->click(); }
  QString Caption() const { return Find<QPushButton>("Btn_ModifyWhat")->text(); }
  int questions = 0;
  QString text;
};

TEST_F(ConfigWindowTest, ASecondInstanceNamesItsNumberInTheCaption) {
  InstanceNumber = 1;
  TConfigDlg second;
  InstanceNumber = 0;
  EXPECT_EQ(second.windowTitle(), "Audalyx Configuration [2]");
  EXPECT_EQ(dialog->windowTitle(), "Audalyx Configuration");
}

TEST_F(ConfigWindowTest, ThePlacementGoesThroughTheSettingsFile) {
  const std::string path = settings.File("placed.ini");
  const std::string script = settings.File("place.py");
  FILE* file = std::fopen(script.c_str(), "w");
  std::fputs(
      "import configparser, sys\n"
      "p = configparser.ConfigParser(interpolation=None)\n"
      "p.optionxform = str\n"
      "p['CONFIG_WINDOW'] = {'Left': '40', 'Top': '50', 'Width': '780', 'Height': '590',\n"
      "                      'FormStyle': '0'}\n"
      "p.write(open(sys.argv[1], 'w', encoding='cp1252'), space_around_delimiters=False)\n",
      file);
  std::fclose(file);
  ASSERT_EQ(CommandOutput("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1"), "");
  ASSERT_EQ(CFG_LoadSettings(path.c_str(), CFG_MASK_WINDOWS), CFG_LOAD_DONE);
  TConfigDlg placed;
  EXPECT_EQ(placed.geometry(), QRect(40, 50, 780, 590));

  placed.show();
  placed.move(60, 70);  // the frame's corner, as the window keeps it
  placed.resize(790, 600);
  placed.close();
  placed.show();
  placed.showMaximized();
  placed.SetFormStyle(FORM_STYLE_STAY_ON_TOP);
  placed.SetFormStyle(FORM_STYLE_NORMAL);
  placed.close();  // maximised: the last normal placement stays, the style is stored
  EXPECT_EQ(UConfig.ConfigWindow.Width, 790);
  EXPECT_EQ(UConfig.ConfigWindow.Left, 60);
  EXPECT_EQ(UConfig.ConfigWindow.FormStyle, FORM_STYLE_NORMAL);
  const std::string saved = settings.File("saved.ini");
  ASSERT_EQ(CFG_SaveSettings(saved.c_str(), CFG_MASK_WINDOWS), 0);
  const std::string keys = ParseWithConfigParser(saved);
  for (const char* line :
       {"[CONFIG_WINDOW] Left=60", "[CONFIG_WINDOW] Top=70", "[CONFIG_WINDOW] Width=790",
        "[CONFIG_WINDOW] Height=600", "[CONFIG_WINDOW] FormStyle=0"}) {
    EXPECT_NE(keys.find(line), std::string::npos) << line << " in\n" << keys;
  }
}

// The settings' integrity is checked under the dialog's letter when it is made, shown and placed,
// at each status tick and when an input device is added; each checkpoint with a number of its own.
TEST_F(ConfigWindowTest, TheIntegrityIsCheckedAtEachCheckpoint) {
  static std::vector<std::pair<char, int>> checks;
  checks.clear();
  ConfigDlg_Peers.CheckIntegrity = [](char module, int checkpoint) {
    checks.emplace_back(module, checkpoint);
  };
  const auto take = [] {
    std::vector<int> numbers;
    for (const auto& [module, number] : checks) {
      EXPECT_EQ(module, 'c');
      if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
        numbers.push_back(number);
    }
    checks.clear();
    return numbers;
  };
  auto made = std::make_unique<TConfigDlg>();
  const std::vector<int> creation = take();
  EXPECT_FALSE(creation.empty());
  made->show();
  const std::vector<int> showing = take();
  made->Timer1Timer();
  const std::vector<int> tick = take();
  made->close();
  const std::vector<int> closing = take();
  WhenShown("OpenDialog1", [](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); });
  made->show();
  take();
  made->Control<QPushButton>("Btn_AddInputDevice")->click();
  const std::vector<int> adding = take();
  made.reset();
  ConfigDlg_Peers.CheckIntegrity = nullptr;
  std::vector<int> own;  // the checkpoint each step has and the steps before it had not
  for (const std::vector<int>* step : {&creation, &showing, &tick, &closing, &adding}) {
    int first = 0;
    for (int number : *step) {
      if (std::find(own.begin(), own.end(), number) == own.end()) {
        first = number;
        break;
      }
    }
    EXPECT_NE(first, 0) << "a step without a checkpoint of its own";
    own.push_back(first);
  }
}

// The Escape key closes the dialog as its close button does: the placement is stored, the status
// timer stops.
TEST_F(ConfigWindowTest, EscapeClosesLikeTheCloseButton) {
  dialog->move(70, 80);
  dialog->resize(790, 590);
  auto* timer = Find<QTimer>("Timer1");
  ASSERT_TRUE(timer->isActive());
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(UConfig.ConfigWindow.Left, 70);
  EXPECT_EQ(UConfig.ConfigWindow.Width, 790);
}

// Close applies the edits first, then closes as the window's own close does.
TEST_F(ConfigWindowTest, CloseAppliesTheEditsAndClosesTheDialog) {
  Type("Ed_SpecGraphArea", "333");
  dialog->move(90, 100);
  dialog->resize(790, 590);
  Find<QPushButton>("Btn_Close")->click();
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, 333);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(Find<QTimer>("Timer1")->isActive());
  EXPECT_EQ(UConfig.ConfigWindow.Left, 90);
}

// Each showing starts afresh: no earlier messages, no correction marks, the status timer at 200 ms,
// and the settings changed meanwhile elsewhere taken as the ones shown (an Apply without edits asks
// no display to re-read).
TEST_F(ConfigWindowTest, ShowingAgainClearsMessagesAndMarksAndRetakesTheSettings) {
  Type("Ed_AmplMin", "0");
  Type("Ed_AmplMax", "0");
  Apply();
  ASSERT_EQ(FieldColour(Find<QLineEdit>("Ed_AmplMin")), CFG_COLOUR_INVALID);
  const QString rangeError = "Error: illegal amplitude- (or magnitude-) range !";
  ASSERT_TRUE(Memo().contains(rangeError));
  dialog->close();
  UConfig.Display[0].SpecGraphArea = 444;
  dialog->show();
  EXPECT_FALSE(Memo().contains(rangeError));
  for (const char* field : {"Ed_AmplMin", "Ed_AmplMax"}) {
    EXPECT_EQ(FieldColour(Find<QLineEdit>(field)), CFG_COLOUR_WINDOW) << field;
  }
  EXPECT_TRUE(Find<QTimer>("Timer1")->isActive());
  EXPECT_EQ(Find<QTimer>("Timer1")->interval(), 200);
  EXPECT_EQ(TextOf("Ed_SpecGraphArea"), "444");
  displayRequests = 0;
  Apply();
  EXPECT_EQ(displayRequests, 0);
}

// The start-up status names the dialog's creation before its pages are built and after it is
// placed, and its end; each line with the number of page controls that existed then.
TEST_F(ConfigWindowTest, TheStartUpStatusNamesCreationAndDestruction) {
  static std::vector<std::string> lines;
  lines.clear();
  ConfigDlg_Peers.StatusLine = [](const char* text) {
    int pageControls = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
      pageControls += widget->objectName() == "PC_Config" ? 1 : 0;
    }
    lines.push_back(std::string(text) + " " + std::to_string(pageControls));
  };
  auto made = std::make_unique<TConfigDlg>();
  EXPECT_EQ(lines,
            (std::vector<std::string>{"creating config dialog 1", "created config dialog 2"}));
  lines.clear();
  made.reset();
  EXPECT_EQ(lines, std::vector<std::string>{"destroyed config dialog 2"});
}

TEST_F(ConfigWindowTest, StayOnTopTwiceIsNormalAgainAndSurvivesRecreation) {
  dialog->SetFormStyle(FORM_STYLE_STAY_ON_TOP);
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(dialog->isVisible());
  dialog->close();
  EXPECT_EQ(UConfig.ConfigWindow.FormStyle, FORM_STYLE_STAY_ON_TOP);
  {
    TConfigDlg again;
    EXPECT_EQ(again.FormStyle(), FORM_STYLE_STAY_ON_TOP);
  }
  dialog->show();
  dialog->SetFormStyle(FORM_STYLE_NORMAL);
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  dialog->close();
  EXPECT_EQ(UConfig.ConfigWindow.FormStyle, FORM_STYLE_NORMAL);
}

// "Stay on top" through the dialog's context menu, as the user chooses it.
void ChooseStayOnTop(TConfigDlg& dialog, bool* checkedBefore) {
  WhenShown("ConfigDlgMenu", [checkedBefore](QWidget* widget) {
    auto* menu = static_cast<QMenu*>(widget);
    QAction* item = menu->actions().value(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Stay on top");
    *checkedBefore = item->isChecked();
    menu->setActiveAction(item);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                          dialog.mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(&dialog, &event);
}

TEST_F(ConfigWindowTest, TheContextMenuTogglesStayOnTopAndShowsItsState) {
  dialog->setGeometry(130, 140, 790, 590);
  bool checked = true;
  ChooseStayOnTop(*dialog, &checked);
  EXPECT_FALSE(checked);
  EXPECT_EQ(dialog->FormStyle(), FORM_STYLE_STAY_ON_TOP);
  EXPECT_EQ(dialog->geometry(), QRect(130, 140, 790, 590));  // the window stays where it was
  ChooseStayOnTop(*dialog, &checked);
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialog->FormStyle(), FORM_STYLE_NORMAL);
  EXPECT_EQ(dialog->geometry(), QRect(130, 140, 790, 590));
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ConfigWindowTest, CancelKeepsTheChannelTheCaptionAndTheEdits) {
  Type("Ed_NumInputChannels", "2");
  const QString caption = Caption();
  Type("Ed_SpecGraphArea", "333");
  Answer(QMessageBox::Cancel);
  ClickChannelButton();
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(text,
            "Apply the settings for the LEFT channel\r\nbefore switching to the new channel ?");
  EXPECT_EQ(dialog->State().ShownChannel, 0);
  EXPECT_EQ(Caption(), caption);
  EXPECT_EQ(TextOf("Ed_SpecGraphArea"), "333");
}

TEST_F(ConfigWindowTest, NoDiscardsTheEditsAndSwitches) {
  Type("Ed_NumInputChannels", "2");
  const int32_t area = UConfig.Display[0].SpecGraphArea;
  Type("Ed_SpecGraphArea", "333");
  Answer(QMessageBox::No);
  ClickChannelButton();
  EXPECT_EQ(dialog->State().ShownChannel, 1);
  EXPECT_EQ(Caption(), "Shown: Settings for Analyser 1, channel 2 (R)");
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, area);
  EXPECT_EQ(TextOf("Ed_SpecGraphArea"), QString::number(area));
}

TEST_F(ConfigWindowTest, YesToAllAppliesAndAsksNoMore) {
  Type("Ed_NumInputChannels", "2");
  Type("Ed_SpecGraphArea", "333");
  Answer(QMessageBox::YesToAll);
  ClickChannelButton();
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, 333);
  EXPECT_EQ(dialog->State().ShownChannel, 1);
  Type("Ed_SpecGraphArea", "334");
  ClickChannelButton();  // no question, but still applied
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, 334);
  EXPECT_EQ(dialog->State().ShownChannel, 2);
}

// A channel count that is no number counts as two channels: the question comes.
TEST_F(ConfigWindowTest, AChannelCountThatIsNoNumberAsksAsForTwo) {
  Type("Ed_NumInputChannels", "two");
  Answer(QMessageBox::Cancel);
  ClickChannelButton();
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(dialog->State().ShownChannel, 0);
}

TEST_F(ConfigWindowTest, OneInputChannelCyclesWithoutAQuestionAndTheCorrelatorGoesTo0) {
  Type("Ed_NumInputChannels", "1");
  int seen[5];
  for (int& channel : seen) {
    channel = dialog->State().ShownChannel;
    ClickChannelButton();
  }
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(std::vector<int>(seen, seen + 5), (std::vector<int>{0, 1, 2, 3, 0}));
  dialog->SelectAnalyserChannel(4);
  ClickChannelButton();
  EXPECT_EQ(dialog->State().ShownChannel, 0);
}

// The debug window as the dialog sees it: the pages it was asked to show.
std::vector<int> shownPages;
int ShowPage(int page) {
  shownPages.push_back(page);
  return 1;
}
int IsPageShown(int) { return 0; }
int FindAndSelect(const char*) { return 0; }

TEST_F(ConfigWindowTest, ApplyOnTheTrxPageWithANetworkPortOpensTheTrafficMonitor) {
  static const T_DebugWindowService service{ShowPage, IsPageShown, FindAndSelect};
  DebugWindow_SetService(&service);
  shownPages.clear();
  auto* pages = Find<QTabWidget>("PC_Config");
  pages->setCurrentWidget(Find<QWidget>("TS_TrxControl"));
  static int circuitRedraws = 0;
  circuitRedraws = 0;
  ConfigDlg_Peers.RequestCircuitRedraw = [] { ++circuitRedraws; };
  std::strcpy(MConfig.RigPorts[0].FullPortName, "COM3");
  dialog->UpdateControls(0, 0);
  ErrorHistory_OpenRequest = 1;  // the main window was about to show the error page
  Apply();
  EXPECT_TRUE(shownPages.empty());
  EXPECT_FALSE(Memo().contains("'Port' is a network address;"));
  EXPECT_EQ(ErrorHistory_OpenRequest.load(), 1);
  EXPECT_EQ(circuitRedraws, 1);

  Type("CB_RadioPortNr", "udp://127.0.0.1:50001");
  Apply();
  EXPECT_STREQ(MConfig.RigPorts[0].FullPortName, "udp://127.0.0.1:50001");
  EXPECT_EQ(shownPages, std::vector<int>{DEBUG_PAGE_COMMS});
  EXPECT_TRUE(Memo().contains("'Port' is a network address;"));
  EXPECT_TRUE(Memo().contains("opening traffic monitor and re-connecting"));
  EXPECT_EQ(ErrorHistory_OpenRequest.load(), 0);  // the traffic monitor is shown instead
  EXPECT_EQ(circuitRedraws, 2);
  ErrorHistory_OpenRequest = 0;
  RigControl_Stop(&RigControl);
  DebugWindow_SetService(nullptr);
}

TEST_F(ConfigWindowTest, HelpNamesTheTopicOfTheActivePage) {
  auto* pages = Find<QTabWidget>("PC_Config");
  pages->setCurrentWidget(Find<QWidget>("TS_Spectrum4"));
  EXPECT_EQ(dialog->HelpContextOfActivePage(), 200);
  pages->setCurrentWidget(Find<QWidget>("TS_WaveFile"));
  EXPECT_EQ(dialog->HelpContextOfActivePage(), 1400);
}

// F1 in a field opens the topic of its group or page where they have one, else the dialog's.
TEST_F(ConfigWindowTest, F1OpensTheTopicOfTheFieldsGroupOrPage) {
  static T_HelpTopic topics[] = {{200, "config.htm", "dialog"},    {211, "trx.htm", "radio"},
                                 {220, "audio.htm", "io"},         {260, "fft.htm", "fft"},
                                 {270, "spectrum.htm", "display"}, {0, "", ""}};
  HELP_SetHtmlBrowser("/bin/true");
  HELP_Init(nullptr, "/nonexistent-help-folder", "https://help.invalid/", topics, 1);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  auto* pages = Find<QTabWidget>("PC_Config");
  const struct {
    const char* page;
    const char* field;
    const char* opened;
  } cases[] = {
      {"TS_TrxControl", "CB_RadioPortNr", "trx.htm#radio"},
      {"TS_AudioSettings", "Ed_NumInputChannels", "audio.htm#io"},
      {"TS_FFT_Settings", "Ed_FftCenterFreq", "fft.htm#fft"},
      {"TS_Spectrum2", "Ed_AmplMax", "spectrum.htm#display"},
      {"TS_Memory", "Ed_SpectrumBufSize_RAM_MByte", "config.htm#dialog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    pages->setCurrentWidget(Find<QWidget>(c.page));
    QWidget* field = Find<QWidget>(c.field);
    field->setFocus();
    HELP_ShowTopicFile("none.htm", "");
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_NE(std::string(HELP_GetLastCommandLine()).find(c.opened), std::string::npos)
        << HELP_GetLastCommandLine();
  }
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
}

// A click of a label, as the mouse gives it.
void ClickLabel(QWidget* label) {
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(label, &release);
}

// The circuit window's menus, the calibrator and the topics of help buttons and labels reached
// from the pages.
TEST_F(ConfigWindowTest, LinksReachTheCircuitMenusTheCalibratorAndTheirHelpTopics) {
  static std::vector<std::string> menus;
  static int calibrators = 0;
  menus.clear();
  ConfigDlg_Peers.ShowCircuitMenu = [](const char* menu) { menus.push_back(menu); };
  ConfigDlg_Peers.ShowSrCalibrator = [] { ++calibrators; };
  static int offsetCalibrators = 0, circuitWindows = 0;
  ConfigDlg_Peers.ShowFoCalibrator = [] { ++offsetCalibrators; };
  ConfigDlg_Peers.ShowCircuitWindow = [](bool triggerMenu) {
    if (!triggerMenu) ++circuitWindows;
  };
  ClickLabel(Find<QWidget>("Lab_IQ_Adjustment"));
  ClickLabel(Find<QWidget>("Lab_WSTrigCfg"));
  ClickLabel(Find<QWidget>("Lab_LinkToCircuit1"));
  Find<QPushButton>("Btn_DriftCalib")->click();
  Find<QPushButton>("Btn_OpenFOCal")->click();
  Find<QPushButton>("Btn_SpectrumChannels")->click();
  EXPECT_EQ(menus, (std::vector<std::string>{"Popup_ADC", "PM_Trigger", "PM_Trigger"}));
  EXPECT_EQ(calibrators, 1);
  EXPECT_EQ(offsetCalibrators, 1) << "the FFT page's \"what's that ?\" opens the offset page";
  EXPECT_EQ(circuitWindows, 1) << "the spectrum page's channel button shows the circuit window";
  ConfigDlg_Peers.ShowCircuitMenu = nullptr;
  ConfigDlg_Peers.ShowSrCalibrator = nullptr;
  ConfigDlg_Peers.ShowFoCalibrator = nullptr;
  ConfigDlg_Peers.ShowCircuitWindow = nullptr;

  // Help: a browser stand-in records the page it was given.
  platform::files::TempFolder folder;
  const std::string record = folder.file("opened.txt");
  const std::string script = folder.file("browser.sh");
  WriteWholeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + record + "\n");
  chmod(script.c_str(), 0755);
  static T_HelpTopic topics[3] = {};
  topics[0] = T_HelpTopic{770, "srcal.htm", "about"};
  topics[1] = T_HelpTopic{195, "rdf.htm", "rotation"};
  HELP_SetHtmlBrowser(("\"" + script + "\"").c_str());
  HELP_Init(nullptr, folder.path().c_str(), "https://help.invalid/", topics, 1);
  Find<QPushButton>("Btn_Help_SRcal")->click();
  ClickLabel(Find<QWidget>("Lab_RdfRotDir"));
  std::string opened;
  for (int i = 0; i < 200 && std::count(opened.begin(), opened.end(), '\n') < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    opened = std::filesystem::exists(record) ? ReadWholeFile(record) : "";
  }
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_NE(opened.find("srcal.htm#about"), std::string::npos) << opened;
  EXPECT_NE(opened.find("rdf.htm#rotation"), std::string::npos) << opened;
}

// Brings the page (and inner page) that holds the control to the front; the dialog's page.
QWidget* BringToFront(QWidget* control, QTabWidget* pages) {
  QWidget* page = nullptr;
  for (QWidget* child = control; child->parentWidget() != nullptr; child = child->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs == nullptr) continue;
    tabs->setCurrentWidget(child);
    if (tabs == pages) page = child;
  }
  return page;
}

void Click(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->click();
  } else {
    ClickLabel(control);
  }
}

// Every control the tables name stands on a page and is seen there; its click shows the page it
// names (with the inner page and the focus) or opens its help topic.
TEST_F(ConfigWindowTest, EveryLinkAndHelpControlIsPlacedAndLeadsWhereItsTableSays) {
  auto* pages = Find<QTabWidget>("PC_Config");
  auto* system = Find<QTabWidget>("PC_System");
  dialog->activateWindow();
  QApplication::setActiveWindow(dialog.get());
  for (const T_DialogLink& link : ConfigDlg_Links()) {
    SCOPED_TRACE(link.control);
    QWidget* control = Find<QWidget>(link.control);
    ASSERT_NE(control, nullptr);
    QWidget* home = BringToFront(control, pages);
    ASSERT_NE(home, nullptr) << "not on a page";
    EXPECT_TRUE(control->isVisible());
    EXPECT_NE(home->objectName(), link.page);
    if (link.innerPage != nullptr) system->setCurrentIndex(system->count() - 1);
    Click(control);
    EXPECT_EQ(pages->currentWidget()->objectName(), link.page);
    if (link.focus != nullptr) EXPECT_EQ(dialog->focusWidget(), Find<QWidget>(link.focus));
    if (link.innerPage != nullptr) EXPECT_EQ(system->currentWidget()->objectName(), link.innerPage);
  }

  // Each help topic a page of its own; the launcher names the page it opened last.
  platform::files::TempFolder folder;
  std::vector<T_HelpTopic> topics;
  for (const T_DialogHelpControl& help : ConfigDlg_HelpControls()) {
    T_HelpTopic topic{};
    topic.context = help.context;
    std::snprintf(topic.page, sizeof topic.page, "topic%d.htm", help.context);
    topics.push_back(topic);
  }
  topics.push_back(T_HelpTopic{});
  HELP_SetHtmlBrowser("/bin/true");
  HELP_Init(nullptr, folder.path().c_str(), "https://help.invalid/", topics.data(), 1);
  for (const T_DialogHelpControl& help : ConfigDlg_HelpControls()) {
    SCOPED_TRACE(help.control);
    QWidget* control = Find<QWidget>(help.control);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(BringToFront(control, pages), nullptr) << "not on a page";
    EXPECT_TRUE(control->isVisible());
    HELP_ShowTopicFile("none.htm", "");
    Click(control);
    EXPECT_NE(std::string(HELP_GetLastCommandLine())
                  .find("/topic" + std::to_string(help.context) + ".htm\""),
              std::string::npos)
        << HELP_GetLastCommandLine();
  }
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
}

}  // namespace
