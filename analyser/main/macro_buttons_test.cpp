// The macro buttons of the main window: the editor with its hot-key capture, the buttons' click,
// caption refresh and colours, and the interpreter's "button" object.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <functional>

#include <gtest/gtest.h>

#include "analyser/common/clock.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/common/units.h"
#include "analyser/main/hotkey_codes.h"
#include "analyser/main/interpreter_spectra.h"
#include "analyser/main/macro_button_editor.h"
#include "analyser/main/macro_buttons_panel.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/window_proc.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/testing/test_clock.h"

namespace {

// Starts from a zeroed record and copies both texts unchecked, so they must fit their fields;
// Commands holds 255 characters.
T_MacroButton Record(const char* exprs, const char* commands, int options, int hotkey) {
  T_MacroButton d{};
  std::strcpy(d.Exprs, exprs);
  std::strcpy(d.Commands, commands);
  d.Options = options;
  d.Hotkey = hotkey;
  return d;
}

template <typename T>
T* Child(QWidget* w, const char* name) {
  // Searches the whole widget tree by type and object name, hidden children included, so a failed
  // lookup is reported with the name that was asked for.
  T* child = w->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Goes through a real mouse click, so the dialog's own handlers run. The editor callbacks end with
// it because Edit returns only after OK or Cancel.
void Press(QWidget* w, const char* button) {
  QTest::mouseClick(Child<QPushButton>(w, button), Qt::LeftButton);
}

// Needs an application but no main window: the editors here are made without a parent.
class MacroEditor : public ::testing::Test, public WidgetApplication {};

TEST_F(MacroEditor, APressedKeyInTheEmptyFieldBecomesItsCodeAndName) {
  // A code is the virtual key plus 0x100 for Shift, 0x200 for Ctrl and 0x400 for Alt: F5 is 116,
  // so Ctrl-F5 is 116 + 512 = 628 and Alt-F5 is 116 + 1024 = 1140. Alt-F5 and Ctrl-Shift-A are
  // stored although they have no name to show.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;
    const char* name;
  } cases[] = {
      {Qt::Key_F5, Qt::NoModifier, 116, " = F5"},
      {Qt::Key_F5, Qt::ControlModifier, 628, " = CTRL-F5"},
      {Qt::Key_F5, Qt::AltModifier, 1140, ""},
      {Qt::Key_F12, Qt::ShiftModifier, 379, " = SHIFT-F12"},
      {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 0x41 + 0x300, ""},
      {Qt::Key_Backspace, Qt::NoModifier, 0, ""},  // erases, never taken
      {Qt::Key_Delete, Qt::NoModifier, 0, ""},
  };
  for (const auto& c : cases) {
    // A new record with hot key 0 in each round leaves the field empty, which is the condition for
    // a key to be captured.
    T_MacroButton d = Record("", "x=1", 0, 0);
    QString field, name;
    TMacroButtonEditor editor(nullptr);
    // Set up before Edit is called, because Edit blocks until this callback presses a button.
    WhenShown("MacroButtonEditor", [&](QWidget* w) {
      auto* edit = Child<QLineEdit>(w, "Ed_Hotkey");
      // Qt gives a widget the keyboard focus only in the active window, so the window is activated
      // before the focus is set.
      QApplication::setActiveWindow(w);
      edit->setFocus();
      EXPECT_TRUE(edit->hasFocus());
      // Only the release is sent, with no press before it, so no character is typed and the
      // capture has to act on the release.
      QTest::keyRelease(edit, c.key, c.modifiers);
      field = edit->text();
      name = Child<QLabel>(w, "Lab_KeyName")->text();
      Press(w, "Btn_Ok");
    });
    ASSERT_TRUE(editor.Edit(nullptr, MACRO_EDIT_BUTTON, &d));
    // Code 0 is expected as an empty field, not as the text "0".
    EXPECT_EQ(field, c.code ? QString::number(c.code) : QString()) << c.code;
    EXPECT_EQ(name, QString(c.name)) << c.code;
    EXPECT_EQ(d.Hotkey, c.code);
  }
}

// The record starts with 117 (F6), so the field is not empty and F9, which would be 120, must not
// replace or extend it.
TEST_F(MacroEditor, AFieldThatHoldsAKeyIgnoresFurtherKeys) {
  T_MacroButton d = Record("", "", 0, 117);
  TMacroButtonEditor editor(nullptr);
  WhenShown("MacroButtonEditor", [&](QWidget* w) {
    auto* edit = Child<QLineEdit>(w, "Ed_Hotkey");
    EXPECT_EQ(Child<QLabel>(w, "Lab_KeyName")->text(), QString(" = F6"));
    QApplication::setActiveWindow(w);
    edit->setFocus();
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyRelease(edit, Qt::Key_F9);
    Press(w, "Btn_Ok");
  });
  ASSERT_TRUE(editor.Edit(nullptr, MACRO_EDIT_BUTTON, &d));
  EXPECT_EQ(d.Hotkey, 117);
}

TEST_F(MacroEditor, OkStoresTheFieldsAndAsksForACaptionCancelChangesNothing) {
  // 0x2 is the periodic refresh and 0x8 the hot key that is always active. Clearing that box
  // removes 0x8, and OK adds 0x1, the request for one caption refresh, so 0xA becomes 0x3.
  T_MacroButton d = Record("\"old\"", "x=1", 0x2 | 0x8, 0);
  TMacroButtonEditor editor(nullptr);
  WhenShown("MacroButtonEditor", [&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), QString("Macro Button Editor - button[3]"));
    EXPECT_TRUE(Child<QLineEdit>(w, "Ed_Hotkey")->text().isEmpty()) << "hot key 0 shows nothing";
    EXPECT_TRUE(Child<QCheckBox>(w, "Chk_UpdatePeriodically")->isChecked());
    Child<QLineEdit>(w, "Ed_CaptionStringExprs")->setText("\"new\"");
    // 300 characters are more than the field takes; the stored command must be cut to 255 and
    // still be terminated.
    Child<QLineEdit>(w, "Ed_CommandsOnClick")->setText(QString(300, 'y'));
    Child<QCheckBox>(w, "Chk_HotkeyAlwaysActive")->setChecked(false);
    Child<QLineEdit>(w, "Ed_Hotkey")->setText("F5");  // not a number: no hot key
    Press(w, "Btn_Ok");
  });
  ASSERT_TRUE(editor.Edit("Macro Button Editor - button[3]", MACRO_EDIT_BUTTON, &d));
  EXPECT_STREQ(d.Exprs, "\"new\"");
  EXPECT_EQ(std::strlen(d.Commands), 255u) << "the field holds 255 characters";
  EXPECT_EQ(d.Options, 0x2 | 0x1);
  EXPECT_EQ(d.Hotkey, 0);

  // Taken after the first OK, so Cancel is checked against a record that already has texts and
  // options set.
  const T_MacroButton before = d;
  WhenShown("MacroButtonEditor", [&](QWidget* w) {
    Child<QLineEdit>(w, "Ed_CaptionStringExprs")->setText("changed");
    Press(w, "Btn_Cancel");
  });
  EXPECT_FALSE(editor.Edit(nullptr, MACRO_EDIT_BUTTON, &d));
  // Compares the whole record, so a change to a field that this test does not name would show as
  // well.
  EXPECT_EQ(std::memcmp(&before, &d, sizeof d), 0);
}

