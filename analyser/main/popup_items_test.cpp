// The display popups' own items through the main window: the user entries' editors under
// "Customize menus", the digimode frequency of the scale popup, the station lists of the graph
// popup, the amplitude bar's page and the Options menu's palette editor.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/mark_texts.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/windows/palette_editor_form.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/freq_list.h"

namespace {

// What the replaced configuration dialog was last asked for. They are globals because the
// replacement functions capture nothing; channel -1 means that it was not asked for.
std::string shownPage;
int shownChannel = -1;

// Replaces the configuration dialog by functions that record the wanted page and channel, so that
// no dialog opens. Open() and Write() serve the tests that read refreshed captions or need files
// in the data folder.
class PopupItems : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A fatal failure in the base SetUp returns just from there. Going on would use a window that
    // may not have been made.
    if (HasFatalFailure()) return;
    shownPage.clear();
    shownChannel = -1;
    SPECMAIN_Peers.ShowConfigDialog = [](int, int channel) {
      shownChannel = channel;
      return 1;
    };
    SPECMAIN_Peers.ConfigDialogSelectPage = [](const char* page, const char*) { shownPage = page; };
  }
  // The items of the popup as it opens (its OnPopup has run).
  static void Open(QMenu* menu) {
    // popup() sends aboutToShow before it returns and does not block, so the captions and check
    // marks are up to date once the menu is hidden again.
    menu->popup(QPoint(10, 10));
    menu->hide();
  }
  void Write(const char* name, const char* text) {
    std::FILE* f = std::fopen(data.file(name).c_str(), "w");
    std::fputs(text, f);
    std::fclose(f);
  }
};

