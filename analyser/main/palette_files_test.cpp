// The palette files of the File menu in the off-screen main window: a palette written by Python
// is loaded into the selected channel and shows in the legend, a saved one is read back by
// Python's configparser entry for entry; the colour group's labels switch their modes.
#include "analyser/main/palette_files.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cstring>
#include <sstream>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/direction_colours.h"
#include "analyser/display/display_state.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/palettes.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"

namespace {

// Must be called before the item is triggered: the dialog's exec() blocks the caller, and the
// timer fires inside its event loop, when the dialog is already visible.
void AcceptNextFileDialog(const std::string& file) {
  QTimer::singleShot(0, [file] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      dialog->selectFile(QString::fromStdString(file));
      // QFileDialog::accept is protected, so it is invoked by name. The direct connection runs it
      // at once, which ends the dialog's exec().
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    }
  });
}

// Rejects every dialog of the class or object name that shows while it lives, and counts them.
class DialogWatch {
 public:
  // Polls with a repeating timer, which also fires in the nested event loop of a modal dialog. The
  // pointer to the name is kept, not the text, so pass a string literal. The connection ends with
  // the timer, which is a member.
  explicit DialogWatch(const char* name) {
    QObject::connect(&timer_, &QTimer::timeout, [this, name] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        // Either match will do: "QFileDialog" is found by class, "PaletteEditorForm" by the object
        // name that EditColorPalette1Click gives its editor.
        if (!dialog->inherits(name) && dialog->objectName() != name) continue;
        // Rejecting hides the dialog, so the next tick passes over it and each showing counts
        // once.
        ++shown;
        dialog->reject();
      }
    });
    timer_.start(5);
  }
  int shown = 0;

 private:
  QTimer timer_;
};

// The next message box is answered with the button; its text is kept.
void AnswerBox(QMessageBox::StandardButton button, QString* text) {
  // The lambda copies the pointer, so the caller's string has to live until the box has been
  // shown.
  WhenShown("QMessageBox", [=](QWidget* w) {
    auto* box = static_cast<QMessageBox*>(w);
    *text = box->text();
    // The click comes last because it closes the box.
    box->button(button)->click();
  });
}

// Starts every test from the same state: channel 0 selected and no direction finder, so that
// loading and editing ask nothing unless a test sets it up.
class PaletteFilesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A nesting count left above zero would make the label handlers return without doing anything.
    form->iGuiUpdateNesting = 0;
    MainObjects.Display.iSelectedChannel = 0;
    UConfig.Fft[0].Params[0].NeedPhaseInfo = 0;
  }
  // Does not return until the handler's dialogs are closed, so whatever is to answer them must be
  // set up first.
  void Trigger(const char* name) { form->findChild<QAction*>(name)->trigger(); }
  T_LogPalette& Palette() { return SpecDispState.Palettes[0][ClampPaletteIndex(0, 0)]; }
  // Sent directly to the label, so the event filter and its handler have run by the time this
  // returns.
  void Click(QWidget* label) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1),
                        label->mapToGlobal(QPointF(1, 1)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(label, &release);
  }
};

TEST_F(PaletteFilesTest, APythonPaletteIsLoadedAndASavedOneReadsBackInPython) {
  const std::string written = data.file("ramp.pal");
  // Each entry gets a different colour, so a shifted or swapped entry shows up. Entry 100 is
  // written as 00649B32: 100 is 64, 255 - 100 is 9B and 100 / 2 is 32 in hexadecimal.
  const CommandResult py = RunCommand(
      "/usr/bin/python3 -c \"\nimport sys\nf=open(sys.argv[1],'w')\n"
      "f.write('[ColorPaletteHeader]\\npalVersion=768\\npalNumEntries=256\\n[Colors]\\n')\n"
      "[f.write('Color%d=%08X\\n' % (i, (i << 16) | ((255 - i) << 8) | (i // 2))) for i in "
      "range(256)]\n\" " +
      ShellQuote(written));
  ASSERT_EQ(py.exitCode, 0) << py.output;
  AcceptNextFileDialog(written);
  Trigger("LoadColorPalette1");
  // Both ends and two entries between them are compared; the top byte is masked off as it holds no
  // colour.
  for (int i : {0, 1, 100, 255})
    EXPECT_EQ(Palette().palPalEntry[i] & 0xFFFFFF,
              static_cast<uint32_t>((i << 16) | ((255 - i) << 8) | (i / 2)))
        << i;
  EXPECT_STREQ(UConfig.Display[0].Channels[0].WaterColorPalette, written.c_str());
  EXPECT_STREQ(SpecDispState.szLastPaletteFiles[0], written.c_str());
  EXPECT_FALSE(SpecDispState.fPaletteModified);
  // The legend shows the adjusted palette built from it.
  BuildAdjustedPalette(0, 0);
  const QList<QRgb> table =
      PaletteColourTable(&SpecDispState.AdjustedPalettes[0][ClampPaletteIndex(0, 0)]);
  const QImage legend =
      MainObjects.Display.Img_ColorLegend.Bitmap.convertToFormat(QImage::Format_RGB32);
  // Counts the pixels of row 2 whose colour occurs in the table, with alpha forced to opaque for
  // the comparison. More than three quarters must match, so a legend 100 pixels wide needs at
  // least 76; the rest may hold other colours.
  int matching = 0;
  for (int x = 0; x < legend.width(); ++x)
    matching += table.contains(legend.pixel(x, 2) | 0xFF000000u);
  EXPECT_GT(matching, legend.width() * 3 / 4);

  const std::string saved = data.file("saved.pal");
  // The loaded ramp has 0x0007F803 here, so the changed entry proves that the palette in memory is
  // saved and not the file it came from.
  Palette().palPalEntry[7] = 0x00123456;
  AcceptNextFileDialog(saved);
  Trigger("SaveColorPalette1");
  // Python prints the entry count first and then the 256 colours in decimal, which the stream
  // below reads in that order.
  const CommandResult read = RunCommand(
      "/usr/bin/python3 -c \"\nimport configparser,sys\nc=configparser.ConfigParser()\n"
      "c.read(sys.argv[1])\nprint(c['ColorPaletteHeader']['palNumEntries'])\n"
      "[print(int(c['Colors']['Color%d' % i], 16)) for i in range(256)]\n\" " +
      ShellQuote(saved));
  ASSERT_EQ(read.exitCode, 0) << read.output;
  std::istringstream values(read.output);
  int count = 0;
  values >> count;
  EXPECT_EQ(count, 256);
  for (int i = 0; i < 256; ++i) {
    uint32_t v = 0;
    values >> v;
    // Compared without a mask, so the top byte has to survive the round trip too.
    EXPECT_EQ(v, Palette().palPalEntry[i]) << i;
  }
}