TEST_F(MacroEditor, TheMenuItemModeHidesTheHotKeyButKeepsIt) {
  T_MacroButton d = Record("\"item\"", "y=2", 0, 116);
  TMacroButtonEditor editor(nullptr);
  WhenShown("MacroButtonEditor", [&](QWidget* w) {
    // Without a title from the caller the editor uses the one of its mode.
    EXPECT_EQ(w->windowTitle(), QString("Menu Item Editor"));
    EXPECT_EQ(Child<QLabel>(w, "Lab_ExpressionInfo")->text(),
              QString("Variable String Expression for Menu Item"));
    // The hidden fields still exist and can be found. Visibility has to be checked here, while the
    // dialog is open.
    EXPECT_FALSE(Child<QLineEdit>(w, "Ed_Hotkey")->isVisible());
    EXPECT_FALSE(Child<QCheckBox>(w, "Chk_UpdatePeriodically")->isVisible());
    EXPECT_TRUE(Child<QCheckBox>(w, "Chk_HotkeyAlwaysActive")->isVisible());
    Press(w, "Btn_Ok");
  });
  ASSERT_TRUE(editor.Edit(nullptr, MACRO_EDIT_MENU_ITEM, &d));
  // OK reads the hot key back even though its field was hidden, so editing a menu item must not
  // reset it to 0.
  EXPECT_EQ(d.Hotkey, 116);
}

