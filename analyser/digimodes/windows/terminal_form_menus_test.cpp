// The terminal window's menus, layout and debugging aids off-screen: the signal source and input
// type, the scope's popup menu, the Hell font dialog, the help items and contexts, the stored
// panel sizes, the debug labels and "Debugging Info #1", and the log dialog's folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/psk_det.h"
#include "analyser/digimodes/windows/terminal_debug_info.h"
#include "analyser/digimodes/windows/terminal_form.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// Drives the menus of channel 0's terminal without popping them up: a test sets the configuration,
// shows the form, emits aboutToShow on a menu, triggers its actions and checks configuration,
// engine state or captions. Modal dialogs are answered by a WhenShown callback, which has to be
// registered before the triggering call because that call blocks until the dialog closes. Requests
// to show another window land in this list, which outlives a single test and is therefore cleared
// in SetUp.
std::vector<int> WindowsShown;

// Combines the engine fixture with the widget application, and replaces the hook that would show
// other windows of the program.
class TerminalMenus : public DigimodeFixture, public WidgetApplication {
 protected:
  // The sample rate given here reappears as "8000.0 Hz" in the debugging text checked further
  // down.
  TerminalMenus() : DigimodeFixture(8000.0) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    TerminalWindows_Register(nullptr);
    WindowsShown.clear();
    // Records the requested number instead of opening a window; the second argument is ignored and
    // 1 is returned to the caller.
    TerminalPeers.ShowWindowByNumber = [](int number, int) {
      WindowsShown.push_back(number);
      return 1;
    };
    // Stored panel sizes from an earlier test would change the layout, so the window's settings
    // start from zero. The position below has to be set after this, or it would be wiped.
    std::memset(&UConfig.Terminals[0], 0, sizeof UConfig.Terminals[0]);
    UConfig.Terminals[0].Placement.Left = UConfig.Terminals[0].Placement.Top = -20;
  }
  void TearDown() override {
    // The forms go first, while the engine and the hook they may use are still there.
    Terminals_CloseAll();
    TerminalPeers.ShowWindowByNumber = nullptr;
    DigimodeFixture::TearDown();
  }
  // The form is built and laid out from the settings of channel 0, so tests set what they need
  // before calling this.
  TTerminalForm* Shown() {
    ShowTerminalForm(0, 1);
    return TerminalForm(0);
  }
  // The menu of the bar (or the popup) by its title, after its aboutToShow.
  static QMenu* Opened(QWidget* form, const QString& title) {
    // Matches either the visible title or the object name, because some titles change at run time.
    // Titles are compared with their ampersands, as in "&Settings". Returns null when nothing
    // matches.
    for (QMenu* m : form->findChildren<QMenu*>()) {
      if (m->title() == title || m->objectName() == title) {
        // Emitting the signal runs the refresh handlers just as opening would, but shows nothing
        // and enters no menu loop.
        emit m->aboutToShow();
        return m;
      }
    }
    return nullptr;
  }
  // Compares the whole text, ampersands included, and returns null on a miss, so a renamed item
  // makes the lookup fail.
  static QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
};

TEST_F(TerminalMenus, SignalSourceAndInputType) {
  // Code 7 is the mixer's left output, which the title has to show as "L3".
  DigimodeConfig[0].DemodSource1 = 7;
  DigimodeConfig[0].ComplexInput = 0;
  TTerminalForm* form = Shown();
  Opened(form, "&Settings");
  QMenu* source = form->findChild<QMenu*>("MI_SignalSource");
  QMenu* input = form->findChild<QMenu*>("MI_InputType");
  ASSERT_TRUE(source && input);
  EXPECT_EQ(source->title(), "Signal Source (\"I\"): L3");
  EXPECT_EQ(input->title(), "Input type : REAL");
  // Includes the taps whose code differs from their place in the menu, such as L5 with code 3,
  // where a mix-up of position and code would show.
  const struct {
    const char* item;
    int tap;
  } taps[] = {
      {"L1 (left input from soundcard or ADC)", 1}, {"R1 (right input from soundcard or ADC)", 2},
      {"L2 (left output of black box 1)", 5},       {"R4 (right output of the filter)", 10},
      {"L5 (left output to soundcard or DAC)", 3},  {"R5 ( right output to soundcard or DAC)", 4}};
  for (const auto& t : taps) {
    QAction* a = Item(source, t.item);
    ASSERT_NE(a, nullptr) << t.item;
    a->trigger();
    EXPECT_EQ(DigimodeConfig[0].DemodSource1, t.tap) << t.item;
  }
  // Triggering an item does not touch the title; the menu has to open again. The last tap
  // triggered was code 4, hence "R5".
  Opened(form, "&Settings");
  EXPECT_EQ(source->title(), "Signal Source (\"I\"): R5");
  Item(source, "Show these sources in the circuit diagram")->trigger();
  EXPECT_EQ(WindowsShown, std::vector<int>{5});
  Item(input, "Complex ( with I/Q processing for SDRs )")->trigger();
  EXPECT_EQ(DigimodeConfig[0].ComplexInput, 1);
  Opened(form, "&Settings");
  EXPECT_EQ(input->title(), "Input type : Complex (I/Q)");
  Item(input, "Real (single channel, only positive frequencies)")->trigger();
  EXPECT_EQ(DigimodeConfig[0].ComplexInput, 0);
}

