// The palette list: its entries from the palettes folder, their pictures and frame, and what
// choosing one loads; the colour group's popup.
#include "analyser/main/palette_popups.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QScrollBar>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>
#include <cstring>

#include <gtest/gtest.h>

#include "analyser/common/palette.h"
#include "platform/files/temp_folder.h"
#include "analyser/display/display_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"

namespace {

// The tests set the palette of display 0, channel 0, and read it back from there, so the fixture
// selects that channel. The palettes folder can be made only after the base SetUp, which prepares
// the data folder it lies in.
class PalettePopup : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    mkdir(data.file("palettes").c_str(), 0755);
    MainObjects.Display.iSelectedChannel = 0;
  }
  // A palette file of one colour (0x00BBGGRR).
  void WritePalette(const char* name, uint32_t colour) {
    // All entries get the same colour, so a pixel taken from anywhere in the drawn bar must show
    // it. The red byte is the lowest: 0x0000FF is red and 0xFF0000 is blue.
    T_LogPalette p;
    Palette_Init(&p);
    for (uint32_t& e : p.palPalEntry) e = colour;
    ASSERT_EQ(Palette_SaveToIniFile(data.file(std::string("palettes/") + name).c_str(), &p), 1);
  }
  // Runs the popup's handler directly, without opening the menu. The handler builds the list anew,
  // so use the actions of the latest call and not those kept from an earlier one.
  QList<QAction*> Entries() {
    form->PM_SpectrogramPalettesPopup();
    return form->PM_SpectrogramPalettes->actions();
  }
  // The cast relies on the entries being widget actions. grab() renders the widget even while the
  // menu is closed.
  static QImage Picture(QAction* entry) {
    return static_cast<QWidgetAction*>(entry)->defaultWidget()->grab().toImage();
  }
};

// The files are written out of order. Sorting by character code would put "B" before "a", and
// cutting at the first dot would turn "x.y.pal" into "x".
TEST_F(PalettePopup, EveryPalFileIsListedByItsNameUpToTheLastDot) {
  WritePalette("x.y.pal", 0xFF0000);
  WritePalette("B.PAL", 0x00FF00);
  WritePalette("a.pal", 0x0000FF);
  WriteWholeFile(data.file("palettes/notes.txt"), "not a palette");
  QStringList captions;
  for (QAction* a : Entries()) captions << a->text();
  EXPECT_EQ(captions, QStringList({"a", "B", "x.y"}));
  EXPECT_EQ(Entries().size(), 3) << "the list is built anew at each opening";
}

TEST_F(PalettePopup, EachEntryShowsItsColoursAndTheOneInUseIsFramed) {
  WritePalette("a.pal", 0x0000FF);  // red
  WritePalette("B.PAL", 0x00FF00);  // green
  // Another folder and another letter case than palettes/B.PAL: the frame must still appear,
  // because just the file names are compared, ignoring case.
  std::strcpy(UConfig.Display[0].Channels[0].WaterColorPalette, "/elsewhere/b.pal");
  const QList<QAction*> entries = Entries();
  ASSERT_EQ(entries.size(), 2);
  const QImage a = Picture(entries[0]), b = Picture(entries[1]);
  SavePicture(b, "palette_entry_in_use");
  ASSERT_EQ(a.size(), QSize(250, 16));
  // Pixel (40, 8) lies in the colour bar and (95, 8) to the right of it, on white. The frame is
  // looked for in two opposite corners of the 250 x 16 picture.
  EXPECT_EQ(a.pixelColor(40, 8), QColor(255, 0, 0));
  EXPECT_EQ(b.pixelColor(40, 8), QColor(0, 255, 0));
  EXPECT_EQ(a.pixelColor(0, 0), QColor(255, 255, 255));
  EXPECT_EQ(b.pixelColor(0, 0), QColor(0, 0, 0)) << "framed: its name is the setting's";
  EXPECT_EQ(b.pixelColor(249, 15), QColor(0, 0, 0));
  EXPECT_EQ(b.pixelColor(95, 8), QColor(255, 255, 255));
}