// Names exist for F1 to F12 (112 to 123) alone, with Shift (+256) or with Ctrl (+512): 368 is 112
// + 256 and 635 is 123 + 512. Codes just outside the range, or with both modifiers, give a null
// pointer and not an empty string.
TEST(HotkeyCodes, QtKeysMapToVirtualKeys) {
  EXPECT_EQ(HotkeyCodeFromQtKey(Qt::Key_F1, Qt::NoModifier), 112);
  EXPECT_EQ(HotkeyCodeFromQtKey(Qt::Key_F5, Qt::ControlModifier), 628);
  EXPECT_EQ(HotkeyCodeFromQtKey(Qt::Key_5, Qt::ShiftModifier), 0x35 + 0x100);
  // The mapping itself knows Delete; it is the editor's field that does not take it as a hot key.
  EXPECT_EQ(HotkeyCodeFromQtKey(Qt::Key_Delete, Qt::NoModifier), 46);
  // An unknown key gives plain 0, without the 0x200 of the Ctrl modifier, so no code consists of
  // modifiers only.
  EXPECT_EQ(HotkeyCodeFromQtKey(Qt::Key_Launch0, Qt::ControlModifier), 0) << "unknown keys: none";
  EXPECT_EQ(HotkeyName(111), nullptr);
  EXPECT_STREQ(HotkeyName(123), "F12");
  EXPECT_EQ(HotkeyName(124), nullptr);
  EXPECT_STREQ(HotkeyName(368), "SHIFT-F1");
  EXPECT_STREQ(HotkeyName(635), "CTRL-F12");
  EXPECT_EQ(HotkeyName(112 + 0x300), nullptr);
}

// Buttons, colours and the last clicked index are globals that outlive a test, so the set-up
// brings them back to a known state.
class MainMacroButtons : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // With options 0 the refresh leaves a button's caption alone, so only the buttons a test fills
    // in are evaluated.
    for (T_MacroButton& b : MacroButtons) b = Record("", "", 0, 0);
    MacroButtons_ResetColours();
    // -1 means that no button was clicked yet; 0 would stand for the first button.
    WindowProcState.iLastMacroButton = -1;
  }
  void Click(int number, Qt::MouseButton button) {
    // Takes the number a user sees, 1 to 16, while the array counts from 0. The mouse event
    // reaches the command through the form's click filter, not by a direct call.
    QTest::mouseClick(form->Btn_Macro[number - 1], button);
  }
  // Evaluates in the same interpreter that runs the button commands, so it sees the variables they
  // set. The result is text, hence comparisons such as "1".
  static std::string Value(const char* expression) {
    char text[64];
    CLI_EvalToResultText(expression, text, sizeof text);
    return text;
  }
};

TEST_F(MainMacroButtons, ALeftClickRunsTheCommandARightClickOrARemOpensTheEditor) {
  MacroButtons[1] = Record("", "clicks=clicks+1", 0, 0);
  // The leading blanks check that REM is recognised behind white space. If the line were run as a
  // command, the count would jump by 100.
  MacroButtons[4] = Record("", "  REM clicks=clicks+100", 0, 0);
  Execute("clicks=0");
  Click(2, Qt::LeftButton);
  EXPECT_EQ(Value("clicks"), "1");
  // The index is stored from 0, so button 2 leaves 1.
  EXPECT_EQ(WindowProcState.iLastMacroButton, 1);

  int opened = 0;
  // Must be set up before the click, since the click opens the editor and returns only after it is
  // closed.
  WhenShown("MacroButtonEditor", [&](QWidget* w) {
    ++opened;
    EXPECT_EQ(w->windowTitle(), QString("Macro Button Editor - button[2]"));
    Press(w, "Btn_Cancel");
  });
  Click(2, Qt::RightButton);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Value("clicks"), "1") << "a right click never runs the command";

  WhenShown("MacroButtonEditor", [&](QWidget* w) {
    ++opened;
    EXPECT_EQ(w->windowTitle(), QString("Macro Button Editor - button[5]"));
    Press(w, "Btn_Cancel");
  });
  Click(5, Qt::LeftButton);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(Value("clicks"), "1");
  // A click that only opened the editor still makes the button the last one clicked.
  EXPECT_EQ(WindowProcState.iLastMacroButton, 4);
}