// Each item is triggered twice: the first editor is cancelled and must leave the entry alone, the
// second is confirmed and must store the text and change the popup's caption.
TEST_F(PopupItems, EachEditorItemEditsItsEntryUnderItsTitleAndCancelKeepsIt) {
  const struct {
    const char* item;
    int entry;
    const char* title;
    const char* popup;
    const char* popupItem;
  } cases[] = {
      {"MI_EditSpectrumPopupMenu1", 0, "User defined entry #1 in the SPECTRUM GRAPH popup menu",
       "PopupSpectrum", "MI_SPC_User1"},
      {"MI_EditSpectrumPopupMenu2", 1, "User defined entry #2 in the SPECTRUM GRAPH popup menu",
       "PopupSpectrum", "MI_SPC_User2"},
      {"MI_EditFScalePopup1", 2, "User defined entry #1 in the FREQUENCY SCALE popup menu",
       "Popup_FreqScale", "MI_FSC_User1"},
      {"MI_EditFScalePopup2", 3, "User defined entry #2 in the FREQUENCY SCALE popup menu",
       "Popup_FreqScale", "MI_FSC_User2"},
      {"MI_EditWaterfallPopup1", 4, "User defined entry #1 in the WATERFALL popup menu",
       "Popup_Waterfall", "MI_WF_User1"},
      {"MI_EditWaterfallPopup2", 5, "User defined entry #2 in the WATERFALL popup menu",
       "Popup_Waterfall", "MI_WF_User2"},
  };
  QMenu* customize = form->findChild<QMenu*>("MI_CustomizeMenus");
  ASSERT_NE(customize, nullptr);
  EXPECT_EQ(customize->title(), QString("Customize menus"));
  EXPECT_TRUE(form->MI_Options->actions().contains(customize->menuAction()));
  for (const auto& c : cases) {
    QAction* item = Item(c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(customize->actions().contains(item)) << c.item;
    // The caption is an expression, hence the inner quotes: "old" with its quotes evaluates to the
    // text old.
    std::strcpy(UserMenuItems[c.entry].Exprs, "\"old\"");
    std::strcpy(UserMenuItems[c.entry].Commands, "x=1");
    UserMenuItems[c.entry].Hotkey = 0;

    QString title;
    bool hotkeyShown = true;
    // Arranged before the trigger, because the editor blocks until it is closed: the item's
    // handler deletes it right after Edit() returns. The captured title and flag can thus be read
    // after trigger().
    WhenShown("MacroButtonEditor", [&](QWidget* w) {
      title = w->windowTitle();
      // isVisibleTo() tells whether the field itself was hidden, whatever the state of the editor
      // around it.
      hotkeyShown = w->findChild<QLineEdit*>("Ed_Hotkey")->isVisibleTo(w);
      w->findChild<QLineEdit*>("Ed_CaptionStringExprs")->setText("\"edited\"");
      w->findChild<QPushButton*>("Btn_Cancel")->click();
    });
    item->trigger();
    EXPECT_EQ(title, QString(c.title)) << c.item;
    EXPECT_FALSE(hotkeyShown) << "menu-item mode";
    EXPECT_STREQ(UserMenuItems[c.entry].Exprs, "\"old\"") << "Cancel keeps the entry";

    const std::string command = "y=" + std::to_string(c.entry);
    WhenShown("MacroButtonEditor", [&](QWidget* w) {
      // The new editor starts from the stored entry; the text typed before Cancel must be gone.
      EXPECT_EQ(w->findChild<QLineEdit*>("Ed_CaptionStringExprs")->text(), QString("\"old\""));
      w->findChild<QLineEdit*>("Ed_CaptionStringExprs")
          ->setText(QString("\"entry %1\"").arg(c.entry));
      w->findChild<QLineEdit*>("Ed_CommandsOnClick")->setText(QString::fromStdString(command));
      w->findChild<QPushButton*>("Btn_Ok")->click();
    });
    item->trigger();
    EXPECT_EQ(UserMenuItems[c.entry].Commands, command) << c.item;
    // The popup shows the edited caption.
    Open(form->findChild<QMenu*>(c.popup));
    // The popup shows the evaluated expression, so the quotes have disappeared: "entry 3" for
    // entry 3.
    EXPECT_EQ(Item(c.popupItem)->text(), QString("entry %1").arg(c.entry)) << c.item;
  }
}

// A click on a user entry runs that entry's command, and only that one.
TEST_F(PopupItems, EachUserEntryRunsItsOwnCommand) {
  const struct {
    const char* popup;
    const char* item;
    int entry;
  } cases[] = {{"PopupSpectrum", "MI_SPC_User1", 0},   {"PopupSpectrum", "MI_SPC_User2", 1},
               {"Popup_FreqScale", "MI_FSC_User1", 2}, {"Popup_FreqScale", "MI_FSC_User2", 3},
               {"Popup_Waterfall", "MI_WF_User1", 4},  {"Popup_Waterfall", "MI_WF_User2", 5}};
  for (const auto& c : cases) {
    std::strcpy(UserMenuItems[c.entry].Exprs, "\"run\"");
    // Entry n adds 1 << n, that is 1, 2, 4, 8, 16 and 32. All commands are set before the first
    // click, so that a click running a wrong entry shows up in the sum.
    std::snprintf(UserMenuItems[c.entry].Commands, sizeof UserMenuItems[c.entry].Commands,
                  "ue=ue+%d", 1 << c.entry);
  }
  // The entries add their own bits to one variable: after each click the sum gains just its bit.
  char result[32];
  // The variable may already hold a value, so the expected sum starts from what it holds now and
  // not from 0.
  CLI_EvalToResultText("ue", result, sizeof result);
  int sum = std::atoi(result);
  for (const auto& c : cases) {
    Open(form->findChild<QMenu*>(c.popup));
    ASSERT_TRUE(Item(c.item)->isVisible()) << c.item;
    Item(c.item)->trigger();
    sum += 1 << c.entry;
    CLI_EvalToResultText("ue", result, sizeof result);
    EXPECT_EQ(std::string(result), std::to_string(sum)) << c.item;
  }
}

TEST_F(PopupItems, TheScalePopupCarriesTheClickedValueAndEnablesTheHzItemsOnlyInHz) {
  const QList<QAction*> items = form->Popup_FreqScale->actions();
  EXPECT_EQ(items.indexOf(Item("Pop_SetDecoderFreq")) + 1, items.indexOf(Item("Pop_SetMarker1")));
  std::strcpy(UConfig.FreqMarkers[0].Name, "Beacon");
  std::strcpy(UConfig.FreqMarkers[0].SetProc, "x=1");
  // Marker 2 lacks a procedure and marker 3 has a name that begins with a blank. Either one keeps
  // the item disabled, even on an axis in Hz; marker 1 has both and follows the axis unit.
  std::strcpy(UConfig.FreqMarkers[1].Name, "NoProc");
  UConfig.FreqMarkers[1].SetProc[0] = '\0';
  std::strcpy(UConfig.FreqMarkers[2].Name, " blank");
  std::strcpy(UConfig.FreqMarkers[2].SetProc, "x=2");
  const struct {
    int channel;
    double clicked;
    const char* f;  // the clicked value as the captions write it
    bool hz;
  } cases[] = {{0, 1234.5, "1.234500 kHz", true}, {4, 0.0125, "12.50000 ms", false}};
  // Channel 0 has an axis in Hz: 1234.5 with seven significant digits gives 1.234500 kHz. Channel
  // 4 has a time axis, where 0.0125 gives 12.50000 ms and the items that need a frequency are off.
  for (const auto& c : cases) {
    MainObjects.Display.iSelectedChannel = c.channel;
    form->dblClickedFreq = c.clicked;
    Open(form->Popup_FreqScale);
    const QString f(c.f);
    const struct {
      const char* item;
      QString caption;
      bool enabled;
    } expected[] = {
        {"Pop_ZoomIn", "Zoom in on " + f, true},
        {"Pop_SetDecoderFreq", "Set digimode frequency to " + f, c.hz},
        {"Pop_SetMarker1", "Set Marker 1 (Beacon) to " + f, c.hz},
        {"Pop_SetMarker2", "Set Marker 2 (NoProc) to " + f, false},
        {"Pop_SetMarker3", "Set Marker 3 ( blank) to " + f, false},
        {"PM_FScale_SetVFO", "Set radio's VFO/NCO to " + f, c.hz},
        {"PM_FScale_SetFilter1Center", "Set Filter 1 center to " + f, c.hz},
        {"PM_FScale_SetFilter2Center", "Set Filter 2 center to " + f, c.hz},
    };
    for (const auto& e : expected) {
      EXPECT_EQ(Item(e.item)->text(), e.caption) << e.item;
      EXPECT_EQ(Item(e.item)->isEnabled(), e.enabled) << e.item << " channel " << c.channel;
    }
    // Just the beginning is compared, as the bin width that follows depends on the FFT settings.
    EXPECT_TRUE(
        Item("Pop_Center1PixPerBin")->text().startsWith("Center on " + f + " with 1 pixel / bin ("))
        << Item("Pop_Center1PixPerBin")->text().toStdString();
  }
  // The selection is global state and would carry over into later tests.
  MainObjects.Display.iSelectedChannel = 0;
}

// The split item names an automatic split (several channels, no split asked for) with the count
// of active channels; checked only while the split is asked for.
TEST_F(PopupItems, TheSplitItemNamesAnAutomaticSplitWithItsChannelCount) {
  T_FftConfig& fft = UConfig.Fft[0];
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  // ch1 to ch3 are the channels' connections, 0 meaning not connected. The automatic caption needs
  // a split value of 0 and more than one active channel; with the split asked for, two channels
  // still give the plain caption.
  const struct {
    int split, ch1, ch2, ch3;
    const char* caption;
    bool checked;
  } cases[] = {{0, 1, 0, 0, "Split frequency scale", false},
               {0, 1, 2, 0, "(Automatically split scale, 2 channels)", false},
               {0, 1, 2, 3, "(Automatically split scale, 3 channels)", false},
               {1, 1, 2, 0, "Split frequency scale", true},
               {1, 1, 0, 0, "Split frequency scale", true}};
  for (const auto& c : cases) {
    d.SplitFreqScale = c.split;
    fft.ConnectSpectrumTo = c.ch1;
    fft.ConnectSpectrumCh2To = c.ch2;
    fft.ConnectSpectrumCh3To = c.ch3;
    Open(form->Popup_FreqScale);
    EXPECT_EQ(Item("Pop_SplitFreqScale")->text(), QString(c.caption)) << c.split << c.ch2 << c.ch3;
    EXPECT_EQ(Item("Pop_SplitFreqScale")->isChecked(), c.checked) << c.split << c.ch2 << c.ch3;
  }
}

// The one-pixel-per-bin item names the bin width: input rate / the channel's rate divisor / FFT
// length, the length counting only from 4 on.
TEST_F(PopupItems, TheOnePixelPerBinItemNamesTheBinWidth) {
  UConfig.SampleRate = 48000;
  UConfig.SampleRateDivisor = 1;
  T_FftParams& params = UConfig.Fft[0].Params[0];
  // The widths come from 48000 Hz: 48000 / 2 / 1024 = 23.4375, shown as 23.44 Hz with four digits,
  // and 48000 / 1 / 4 = 12 kHz. A length of 2 is below 4 and does not count, which leaves 48000 /
  // 2 = 24 kHz.
  const struct {
    int divisor, length;
    const char* width;
  } cases[] = {{2, 1024, "23.44 Hz"}, {1, 4, "12.00 kHz"}, {2, 2, "24.00 kHz"}};
  MainObjects.Display.iSelectedChannel = 0;
  form->dblClickedFreq = 1000;
  for (const auto& c : cases) {
    params.RateDivisor = c.divisor;
    params.NrOfSamples = c.length;
    Open(form->Popup_FreqScale);
    EXPECT_TRUE(Item("Pop_Center1PixPerBin")
                    ->text()
                    .endsWith(QString(" with 1 pixel / bin (") + c.width + ")"))
        << Item("Pop_Center1PixPerBin")->text().toStdString();
  }
}

TEST_F(PopupItems, ZoomOutIsOffWhileTheShownRangeIsTheWholeBandWithin1e6Hz) {
  MainObjects.Display.iSelectedChannel = 0;
  double lo = 0, hi = 0;
  GetDisplayFreqRange(0, 0, &lo, &hi, 1);
  // With an empty band the cases below would say nothing about zooming.
  ASSERT_LT(lo, hi);
  T_SpectrumChannelDisplay& shown = UConfig.Display[0].Channels[0];
  // Ends moved by 0.5e-6 lie within the tolerance of 1e-6, and by 2e-6 outside it. The third and
  // fourth cases move one end each, because either end alone is enough to enable zooming out.
  const struct {
    double min, max;
    bool enabled;
  } cases[] = {{lo, hi, false},
               {lo + 0.5e-6, hi - 0.5e-6, false},
               {lo + 2e-6, hi, true},
               {lo, hi - 2e-6, true},
               {lo + 100, hi - 100, true}};
  for (const auto& c : cases) {
    shown.FreqMin = c.min;
    shown.FreqMax = c.max;
    Open(form->Popup_FreqScale);
    EXPECT_EQ(Item("Pop_FScale_ZoomOutHalf")->isEnabled(), c.enabled) << c.min - lo;
    EXPECT_EQ(Item("Pop_FScaleZoomOutComplete")->isEnabled(), c.enabled) << c.min - lo;
  }
  // The numbers depend on the band, so just the fixed parts of the caption are compared.
  const QString caption = Item("Pop_FScaleZoomOutComplete")->text();
  EXPECT_TRUE(caption.startsWith("Zoom out completely (-> ")) << caption.toStdString();
  EXPECT_TRUE(caption.endsWith(" )")) << caption.toStdString();
  EXPECT_TRUE(caption.contains(" ... ")) << caption.toStdString();
}

TEST_F(PopupItems, BothVfoItemsTuneTheVfoField) {
  // Without decimal places the field shows whole hertz, grouped in threes.
  UConfig.FreqInputFieldsNumDecimalPlaces = 0;
  UConfig.Sdr.Options = 0;
  for (const char* name : {"PM_WFall_SetVFO", "PM_FScale_SetVFO"}) {
    // Both the setting and the field are reset for each item, so that the second cannot pass on
    // what the first one left behind.
    UConfig.Sdr.NcoFreqHz = 0;
    form->Ed_VFO->setText("unchanged");
    form->dblClickedFreq = 7000000;
    Item(name)->trigger();
    EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7000000) << name;
    EXPECT_EQ(form->Ed_VFO->text().trimmed(), QString("7 000 000")) << name;
  }
}