// The popup checks the effective mode (automatic gives bit phase vectors for PSK) and the three
// switches; its items set the mode and toggle the switches.
TEST_F(TerminalMenus, TheScopesPopupMenu) {
  // A reference to the live settings, so the later expectations on c see what the menu items
  // wrote.
  T_DigimodeConfig& c = DigimodeConfig[0];
  c.OperMode = 1;
  c.Modulation = 8;
  c.symbol_rate = 31.25;
  c.ScopeMode = 5;
  c.ScopeVertOpt = 0;
  c.ScopeHorzOpt = 4;
  // The engine is restarted after the mode changes so that the automatic scope mode is worked out
  // for PSK.
  Restart();
  TTerminalForm* form = Shown();
  QMenu* popup = Opened(form, "Pop_TuningScope");
  ASSERT_NE(popup, nullptr);
  // Collects the ticked captions in menu order, so the expected lists have to follow that order
  // too.
  auto checked = [&] {
    std::vector<std::string> on;
    for (QAction* a : popup->actions())
      if (a->isChecked()) on.push_back(a->text().toStdString());
    return on;
  };
  // ScopeMode is 5, yet "Automatic" is missing from the list: the popup ticks the mode that
  // results from it. Slow-fade is ticked because ScopeHorzOpt is 4.
  EXPECT_EQ(checked(),
            (std::vector<std::string>{"Bit Phase Vectors", "\"Slow-fade\" scope display"}));
  Item(popup, "U(t) for mark and space (or their equivalents)")->trigger();
  Item(popup, "Common vertical area (for all U(t)-channels)")->trigger();
  Item(popup, "Stopped")->trigger();
  Item(popup, "\"Slow-fade\" scope display")->trigger();
  EXPECT_EQ(c.ScopeMode, 2);
  // The switches flip single bits: 0 ^ 1 gives 1 here and 4 ^ 4 gives 0 below.
  EXPECT_EQ(c.ScopeVertOpt, 1);
  EXPECT_EQ(c.ScopeHorzOpt, 0);
  EXPECT_EQ(Digimode_Channel(0)->shared.scope_stopped, 1);
  // Clicked actions have already flipped their own ticks. Refreshing first means the comparison
  // tests what is read back from settings and engine.
  emit popup->aboutToShow();
  EXPECT_EQ(checked(),
            (std::vector<std::string>{"U(t) for mark and space (or their equivalents)",
                                      "Common vertical area (for all U(t)-channels)", "Stopped"}));
  Item(popup, "Automatic (scope display depending on the digimode)")->trigger();
  EXPECT_EQ(c.ScopeMode, 5);
}