TEST_F(MainMacroButtons, CaptionsFollowTheirOptions) {
  Execute("n=1");
  MacroButtons[0] = Record("\"n=\"+str(n)", "", 0x1, 0);  // once
  MacroButtons[1] = Record("\"n=\"+str(n)", "", 0x2, 0);  // periodically
  MacroButtons[2] = Record("1+", "", 0x1, 0);             // a syntax error
  MacroButtons[3] = Record("", "", 0x1, 0);
  MacroButtons[4] = Record("\"never\"", "", 0, 0);
  SpecMain_UpdateMacroButtons(form);
  const QString once = form->Btn_Macro[0]->text();
  // Only the start is compared, which leaves the number format of str open; the next button, with
  // the same expression, must then match in full.
  EXPECT_TRUE(once.startsWith("n=1")) << once.toStdString();
  EXPECT_EQ(form->Btn_Macro[1]->text(), once);
  // An expression that fails shows some message in place of the result, neither an empty caption
  // nor its own text.
  EXPECT_FALSE(form->Btn_Macro[2]->text().isEmpty());
  EXPECT_NE(form->Btn_Macro[2]->text(), QString("1+"));
  // An empty expression gets a placeholder that counts from 0, whereas the untouched caption "M5"
  // of index 4 counts from 1.
  EXPECT_EQ(form->Btn_Macro[3]->text(), QString("<macro3>"));
  EXPECT_EQ(form->Btn_Macro[4]->text(), QString("M5"));
  // The refresh clears 0x1 once it is done and leaves 0x2 set. That is why the second pass below
  // changes button 1 but not button 0.
  EXPECT_EQ(MacroButtons[0].Options, 0);
  EXPECT_EQ(MacroButtons[1].Options, 0x2);
  Execute("n=2");
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(form->Btn_Macro[0]->text(), once) << "evaluated once";
  EXPECT_TRUE(form->Btn_Macro[1]->text().startsWith("n=2")) << "follows the expression";
}

// The refresh skips what cannot change or cannot be seen, and the captions still follow: a
// constant expression when its text changes, a variable's value when it changes, a button
// whose text was set elsewhere, and a hidden button once shown again.
TEST_F(MainMacroButtons, CaptionsFollowTextAndValueAndWaitWhileTheyCannotBeSeen) {
  Execute("n=1");
  // Buttons 0 and 3 hold constant expressions and button 1 reads a variable, so the refresh has to
  // decide differently for them although all three have the periodic option.
  MacroButtons[0] = Record("\"A\"", "", 0x2, 0);
  MacroButtons[1] = Record("\"n=\"+str(n)", "", 0x2, 0);
  MacroButtons[2] = Record("\"B\"", "", 0x1, 0);
  MacroButtons[3] = Record("2*(3+4)", "", 0x2, 0);
  const auto Caption = [this](int i) { return form->Btn_Macro[i]->text().toStdString(); };
  // Searching backwards from position 0 can match only at the start, which makes this a "starts
  // with" test.
  const auto Shows = [&](int i, const char* start) { return Caption(i).rfind(start, 0) == 0; };
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "A");
  EXPECT_TRUE(Shows(1, "n=1")) << Caption(1);
  EXPECT_EQ(Caption(2), "B");
  EXPECT_EQ(Caption(3), "14");

  // The text is overwritten in place without setting 0x1, so the refresh has to notice the
  // difference by itself; 2*(3+5) then gives 16 instead of 14.
  std::strcpy(MacroButtons[0].Exprs, "\"A2\"");
  std::strcpy(MacroButtons[3].Exprs, "2*(3+5)");
  Execute("n=2");
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "A2") << "a new text of a constant caption";
  EXPECT_TRUE(Shows(1, "n=2")) << "a new value";
  EXPECT_EQ(Caption(3), "16");
  // Changes the widget and not the record: remembering that the expression is unchanged is not
  // enough, the text shown has to be compared too.
  form->Btn_Macro[0]->setText("M1");
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "A2") << "a text set elsewhere is replaced as before";

  form->Btn_Macro[2]->hide();
  MacroButtons[2].Options = 0x1;
  std::strcpy(MacroButtons[2].Exprs, "\"C\"");
  SpecMain_UpdateMacroButtons(form);
  // If the bit were cleared while the button is hidden, the new caption "C" would never appear
  // after it is shown again.
  EXPECT_EQ(MacroButtons[2].Options, 0x1) << "a refresh due once waits for the button";
  form->Btn_Macro[2]->show();
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(2), "C");
  EXPECT_EQ(MacroButtons[2].Options, 0);
}