TEST_F(PaletteFilesTest, TheFileMenuHasOnePaletteSubmenuWithTheListAndTheFileItems) {
  // Two builders contribute to this submenu: BuildPaletteMenus creates it with the list item and
  // BuildPaletteItems adds the file items. A second submenu would mean that the lookup by object
  // name had failed.
  QList<QMenu*> submenus;
  for (QAction* item : form->MI_File->actions())
    if (item->menu() != nullptr && item->text() == "Waterfall Color Palette")
      submenus << item->menu();
  ASSERT_EQ(submenus.size(), 1);
  QStringList names;
  for (QAction* item : submenus[0]->actions()) names << item->objectName();
  // The list item comes first because its builder runs before the one for the file items.
  EXPECT_EQ(names, QStringList({"MI_SelectPalette", "LoadColorPalette1", "SaveColorPalette1",
                                "MI_EditWFColours"}));
}

// Without individual contrast channels 0..3 share channel 0's palette settings: the sliders show
// and change those, not the selected channel's own.
TEST_F(PaletteFilesTest, TheSlidersActOnTheSettingsThePaletteIsBuiltFrom) {
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  // The whole display configuration is copied, as the loop changes several fields of it; it is put
  // back at the end for the tests that follow.
  const T_SpectrumDisplayConfig saved = display;
  UConfig.ContrastSliderUsage = 0;
  for (int individual : {0, 1}) {
    SCOPED_TRACE(individual);
    display.ChnIndividualContrast = individual;
    display.Channels[0].ColorPalBrightness = 100;
    display.Channels[2].ColorPalBrightness = 30;
    // Equal contrasts leave brightness as the only difference, 100 against 30, so the slider tells
    // which channel it shows.
    display.Channels[0].ColorPalContrast = display.Channels[2].ColorPalContrast = 128;
    MainObjects.Display.iSelectedChannel = 2;
    // Channel 2 is selected in both rounds, but with individual set to 0 the settings in use are
    // those of channel 0.
    T_SpectrumChannelDisplay& used = display.Channels[individual ? 2 : 0];
    T_SpectrumChannelDisplay& other = display.Channels[individual ? 0 : 2];
    const int otherBrightness = other.ColorPalBrightness;
    form->SpecMain_UpdateColorControls();
    EXPECT_EQ(form->SBR_Brightness->value(), used.ColorPalBrightness);
    // Stands for a move by the user: 170 must reach the channel in use and leave the other one
    // alone.
    form->SBR_Brightness->setValue(170);
    EXPECT_EQ(used.ColorPalBrightness, 170);
    EXPECT_EQ(other.ColorPalBrightness, otherBrightness);
  }
  display = saved;
  MainObjects.Display.iSelectedChannel = 0;
}