// The dialog's font becomes the channel's "HELL_FONT" (name, height as negative pixels, style
// bits) and the strip's height follows it.
TEST_F(TerminalMenus, SelectHellFont) {
  TTerminalForm* form = Shown();
  // Taken before the dialog runs, as the strip is resized as soon as the font is accepted.
  const int before = form->HellStrip().Height();
  // Registered ahead of the trigger, which returns only after this callback has accepted the
  // dialog.
  WhenShown("HellFontDialog", [](QWidget* w) {
    auto* dialog = static_cast<QFontDialog*>(w);
    QFont font("DejaVu Sans");
    font.setPointSize(18);  // 24 pixels at 96 dots per inch
    font.setBold(true);
    font.setUnderline(true);
    dialog->setCurrentFont(font);
    dialog->accept();
  });
  Opened(form, "&Settings");
  Item(Opened(form, "&Settings"), "Select HELL font")->trigger();
  const auto& hell = DigimodeConfig[0].HellFont;
  EXPECT_STREQ(hell.name, "DejaVu Sans");
  // 18 points * 96 / 72 = 24 pixels, stored negative.
  EXPECT_EQ(hell.height, -24);
  // Bold and underline are set and italic is not, so the bit of value 2 stays clear and the style
  // is 5.
  EXPECT_EQ(hell.style, 1 | 4);
  EXPECT_GT(form->HellStrip().Height(), before);
  EXPECT_GE(form->HellStrip().Height(), 24);
}

// Help items and help contexts of the window's groups.
TEST_F(TerminalMenus, HelpItemsAndContexts) {
  TTerminalForm* form = Shown();
  QMenu* help = Opened(form, "&Help");
  ASSERT_NE(help, nullptr);
  for (const char* item : {"&Index", "Help", "Debugging Info #1"})
    EXPECT_NE(Item(help, item), nullptr) << item;
  // Comparing the complete map also catches an extra or renamed group box. A group without the
  // property would appear with context 0. The double ampersand in a title is Qt's way of showing a
  // single one.
  std::map<std::string, int> contexts;
  for (QGroupBox* g : form->findChildren<QGroupBox*>())
    contexts[g->title().toStdString()] = g->property("helpContext").toInt();
  EXPECT_EQ(contexts, (std::map<std::string, int>{
                          {"Tuning && Control", 1310}, {"Receive", 1330}, {"Transmit", 1320}}));
}

// The left panel's width, the scope's height and the transmit group's height are stored and
// restored; "TxHeight" larger than the form gives the form height - 32; the receive group keeps
// at least 32 pixels when the form shrinks.
TEST_F(TerminalMenus, PanelSizesAreStoredAndRestored) {
  T_TerminalWindowConfig& w = UConfig.Terminals[0];
  // Stored before the form is shown, so that showing it has to restore these sizes.
  w.Placement.Width = 720;
  w.Placement.Height = 480;
  w.TuWidth = 230;
  w.TuHeight = 90;
  w.TxHeight = 150;
  TTerminalForm* form = Shown();
  // Lets pending layout events run, otherwise the sizes read below could be those from before the
  // layout.
  QApplication::processEvents();
  QGroupBox *left = nullptr, *transmit = nullptr;
  for (QGroupBox* g : form->findChildren<QGroupBox*>()) {
    if (g->title() == "Tuning && Control") left = g;
    if (g->title() == "Transmit") transmit = g;
  }
  ASSERT_TRUE(left && transmit);
  // A widget put into a splitter becomes its child, so the group's parent is the splitter that
  // divides receive from transmit.
  auto* right = static_cast<QSplitter*>(transmit->parentWidget());
  auto* scope = form->findChild<QLabel*>("Img_TuningScope");
  // Splitter panels get some tolerance for handles and margins; the scope's height is expected
  // exactly.
  EXPECT_NEAR(left->width(), 230, 8);
  EXPECT_EQ(scope->height(), 90);
  EXPECT_NEAR(transmit->height(), 150, 12);
  // Cleared first, so the values checked next can only come from SaveWindowLayout.
  w.TuWidth = w.TuHeight = w.TxHeight = 0;
  form->SaveWindowLayout();
  EXPECT_NEAR(w.TuWidth, 230, 8);
  EXPECT_EQ(w.TuHeight, 90);
  EXPECT_NEAR(w.TxHeight, 150, 12);

  // Far more than the 480 pixel high form can give, to reach the limit on the transmit group.
  w.TxHeight = 5000;
  form->RestoreWindowLayout();
  QApplication::processEvents();
  EXPECT_EQ(right->sizes()[0], 32);  // all the rest goes to the transmit group
  right->setSizes({0, 10000});       // the splitter pulled to the top
  EXPECT_EQ(right->sizes()[0], 32);
  // At 150 pixels the form has much less room than before, and the receive group still must not
  // fall below its minimum.
  form->resize(720, 150);
  QApplication::processEvents();
  EXPECT_GE(right->sizes()[0], 32);
}