// Through the main timer's passes: a caption that shows a changing value shows its new value on
// the next display frame (at most one per refresh of the screen), nothing is evaluated while the
// window is minimised, and the first pass after the restore shows the value of that moment.
TEST_F(MainMacroButtons, ThePassRefreshesCaptionsOnDisplayFramesAndNotWhileMinimised) {
  for (int i = 0; i < 21; ++i) form->Timer1Timer();  // the start-up countdown
  Execute("n=1");
  MacroButtons[1] = Record("\"n=\"+str(n)", "", 0x2, 0);
  const auto Shows = [this](const char* text) { return form->Btn_Macro[1]->text() == text; };
  // Passes as the timer runs them, as fast as they come, until `done` or `seconds` went by.
  const auto PassesUntil = [this](const std::function<bool()>& done, double seconds) {
    // The limit is in real time because display frames are paced by the clock, not by the number
    // of passes.
    const double end = TIM_ReadHighResTimer_sec() + seconds;
    while (!done() && TIM_ReadHighResTimer_sec() < end) form->Timer1Timer();
    return done();
  };
  EXPECT_TRUE(PassesUntil([&] { return Shows("n=1"); }, 5))
      << form->Btn_Macro[1]->text().toStdString();
  Execute("n=2");
  EXPECT_TRUE(PassesUntil([&] { return Shows("n=2"); }, 5)) << "a new value on a later frame";

  form->showMinimized();
  ASSERT_TRUE(form->isMinimized());
  Execute("n=3");
  // A passing check uses up the whole time, so the limit is short here, unlike the 5 s that the
  // positive checks may take.
  EXPECT_FALSE(PassesUntil([&] { return !Shows("n=2"); }, 0.1)) << "evaluated while minimised";
  form->showNormal();
  ASSERT_FALSE(form->isMinimized());
  // A single pass has to do: the restored window must not wait for a later display frame.
  form->Timer1Timer();
  EXPECT_TRUE(Shows("n=3")) << "on the first pass after the restore: "
                            << form->Btn_Macro[1]->text().toStdString();
}