TEST_F(PopupItems, TheDigimodeItemTunesTheFirstTerminal) {
  MainObjects.Display.iSelectedChannel = 0;
  UConfig.Sdr.NcoFreqHz = 0;
  form->dblClickedFreq = 1234.5;
  // Opening the popup enables the item for the axis in Hz. It may still be disabled from an
  // earlier opening, and a disabled action ignores trigger().
  Open(form->Popup_FreqScale);
  Item("Pop_SetDecoderFreq")->trigger();
  EXPECT_EQ(TerminalFormState(0) & 1, 1) << "terminal 1 is shown";
  // The setting is a float, so the comparison allows for its rounding.
  EXPECT_FLOAT_EQ(DigimodeConfig[0].fc_rx, 1234.5f);
  // Closed so that the terminal does not stay open for the tests that follow.
  CloseTerminalForm(0);
}

TEST_F(PopupItems, ThePopupsNameTheFftSettingsTheAverageCountAndTheClickedPoint) {
  MainObjects.Display.iSelectedChannel = 0;
  const QString fft = QString::fromLatin1(GetFftSettingsMenuCaption(0));
  ASSERT_FALSE(fft.isEmpty());
  const double savedCount = CLI_LtaRows[0].count;
  // The average count is shown rounded, 12.6 as 13. The options 0x02 and 0x01 tell the AGC bit
  // from its neighbour, and the second case must also remove the check marks set by the first.
  const struct {
    double count;
    int refVisible, ltaOptions;
    const char* clear;
  } cases[] = {{12.6, 1, 0x02, "&Clear (restart integration, currently N=13 )"},
               {0, 0, 0x01, "&Clear (restart integration, currently N=0 )"}};
  for (const auto& c : cases) {
    CLI_LtaRows[0].count = c.count;
    UConfig.SpectrumRefVisible = c.refVisible;
    UConfig.Display[0].LongTermAvrgOptions = c.ltaOptions;
    Open(form->PopupSpectrum);
    EXPECT_EQ(Item("MI_LTA_Clear")->text(), QString(c.clear));
    EXPECT_EQ(Item("Menu_PopSpectrumRef")->isChecked(), c.refVisible != 0);
    EXPECT_EQ(Item("MI_LTA_AGC")->isChecked(), (c.ltaOptions & 0x02) != 0);
    EXPECT_EQ(Item("SG_Menu_FFTsettings")->text(), fft);
  }
  CLI_LtaRows[0].count = savedCount;

  // The note's caption rounds the frequency to one decimal, 1234.56 to 1234.6, and drops the
  // fraction of the second.
  form->dblClickedFreq = 1234.56;
  form->dblClickedTime = 1930806333.4;  // 2031-03-09 07:05:33 UTC
  Open(form->Popup_Waterfall);
  EXPECT_EQ(Item("PWMenu_AddNoteForClickedPos")->text(),
            QString("Add a note for 1234.6 Hz, 2031-03-09 07:05:33"));
  EXPECT_EQ(Item("WF_Menu_FFTsettings")->text(), fft);
  Open(form->Popup_FreqScale);
  EXPECT_EQ(Item("FS_Menu_FFTsettings")->text(), fft);
}