// The caption "B" has lost the ending, so the path has to come from the file's real name. Rebuilt
// as "B.pal" it would not be found where file names are case-sensitive.
TEST_F(PalettePopup, ChoosingAnEntryLoadsTheFileByItsRealName) {
  WritePalette("B.PAL", 0x00FF00);
  const QList<QAction*> entries = Entries();
  ASSERT_EQ(entries.size(), 1);
  SpecDispState.fPaletteModified = true;  // the palette in use was edited
  QTest::mouseClick(static_cast<QWidgetAction*>(entries[0])->defaultWidget(), Qt::LeftButton);
  EXPECT_EQ(std::string(UConfig.Display[0].Channels[0].WaterColorPalette),
            data.file("palettes/B.PAL"));
  EXPECT_EQ(SpecDispState.Palettes[0][0].palPalEntry[0], 0x00FF00u);
  EXPECT_EQ(SpecDispState.Palettes[0][0].palPalEntry[255], 0x00FF00u);
  EXPECT_FALSE(SpecDispState.fPaletteModified) << "the file's own colours, not an edit";
  EXPECT_EQ(std::string(SpecDispState.szLastPaletteFiles[0]), data.file("palettes/B.PAL"));
}

// SetUp has made the folder, so this is an existing folder without files, not a missing one.
TEST_F(PalettePopup, AnEmptyFolderGivesAnEmptyList) { EXPECT_TRUE(Entries().isEmpty()); }

TEST_F(PalettePopup, TheColourGroupsPopupTogglesIndividualChannels) {
  UConfig.Display[0].ChnIndividualContrast = 0;
  QAction* item = Item("MI_ColorControl_IndivChannels");
  ASSERT_NE(item, nullptr);
  // Emitting the signal runs the handlers that refresh the check mark, without showing the menu.
  emit form->PM_ColorCtrlTab->aboutToShow();
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_EQ(UConfig.Display[0].ChnIndividualContrast, 1);
  emit form->PM_ColorCtrlTab->aboutToShow();
  EXPECT_TRUE(item->isChecked());
}

// A right click anywhere in the colour group, on its sliders too, opens the group's popup.
TEST_F(PalettePopup, ARightClickOnTheColourGroupsSlidersOpensItsPopup) {
  for (QWidget* target :
       {static_cast<QWidget*>(form->Grp_Color), static_cast<QWidget*>(form->SBR_Brightness),
        static_cast<QWidget*>(form->SBR_Contrast)}) {
    // Closes whichever popup a click opened, so that a blocking menu cannot hang the test.
    QTimer::singleShot(0, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    const QPoint at(4, 4);
    // A menu opened with popup() returns at once and is still visible at the check below. One
    // opened with exec() would run an event loop, in which the timer closes it, and the check
    // would fail.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(form->PM_ColorCtrlTab->isVisible()) << target->objectName().toStdString();
    // Closed before the next target, so that its check cannot pass on the menu opened by the
    // previous one.
    form->PM_ColorCtrlTab->close();
  }
}

}  // namespace

namespace {

// Compares twice: the saved file text with the shipped one, then the loaded structure with the
// built-in one, byte for byte. Whoever changes the built-in palette has to change sunrise.pal with
// it.
TEST(ShippedPalettes, SunriseIsTheBuiltInPalette) {
  InitDefaultPalette(0);
  platform::files::TempFolder folder;
  const std::string written = folder.file("sunrise.pal");
  ASSERT_EQ(Palette_SaveToIniFile(written.c_str(), &SpecDispState.Palettes[0][0]), 1);
  EXPECT_EQ(ReadWholeFile(SHIPPED_PALETTES "/sunrise.pal"), ReadWholeFile(written))
      << "the shipped file differs from the built-in palette (written to " << written << ")";
  T_LogPalette loaded;
  Palette_Init(&loaded);
  ASSERT_EQ(Palette_LoadFromFile(SHIPPED_PALETTES "/sunrise.pal", &loaded), 1);
  EXPECT_EQ(std::memcmp(&loaded, &SpecDispState.Palettes[0][0], sizeof loaded), 0);
}

}  // namespace