// A caption of the newest spectrum's peak: a new spectrum in the interpreter's reference shows
// its peak at the next refresh; a spectrum changed in place without a new copy is no new line
// (the caption is not made again); a caption that reads more than the spectrum still follows
// it on every refresh.
TEST_F(MainMacroButtons, ASpectrumCaptionFollowsEachNewSpectrumAndOtherCaptionsEveryValue) {
  // A float spectrum of 10 Hz bins with one peak at `peakBin`.
  const auto Line = [](int peakBin) {
    // 64 bins of 10 Hz reach from 0 to 630 Hz, so a peak in bin 20 lies at 200 Hz, inside the 100
    // to 500 Hz that the captions search.
    T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 64);
    s->dblBinWidth_Hz = 10.0;
    s->iScaleUnit = UNIT_dB;
    for (int b = 0; b < 64; ++b) SpectrumFloats(s)[b] = b == peakBin ? -20.0f : -80.0f;
    return s;
  };
  T_SPECTRUM* first = Line(20);
  T_SPECTRUM* second = Line(40);
  UpdateInterpreterSpectrum(0, first);
  Execute("n=1");
  MacroButtons[0] = Record("\"peak at \"+str(\"###0.00 Hz\",peak_f(100,500))", "", 0x2, 0);
  // Reads the variable n besides the peak, so it does not count as a caption of the spectrum
  // alone.
  MacroButtons[1] = Record("\"n=\"+str(n)+\" \"+str(peak_f(100,500))", "", 0x2, 0);
  const auto Caption = [this](int i) { return form->Btn_Macro[i]->text().toStdString(); };
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "peak at 200.00 Hz");
  const std::string otherBefore = Caption(1);

  UpdateInterpreterSpectrum(0, second);
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "peak at 400.00 Hz") << "a new line";

  T_SPECTRUM* reference = MainObjects.Spectra.Interpreter[0];
  // Moves the peak from bin 40 to bin 30 directly in the interpreter's reference. As
  // UpdateInterpreterSpectrum is not called, the first caption must stay at 400 Hz while the
  // second one reads 300 Hz.
  SpectrumFloats(reference)[40] = -80.0f;
  SpectrumFloats(reference)[30] = -20.0f;
  Execute("n=2");
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "peak at 400.00 Hz") << "no new line, no new caption";
  EXPECT_NE(Caption(1), otherBefore) << "a caption that reads a variable follows it";
  EXPECT_EQ(Caption(1).rfind("n=2 ", 0), 0u) << Caption(1);
  EXPECT_NE(Caption(1).find("300"), std::string::npos) << "with the changed spectrum's peak";

  std::strcpy(MacroButtons[0].Exprs, "\"at \"+str(\"###0.00 Hz\",peak_f(100,500))");
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "at 300.00 Hz") << "a new text is evaluated at once";
  // 0x3 adds the single refresh to the periodic one. The peak then moves to bin 10, 100 Hz, the
  // lower end of the range, again without a new spectrum, so only the 0x1 bit can bring the new
  // value.
  MacroButtons[0].Options = 0x3;
  SpectrumFloats(reference)[30] = -80.0f;
  SpectrumFloats(reference)[10] = -20.0f;
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "at 100.00 Hz") << "a refresh asked for once is always made";

  // Arguments above half the sample rate are radio frequencies: a new VFO frequency moves the
  // range as a new line would.
  const double halfRate = CLI_HalfNominalRate();
  // Kept to be put back at the end, since the configuration is shared with other tests.
  const double vfo = UConfig.Display[0].FreqOffset;
  SpectrumFloats(reference)[10] = -80.0f;
  SpectrumFloats(reference)[5] = -20.0f;
  // The range is written as radio frequencies. With the VFO at halfRate + 100 it covers 0 to 400
  // Hz of audio and finds bin 5, 50 Hz; with the VFO at halfRate it covers 100 to 500 Hz and finds
  // bin 30, 300 Hz.
  std::snprintf(MacroButtons[0].Exprs, sizeof MacroButtons[0].Exprs,
                "str(\"###0.00 Hz\",peak_f(%.0f,%.0f))", halfRate + 100, halfRate + 500);
  UConfig.Display[0].FreqOffset = halfRate + 100;
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "50.00 Hz") << "a new text";
  SpectrumFloats(reference)[5] = -80.0f;
  SpectrumFloats(reference)[30] = -20.0f;
  // Neither the text nor the spectrum reference is renewed here, so the changed VFO frequency
  // alone must cause the evaluation.
  UConfig.Display[0].FreqOffset = halfRate;
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(Caption(0), "300.00 Hz") << "a new VFO frequency";
  UConfig.Display[0].FreqOffset = vfo;
  DeleteSpectrum(&first);
  DeleteSpectrum(&second);
}

// Through the main timer's passes: a new spectrum shows its peak on a later display frame.
TEST_F(MainMacroButtons, ThePassShowsTheNewSpectrumsPeakOnALaterFrame) {
  for (int i = 0; i < 21; ++i) form->Timer1Timer();  // the start-up countdown
  T_SPECTRUM* line = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 64);
  line->dblBinWidth_Hz = 10.0;
  line->iScaleUnit = UNIT_dB;
  // Reuses one spectrum and hands it over again after each change. That call is what marks a new
  // line, so bin 15 shows as 150 Hz and bin 25 as 250 Hz.
  const auto PeakAt = [line](int bin) {
    for (int b = 0; b < 64; ++b) SpectrumFloats(line)[b] = b == bin ? -20.0f : -80.0f;
    UpdateInterpreterSpectrum(0, line);
  };
  MacroButtons[2] = Record("str(\"###0 Hz\",peak_f(100,500))", "", 0x2, 0);
  const auto Shows = [this](const char* text) { return form->Btn_Macro[2]->text() == text; };
  const auto PassesUntil = [this](const std::function<bool()>& done) {
    const double end = TIM_ReadHighResTimer_sec() + 5;
    while (!done() && TIM_ReadHighResTimer_sec() < end) form->Timer1Timer();
    return done();
  };
  PeakAt(15);
  EXPECT_TRUE(PassesUntil([&] { return Shows("150 Hz"); }))
      << form->Btn_Macro[2]->text().toStdString();
  PeakAt(25);
  EXPECT_TRUE(PassesUntil([&] { return Shows("250 Hz"); }))
      << form->Btn_Macro[2]->text().toStdString();
  DeleteSpectrum(&line);
}