TEST_F(PopupItems, TheStationListItemShowsTheFilesAndPicksNewOnesThatAreLoadedAtOnce) {
  // Two file layouts, one separated by semicolons and one in columns, so that both readers take
  // part in the load below.
  Write("a.csv", "kHz;Days;ITU;Station\n6000;1;D;Radio A\n");
  Write("b.txt", "kHz  Time(UTC) Days ITU Station\n7155 1200-1330 1234 G   Radio B\n");
  // Menu texts take a single "&" as the mark of a shortcut letter, so the caption must carry it
  // doubled.
  std::strcpy(UConfig.FrequencyListFile, "frequencies/x&y.txt");
  QAction* item = Item("MI_Graph_RadioStationFilename");
  ASSERT_NE(item, nullptr);
  const QList<QAction*> items = form->PopupSpectrum->actions();
  EXPECT_EQ(items.indexOf(Item("MI_GraphShowRadioStations")) + 1, items.indexOf(item));
  Open(form->PopupSpectrum);
  EXPECT_EQ(item->text(), QString("frequencies/x&&y.txt")) << "the ampersand shown as it is";

  // Cleared first, so that the checks below prove that choosing the files asked for a redraw of
  // graph and scale.
  MainObjects.Display.fGraphOutdated = false;
  MainObjects.Display.fScaleOutdated = false;
  QString title;
  WhenShown("SaveDialog1", [&](QWidget* w) {
    auto* picker = static_cast<QFileDialog*>(w);
    title = picker->windowTitle();
    // The folder is set first because the names typed below are relative to it. Several files are
    // entered as quoted names with blanks between them.
    picker->setDirectory(QString::fromStdString(data.path()));
    picker->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.csv\" \"b.txt\"");
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(picker)->accept();
  });
  item->trigger();
  EXPECT_EQ(title, QString("Select Station Frequency List(s)"));
  const std::string both = data.file("a.csv") + ", " + data.file("b.txt");
  EXPECT_EQ(std::string(UConfig.FrequencyListFile), both);
  std::string stations;
  // The list is walked in its own order, which must follow that of the chosen files: first the
  // station of a.csv, then that of b.txt.
  for (T_FreqListEntry* e = FreqList_GetFirst(); e != nullptr; e = FreqList_GetNext(e))
    stations += std::string(e->station) + ";";
  EXPECT_EQ(stations, "Radio A;Radio B;");
  EXPECT_TRUE(MainObjects.Display.fGraphOutdated);
  EXPECT_TRUE(MainObjects.Display.fScaleOutdated);
  // The caption is taken from the setting when the popup opens, so it has to be opened again.
  Open(form->PopupSpectrum);
  EXPECT_EQ(item->text().toStdString(), both);

  WhenShown("SaveDialog1", [](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
  item->trigger();
  EXPECT_EQ(std::string(UConfig.FrequencyListFile), both) << "Cancel changes nothing";
}

TEST_F(PopupItems, ConfigureOpensTheAmplitudeBarPageForTheSelectedChannel) {
  QAction* item = Item("MI_ConfigureAmplBar");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QString("Configure..."));
  EXPECT_TRUE(form->findChild<QMenu*>("MI_AmplBar")->actions().contains(item));
  // Channel 2 differs from both the default selection and the initial -1, so a fixed channel in
  // the handler would be noticed.
  MainObjects.Display.iSelectedChannel = 2;
  item->trigger();
  EXPECT_EQ(shownPage, "TS_Spectrum2");
  EXPECT_EQ(shownChannel, 2);
  MainObjects.Display.iSelectedChannel = 0;
}

TEST_F(PopupItems, TheOptionsPaletteItemEditsTheChannelsPalette) {
  QAction* item = Item("EditWaterfallColorPalette1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QString("Edit Waterfall Color &Palette"));
  EXPECT_TRUE(form->MI_Options->actions().contains(item));
  MainObjects.Display.iSelectedChannel = 0;
  // A reference to the palette in use, not a copy, so the last checks see what the editor wrote
  // back.
  T_LogPalette& palette = SpecDispState.Palettes[0][ClampPaletteIndex(0, 0)];
  // Both values start different from what is expected: entry 7 as black and the flag as false. The
  // check values can therefore come just from accepting the editor.
  palette.palPalEntry[7] = 0x000000;
  SpecDispState.fPaletteModified = false;
  WhenShown("PaletteEditorForm", [](QWidget* w) {
    auto* editor = static_cast<TPaletteEditorForm*>(w);
    editor->Palette().palPalEntry[7] = 0x123456;
    editor->accept();
  });
  item->trigger();
  EXPECT_EQ(palette.palPalEntry[7], 0x123456u);
  EXPECT_TRUE(SpecDispState.fPaletteModified);
}

}  // namespace