// A direction-finder channel 0 not in its user-palette mode: loading a palette asks to switch
// and goes on only with Yes; editing asks to convert, No still edits, Cancel does not, Yes
// puts the direction finder's colours into the palette first.
TEST_F(PaletteFilesTest, TheDirectionFinderIsAskedBeforeItsPaletteIsLoadedOrEdited) {
  const T_RdfSettings savedRdf = RdfSettings;
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  const T_SpectrumChannelDisplay savedChannel = c;
  // Together with the hidden correlogram this makes channel 0 a direction-finder channel, without
  // which no question would appear.
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 1;
  UConfig.Display[0].CorrelogramVisible = 0;
  // "shown" is how often the named dialog must appear and "scheme" the colour scheme expected
  // afterwards. Loading with Yes expects scheme 1 although the file dialog is rejected, because
  // the switch comes before it.
  const struct {
    const char* item;
    QMessageBox::StandardButton answer;
    const char* dialog;
    int shown, scheme;
  } cases[] = {{"LoadColorPalette1", QMessageBox::No, "QFileDialog", 0, 0},
               {"LoadColorPalette1", QMessageBox::Cancel, "QFileDialog", 0, 0},
               {"LoadColorPalette1", QMessageBox::Yes, "QFileDialog", 1, 1},
               {"MI_EditWFColours", QMessageBox::Cancel, "PaletteEditorForm", 0, 0},
               {"MI_EditWFColours", QMessageBox::No, "PaletteEditorForm", 1, 0},
               {"MI_EditWFColours", QMessageBox::Yes, "PaletteEditorForm", 1, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.item) + " " + std::to_string(k.answer));
    RdfSettings.ColourSchemeNr = 0;
    // Puts a known palette in place, so that the copy taken next reveals any change.
    InitDefaultPalette(0);
    const T_LogPalette before = Palette();
    QString question;
    // The answer and the watch are both set up before the trigger, which blocks while a box or
    // dialog is open.
    AnswerBox(k.answer, &question);
    DialogWatch watch(k.dialog);
    Trigger(k.item);
    QCoreApplication::processEvents();
    EXPECT_TRUE(question.contains("into \"user-defined palette\" mode")) << question.toStdString();
    EXPECT_EQ(watch.shown, k.shown);
    EXPECT_EQ(RdfSettings.ColourSchemeNr, k.scheme);
    const bool converted = k.scheme == 1 && std::string(k.item) == "MI_EditWFColours";
    if (converted) {
      EXPECT_STREQ(c.WaterColorPalette, "palettes/RDFHueValues.pal");
      RdfSettings.ColourSchemeNr = 0;  // the colours of the scheme converted from
      // These entries correspond to the azimuth arguments 0, 1200 and 3600.
      for (int i : {0, 85, 255})
        EXPECT_EQ(
            Palette().palPalEntry[i],
            RDF_AmplAzimuthToColor(&UConfig.Display[0], c.AmplMax, i * 3600 / 255, 0) & 0x00FFFFFF)
            << i;
    } else {
      // Also holds for loading with Yes, where the rejected file dialog means that nothing is
      // read.
      EXPECT_EQ(std::memcmp(&before, &Palette(), sizeof before), 0) << "the palette is kept";
    }
  }
  // In its user-palette mode nothing is asked.
  RdfSettings.ColourSchemeNr = 1;
  // Watches for message boxes as well: an unexpected one is rejected and counted instead of
  // blocking the test.
  DialogWatch questions("QMessageBox");
  DialogWatch watch("QFileDialog");
  Trigger("LoadColorPalette1");
  QCoreApplication::processEvents();
  EXPECT_EQ(questions.shown, 0);
  EXPECT_EQ(watch.shown, 1);
  // RdfSettings and the channel are global state that the cases have changed, so they are
  // restored.
  RdfSettings = savedRdf;
  c = savedChannel;
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 0;
}

TEST_F(PaletteFilesTest, TheLabelsSwitchTheAgcAndTheSecondSlider) {
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  c.VisualAGCMode = 0;
  // Contrast and saturation differ, so the slider's value tells which of the two it stands for.
  c.ColorPalContrast = 40;
  c.ColorPalSaturation = 200;
  UConfig.ContrastSliderUsage = 0;
  form->SpecMain_UpdateColorControls();
  EXPECT_EQ(form->Label_ContrastOrSaturation->text(), QString("C"));
  EXPECT_EQ(form->SBR_Contrast->value(), 40);
  Click(form->Label_ContrastOrSaturation);
  EXPECT_EQ(UConfig.ContrastSliderUsage, 1);
  EXPECT_EQ(form->Label_ContrastOrSaturation->text(), QString("S"));
  EXPECT_EQ(form->SBR_Contrast->value(), 200);
  EXPECT_EQ(form->SBR_Contrast->toolTip(), QString("Colour Saturation"));
  EXPECT_EQ(c.ColorPalContrast, 40) << "setting the slider from the program feeds nothing back";
  // A value to be cleared: the click on the label has to reset it as well as switch the mode.
  SpecDispState.VisualAgcOffsets[0] = 3;
  Click(form->Lab_ColorPalBrightness);
  EXPECT_EQ(c.VisualAGCMode, 1);
  EXPECT_EQ(form->Lab_ColorPalBrightness->text(), QString("b"));
  EXPECT_EQ(form->Lab_ColorPalBrightness->toolTip(),
            QString("click here to turn off AGC (currently on)"));
  EXPECT_EQ(SpecDispState.VisualAgcOffsets[0], SPECDISP_AGC_NOT_SET);
  UConfig.ContrastSliderUsage = 0;
}

}  // namespace