// Captions that write the clock: on every refresh each shows what its expression gives at that
// moment, whether the clock moved within a step of its template, into the next, or back; as do
// those that compute with the time or write it as a number.
TEST_F(MainMacroButtons, ClockCaptionsShowTheTimeOfEveryRefresh) {
  // Covers a clock with text before or after it, two templates with odd blanks, the time as a
  // plain number, the time in a sum, a clock next to a peak, and a variable that was set from the
  // clock.
  const char* const expressions[] = {
      "\"Time:  \"+str(\"hh:mm:ss.s\",now)",
      "str(\"hh:mm\",now)+\" UTC\"",
      "str( \"hh:mm:ss\" , now )+str(\"  ss.ss\",now)",
      "str(\"###0.0\",now)",
      "str(\"hh:mm:ss.s\",now+0.05)",
      "\"at \"+str(\"ss.s\",now)+\" \"+str(\"###0 Hz\",peak_f(100,500))",
      "str(\"hh:mm:ss.s\",nowish)",
  };
  // One button per expression, so the list must not grow beyond MAIN_MACRO_BUTTONS.
  const int count = static_cast<int>(std::size(expressions));
  for (int i = 0; i < count; ++i) MacroButtons[i] = Record(expressions[i], "", 0x2, 0);
  TTestClock clock(1.7e9);
  // The first steps stay within a tenth of a second or just enter the next one. The repeated
  // values leave the clock still, -3.0 turns it back, and 61.5 passes a minute.
  for (const double offset : {0.04, 0.05, 0.08, 0.11, 1.02, 1.02, -3.0, 61.5, 61.5}) {
    clock.set(1.7e9 + offset);
    // Assigned again at every offset, so a caption that reads only this variable changes although
    // its text never mentions the clock.
    Execute("nowish=now+0.05");
    SpecMain_UpdateMacroButtons(form);
    // The test clock stands still between the refresh and this evaluation, so both see the same
    // moment and the texts can be compared exactly.
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(form->Btn_Macro[i]->text().toStdString(), Value(expressions[i]))
          << expressions[i] << " at +" << offset << " s";
  }
  // A fixed text, so that an error shared by the caption and the evaluation above does not go
  // unnoticed: 1.7e9 is 22:13:20 UTC, and 61.5 s later it is 22:14:21.5.
  EXPECT_EQ(form->Btn_Macro[0]->text(), QString("Time:  22:14:21.5"));
}

TEST_F(MainMacroButtons, AScriptColoursAButtonUntilMinusOneGivesTheFaceBack) {
  form->resize(1024, 700);
  ASSERT_EQ(Execute("button[3].color=0xFF0000"), 0);
  // The script only records the wanted colour; the button takes it on at the next refresh.
  SpecMain_UpdateMacroButtons(form);
  TColorButton* b = SpecMain_GetMacroButton(form, 2);
  EXPECT_EQ(b->objectName(), QString("Btn_Macro3"));
  QImage picture = b->grab().toImage();
  SavePicture(picture, "macro_button_red");
  const QColor face = picture.pixelColor(picture.width() / 2, 3);
  EXPECT_EQ(face, QColor(255, 0, 0));
  // The byte order is reversed on the way to the widget: red is the high byte in the script and
  // the low byte in the button's colour.
  EXPECT_EQ(b->BackColor(), 0x0000FFu) << "0xRRGGBB becomes a Windows colour value";
  ASSERT_EQ(Execute("button[3].color=-1"), 0);
  SpecMain_UpdateMacroButtons(form);
  EXPECT_EQ(b->BackColor(), CL_BTN_FACE);
  EXPECT_NE(b->grab().toImage().pixelColor(picture.width() / 2, 3), QColor(255, 0, 0));
}