TEST_F(TerminalMenus, DebugLabelsAndDebuggingInfo) {
  T_DigimodeConfig& c = DigimodeConfig[0];
  c.OperMode = 1;
  c.Modulation = 5;
  c.symbol_rate = 45.45;
  Restart();
  // This mode leaves the channel without a PSK detector, so the function returns a fixed message.
  // No form is needed for it.
  EXPECT_EQ(Terminal_DebuggingInfo(0), "PSK detector not initialized");
  c.Modulation = 8;
  c.symbol_rate = 31.25;
  Restart();
  TTerminalForm* form = Shown();
  t_DigM_Vars* v = Digimode_Channel(0);
  // Planted by hand in the engine's shared block, so the third and fourth labels have known values
  // to show.
  v->shared.bit_sync_phase = 37;
  v->shared.bit_sync_jitter = 4;
  for (int i = 0; i < 7; ++i) form->TimerTick();  // at least one blink tick
  std::vector<std::string> labels;
  // The labels are named from 1, while the vector counts from 0: "Lab_Debug3" is labels[2].
  for (int i = 1; i <= 4; ++i)
    labels.push_back(form->findChild<QLabel*>(QString("Lab_Debug%1").arg(i))->text().toStdString());
  EXPECT_EQ(labels[0], "state=" + std::to_string(v->shared.tx_progress));
  EXPECT_EQ(labels[1], "reqst=" + std::to_string(v->mode_block.requested_state));
  EXPECT_EQ(labels[2], "SyncPhase=37%");
  EXPECT_EQ(labels[3], "SyncJitter=4%");
  // Stops the test here if there is no detector, since the expected text below is built from its
  // values.
  ASSERT_NE(v->psk_det, nullptr);
  const std::string info = Terminal_DebuggingInfo(0);
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // this.
  EXPECT_EQ(info.rfind("Internal input sample rate: 8000.0 Hz\r\nInternal output sample rate: ", 0),
            0u)
      << info;
  EXPECT_NE(info.find("\r\nPSK symbol rate: 31.25\r\nPSK decimation ratio: " +
                      std::to_string(v->psk_det->DecimationRatio()) + "\r\n"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("\r\nOversampling factor: " + std::to_string(v->psk_det->SamplesPerSymbol())),
            std::string::npos)
      << info;
  std::string shown;
  WhenShown("QMessageBox", [&](QWidget* w) {
    shown = static_cast<QMessageBox*>(w)->text().toStdString();
    static_cast<QMessageBox*>(w)->accept();
  });
  Item(Opened(form, "&Help"), "Debugging Info #1")->trigger();
  // The message box builds its text anew when clicked; nothing changes the engine's values in
  // between, so it has to equal the earlier string.
  EXPECT_EQ(shown, info);
}

// "Start logging decoder output" opens in the "logfiles" folder with the channel's log name.
TEST_F(TerminalMenus, TheLogDialogStartsInLogfiles) {
  platform::files::TempFolder folder;
  // The data folder is a global buffer shared with other tests, so its whole content is kept for
  // putting back.
  char saved[sizeof DataFilesFolder];
  std::memcpy(saved, DataFilesFolder, sizeof saved);
  SafeStrCopy(DataFilesFolder, folder.path().c_str(), sizeof DataFilesFolder);
  // Created beforehand, so that the dialog has an existing folder to open in.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("logfiles"))));
  SafeStrCopy(DigimodeConfig[0].DecoderLogfile, "Term1.txt",
              sizeof DigimodeConfig[0].DecoderLogfile);
  TTerminalForm* form = Shown();
  QString directory, selected;
  WhenShown("QFileDialog", [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    directory = dialog->directory().absolutePath();
    // value(0) yields an empty string when nothing is preselected, so that case fails the
    // comparison instead of reading past the list.
    selected = dialog->selectedFiles().value(0);
    // Rejecting the dialog ends the call without choosing a log file; only the proposed folder and
    // name matter here.
    dialog->reject();
  });
  Item(Opened(form, "&File"), "Start logging decoder output")->trigger();
  // Put back before the expectations, so a failed comparison does not leave the temporary path
  // behind.
  std::memcpy(DataFilesFolder, saved, sizeof saved);
  EXPECT_EQ(directory.toStdString(), folder.file("logfiles"));
  EXPECT_EQ(selected.toStdString(), folder.file("logfiles/Term1.txt"));
}

}  // namespace