TEST_F(MainMacroButtons, TheButtonObjectAddressesButtonsByIndexOrTheOneClickedLast) {
  // Index 4 is button 5, the one that "button.color" and a number rounding to 0 must address.
  WindowProcState.iLastMacroButton = 4;
  const struct {
    const char* line;
    int result;
    int button;  // the one changed, -1 none
    int colour;
  } cases[] = {
      {"button[3].color=0x123456", 0, 2, 0x123456},
      {"button[16].color=7", 0, 15, 7},
      {"button[0.4].color=8", 0, 4, 8},  // rounds to 0: the one clicked last
      {"button.color=9", 0, 4, 9},
      {"button[1].text=5", 0, -1, 0},  // other members do nothing
      {"button[17].color=1", -11, -1, 0},
      {"button[-2].color=1", -11, -1, 0},  // -1 would round to 0
      {"button[2", -10, -1, 0},
      {"button[2]color=1", -6, -1, 0},
  };
  for (const auto& c : cases) {
    // Compares with the state just before the line, as colours from earlier cases remain. A line
    // that fails must leave every button as it was.
    const T_MacroButtonColours before = MacroButtonColours;
    EXPECT_EQ(Execute(c.line), c.result) << c.line;
    for (int i = 0; i < MAIN_MACRO_BUTTONS; ++i) {
      const int expected = i == c.button ? c.colour : before.iWanted[i];
      EXPECT_EQ(MacroButtonColours.iWanted[i], expected) << c.line << " button " << i;
    }
  }
  // Read by the handler with a value (as an expression would).
  for (const auto& [text, expected] : {std::pair{"[3].color", 0x123456}, {"[0.4].color", 9}}) {
    // The text starts behind the word "button", where the handler takes over. The expected values
    // are those left by the cases above: 0x123456 on button 3, and 9 on button 5, which replaced
    // the 8.
    T_CLI_Context* context = CLI_GetContext(1, text);
    T_CLI_Value value;
    // Starts as a float so that the type check below proves the handler sets the type itself.
    CLI_InitValue(&value, CLI_TYPE_FLOAT);
    EXPECT_EQ(EvalButtonObject(context, &value), 0) << text;
    EXPECT_EQ(value.type, CLI_TYPE_INT);
    EXPECT_EQ(value.int32, expected) << text;
    CLI_ReleaseContext(context);
  }
  WindowProcState.iLastMacroButton = -1;
  EXPECT_EQ(Execute("button.color=1"), -11) << "no button clicked yet";
}

TEST_F(MainMacroButtons, NumbersComeFromTheEndOfTheNameAndOutOfRangeIndicesAreIgnored) {
  EXPECT_EQ(MacroButtonNumberFromName("Btn_Macro12"), 12);
  EXPECT_EQ(MacroButtonNumberFromName("Btn_Macro1"), 1);
  EXPECT_EQ(MacroButtonNumberFromName("Btn_Macro"), 0);
  EXPECT_EQ(SpecMain_GetMacroButton(form, 0), form->Btn_Macro[0]);
  EXPECT_EQ(SpecMain_GetMacroButton(form, 14), form->Btn_Macro[14]);
  // Indices outside the range still give a widget, the last button, so the lookup is no range
  // check; SpecMain_RunOrEditMacro has to do its own.
  EXPECT_EQ(SpecMain_GetMacroButton(form, 99), form->Btn_Macro[15]);
  EXPECT_EQ(SpecMain_GetMacroButton(form, -3), form->Btn_Macro[15]);
  // Gives the first button a command with a visible effect, so an index of 16 or -1 that wrongly
  // ended up there would change the variable.
  MacroButtons[0] = Record("", "clicks=5", 0, 0);
  Execute("clicks=0");
  SpecMain_RunOrEditMacro(form, Qt::LeftButton, 16);
  SpecMain_RunOrEditMacro(form, Qt::LeftButton, -1);
  EXPECT_EQ(Value("clicks"), "0");
  // An ignored index is not remembered either, so "button.color" cannot address a button that does
  // not exist.
  EXPECT_EQ(WindowProcState.iLastMacroButton, -1);
}

}  // namespace
