// The frequency-scale popup's marker and filter commands and the read-out cursor options, on the
// main window off-screen.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cstring>
#include <string>

#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_state.h"
#include "analyser/main/freq_markers.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/main/main_window_fixture.h"
#include "platform/files/temp_folder.h"

namespace {

// The settings are saved byte by byte before the base class sets up the window and restored after
// it has been torn down, so changes made by the base class are undone as well.
class ScaleAndCursor : public MainWindowTest {
 protected:
  void SetUp() override {
    std::memcpy(&saved_, &UConfig, sizeof saved_);
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    std::memcpy(&UConfig, &saved_, sizeof saved_);
  }
  // A missing item is reported with its name, which a null pointer alone would not tell.
  QAction* Item(const char* name) {
    QAction* action = form->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // Evaluates the name as an expression. This is how the tests see what a marker's SetProc
  // assigned, because the procedure leaves its results in interpreter variables.
  static double Variable(const char* name) {
    return CLI_EvalExpressionString(CLI_SLOT_EVAL, name, -999);
  }
  T_UserConfig saved_;  // the tests change settings that later tests do not set
};

// A marker keeps its frequency with or without the VFO, and the given value may come in either
// form. With a VFO of 10 MHz, 1500 given without it becomes 10001500 for a marker that includes
// it, and 10001500 becomes 1500 the other way round. Where both forms agree, the value passes
// unchanged.
TEST_F(ScaleAndCursor, MarkersGetTheirFrequencyInTheirOwnConvention) {
  UConfig.Display[0].FreqOffset = 10e6;  // a VFO of 10 MHz
  const struct {
    int includesVfo, kind;
    double given, x;
  } cases[] = {{1, FREQ_MARKER_WITHOUT_VFO, 1500, 10e6 + 1500},
               {0, FREQ_MARKER_WITH_VFO, 10e6 + 1500, 1500},
               {1, FREQ_MARKER_WITH_VFO, 10e6 + 1500, 10e6 + 1500},
               {0, FREQ_MARKER_WITHOUT_VFO, 1500, 1500}};
  for (const auto& c : cases) {
    T_FreqMarker& m = UConfig.FreqMarkers[5];
    m.FreqIncludesVFO = c.includesVfo;
    // The procedure receives the converted frequency as x and the number of the dragged marker as
    // y, which is -1 when none is dragged.
    std::strcpy(m.SetProc, "mx = x : my = y");
    MainObjects.Display.iDraggedMarker = -1;
    // Set beforehand, so that the check below proves that giving a value clears it.
    FreqMarkerState[5].Busy = 1;
    SpecMain_SetFreqMarker(5, c.given, c.kind);
    EXPECT_EQ(FreqMarkerState[5].Busy, 0) << "given a value";
    EXPECT_DOUBLE_EQ(Variable("mx"), c.x) << c.includesVfo << c.kind;
    EXPECT_DOUBLE_EQ(Variable("my"), -1);
    EXPECT_DOUBLE_EQ(FreqMarkerState[5].RequestedPosition, c.x);
  }
  // "Set Marker 2": marker 1 at the clicked frequency, no marker dragged.
  std::strcpy(UConfig.FreqMarkers[1].SetProc, "m2 = x : d2 = y");
  UConfig.FreqMarkers[1].FreqIncludesVFO = 0;
  // The clicked frequency includes the VFO but marker 1 does not, so 10000700 arrives as 700.
  form->dblClickedFreq = 10e6 + 700;
  Item("Pop_SetMarker2")->trigger();
  EXPECT_DOUBLE_EQ(Variable("m2"), 700);
  EXPECT_DOUBLE_EQ(Variable("d2"), -1);
  // A drag ends with the dragged position; a mouse-up without a drag does nothing.
  std::strcpy(UConfig.FreqMarkers[3].SetProc, "m3 = x : d3 = y");
  FreqMarkerState[3].CurrentPosition = 2000;
  // The dragged position is taken as one without the VFO, and the procedure is expected to get
  // 2000 rather than a value shifted by 10 MHz.
  FreqMarkerDrag.fWithVfo[3] = 0;
  FreqMarkerState[3].Busy = 1;  // as the drag left it
  MainObjects.Display.iDraggedMarker = 3;
  form->Img_FreqMarkerMouseUp();
  EXPECT_DOUBLE_EQ(Variable("m3"), 2000);
  EXPECT_EQ(FreqMarkerState[3].Busy, 0);
  EXPECT_DOUBLE_EQ(Variable("d3"), 3);
  EXPECT_EQ(MainObjects.Display.iDraggedMarker, -1);
  // If the second mouse-up ran the procedure, m3 would become 1. It stays 2000 because the first
  // one has reset the dragged marker to -1.
  std::strcpy(UConfig.FreqMarkers[3].SetProc, "m3 = 1");
  form->Img_FreqMarkerMouseUp();
  EXPECT_DOUBLE_EQ(Variable("m3"), 2000);
}

TEST_F(ScaleAndCursor, ADoubleClickedMarkerImageOpensItsSettings) {
  // Static, because the lambdas below have no captures and can still reach such variables.
  static int shownMarker = -1;
  static std::string page, focus;
  // The initialiser of a static runs once per process, so the value is set again for a repeated
  // run.
  shownMarker = -1;
  SPECMAIN_Peers.ShowConfigDialog = [](int, int) { return 1; };
  SPECMAIN_Peers.ConfigDialogSelectPage = [](const char* p, const char*) { page = p; };
  SPECMAIN_Peers.ConfigDialogFocus = [](const char* f) { focus = f; };
  SPECMAIN_Peers.ConfigDialogShowMarker = [](int m) { shownMarker = m; };
  // This label is not part of the form; its object name alone tells that it belongs to marker 7.
  QLabel image;
  image.setObjectName("Img_FreqMarker7_1");
  form->Img_FreqMarkerDblClick(&image);
  EXPECT_EQ(shownMarker, 7);
  EXPECT_EQ(page, "Ts_Markers");
  EXPECT_EQ(focus, "Sg_Markers");
  QLabel other;
  // A scale image is no marker, so the handler must return before it calls the dialog.
  other.setObjectName("Img_FreqScale1");
  shownMarker = -1;
  form->Img_FreqMarkerDblClick(&other);
  EXPECT_EQ(shownMarker, -1);
}

// The real dialog: a double-click on marker 7's image selects its row (the grid's row 0 holds the
// column titles) and shows that marker in the sample panel.
TEST_F(ScaleAndCursor, ADoubleClickedMarkerSelectsItsRowInTheDialog) {
  // Named before the dialog opens, because the sample panel's text is expected to begin with this
  // name.
  std::strcpy(UConfig.FreqMarkers[7].Name, "Beacon");
  QLabel* image = form->findChild<QLabel*>("Img_FreqMarker7_1");
  ASSERT_NE(image, nullptr);
  SendMouse(image, QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
  ASSERT_NE(ConfigDlg(), nullptr);
  ASSERT_TRUE(ConfigDlg()->isVisible());
  auto* pages = ConfigDlg()->Control<QTabWidget>("PC_Config");
  EXPECT_EQ(pages->currentWidget()->objectName(), "Ts_Markers");
  auto* grid = ConfigDlg()->Control<QTableWidget>("Sg_Markers");
  // Marker 7 is in row 8, one below its number because of the title row; marker 2 is in row 3
  // likewise.
  EXPECT_EQ(grid->currentRow(), 8);
  EXPECT_TRUE(ConfigDlg()->Control<QLabel>("Lab_MarkerInfo")->text().startsWith("Beacon: "));
  // Another marker afterwards moves the selection.
  SendMouse(form->findChild<QLabel*>("Img_FreqMarker2_0"), QEvent::MouseButtonDblClick,
            QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(grid->currentRow(), 3);
  // While the program closes, the mouse on the markers does nothing.
  StartupState.fTerminating = 1;
  SendMouse(form->findChild<QLabel*>("Img_FreqMarker5_0"), QEvent::MouseButtonDblClick,
            QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
  StartupState.fTerminating = 0;
  // Marker 5 would have selected row 6; the row of marker 2 shows that the double-click was
  // ignored.
  EXPECT_EQ(grid->currentRow(), 3);
}

TEST_F(ScaleAndCursor, ScaleTogglesAndFilterCentres) {
  // The value is a bit mask with one bit for each filter. Starting from 0, the item for filter 2
  // sets bit 1, which gives 2 and leaves filter 1 off.
  UConfig.SoundThread.StartDigitalFilter = 0;
  form->dblClickedFreq = 1000;
  Item("PM_FScale_SetFilter2Center")->trigger();
  EXPECT_EQ(UConfig.SoundThread.StartDigitalFilter, 2);
  // A value other than 0 and 1 also counts as split: the first click turns 7 into 0, the second
  // turns 0 into 1.
  UConfig.Display[0].SplitFreqScale = 7;
  Item("Pop_SplitFreqScale")->trigger();
  EXPECT_EQ(UConfig.Display[0].SplitFreqScale, 0);
  Item("Pop_SplitFreqScale")->trigger();
  EXPECT_EQ(UConfig.Display[0].SplitFreqScale, 1);
  const int options = UConfig.Display[0].FreqScaleOptions;
  Item("PM_FscaleShowRadioStations")->trigger();
  // Comparing the whole word shows that the other option bits keep their values.
  EXPECT_EQ(UConfig.Display[0].FreqScaleOptions, options ^ 0x20);
  form->dblClickedFreq = 7.1e6;
  // Without bit 0x20 the VFO is not coupled to the radio, so setting it here sends nothing to a
  // serial port.
  UConfig.Sdr.Options = 0;
  UConfig.FreqInputFieldsNumDecimalPlaces = 0;
  Item("PM_FScale_SetVFO")->trigger();
  EXPECT_DOUBLE_EQ(UConfig.Sdr.NcoFreqHz, 7.1e6);
  EXPECT_EQ(form->Ed_VFO->text().trimmed().toStdString(), "7 100 000");
}

// The zoom items and the "Freq" tab's buttons on the window: the selected channel's range
// changes and the range fields follow.
TEST_F(ScaleAndCursor, ZoomItemsAndRangeButtonsOnTheWindow) {
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  MainObjects.Display.iSelectedChannel = 0;
  UConfig.Display[0].FreqOffset = 0;
  UConfig.Sdr.Options = 0;
  // In this mode the two fields hold the limits instead of centre and span, so further down
  // Ed_DispFc reads the lower limit, 500, and Ed_DispSpan the upper one, 1500.
  UConfig.FreqInputFieldsMinMax = 1;
  c.OnePixelPerBin = 0;
  c.FreqMin = 0;
  c.FreqMax = 5000;
  form->dblClickedFreq = 1000;
  // Zooming in leaves a tenth of the 5000 Hz range, centred on the click: 1000 - 250 to 1000 +
  // 250.
  Item("Pop_ZoomIn")->trigger();
  EXPECT_DOUBLE_EQ(c.FreqMin, 750);
  EXPECT_DOUBLE_EQ(c.FreqMax, 1250);
  // Doubles the 500 Hz span about its centre, 1000 Hz.
  form->findChild<QPushButton*>("Btn_ZoomOutFreq")->click();
  EXPECT_DOUBLE_EQ(c.FreqMin, 500);
  EXPECT_DOUBLE_EQ(c.FreqMax, 1500);
  EXPECT_DOUBLE_EQ(GetNumericEditValue(form->Ed_DispFc, nullptr, nullptr), 500);
  EXPECT_DOUBLE_EQ(GetNumericEditValue(form->Ed_DispSpan, nullptr, nullptr), 1500);
  // Moves the range down by half of its 1000 Hz span, which puts the lower limit exactly at 0.
  form->findChild<QPushButton*>("Btn_ScrollLeft")->click();
  EXPECT_DOUBLE_EQ(c.FreqMin, 0);
  EXPECT_DOUBLE_EQ(c.FreqMax, 1000);
  c.AmplMin = -60;
  c.AmplMax = -40;
  // The limits move up by a quarter of the 20 dB range, from -60 and -40 to -55 and -35.
  form->findChild<QPushButton*>("Btn_MoveUp")->click();
  EXPECT_DOUBLE_EQ(c.AmplMin, -55);
  // Doubled about its centre, 0 to 1000 would become -500 to 1500; the expected range has the
  // doubled width but starts at 0. The amplitude range grows about its centre, -45, from 20 to 100
  // dB.
  Item("MI_SPC_ZoomOut")->trigger();
  EXPECT_DOUBLE_EQ(c.FreqMin, 0);
  EXPECT_DOUBLE_EQ(c.FreqMax, 2000);
  EXPECT_DOUBLE_EQ(c.AmplMin, -95);  // five times the range
  EXPECT_DOUBLE_EQ(c.AmplMax, 5);
}

TEST_F(ScaleAndCursor, CursorPopupChecksCaptionsAndItems) {
  // Bit 0x10 works in reverse: while it is set, the moving info is off and its item is unchecked.
  // Bit 0x08 makes the cursor follow the mouse and checks its item directly.
  UConfig.ReadCursorOpts = 0x10 | 0x08;
  UConfig.ReadCursorMode = 2;
  form->dblClickedFreq = 1234.54;
  form->dblClickedAmpl = -42;
  form->PopupCursorPopup();
  EXPECT_FALSE(Item("MI_Crs_MovingInfo")->isChecked());
  EXPECT_TRUE(Item("MI_CrsFollowMouse")->isChecked());
  EXPECT_TRUE(Item("MI_Crs_Delta")->isChecked());
  EXPECT_FALSE(Item("MI_Crs_Off")->isChecked());
  // The caption rounds to one decimal, while the cursor itself gets the full 1234.54 when it is
  // set below.
  EXPECT_EQ(Item("MI_Crs_Set1")->text(), "Set cursor #1 (red) to 1234.5 Hz");
  EXPECT_EQ(Item("MI_Crs_Set2")->text(), "Set cursor #2 (green) to 1234.5 Hz");
  Item("MI_Crs_MovingInfo")->trigger();
  EXPECT_EQ(UConfig.ReadCursorOpts, 0x08);
  Item("MI_Spc_SetCrs1")->trigger();  // the graph popup's item: the cursor stops following
  EXPECT_EQ(UConfig.ReadCursorOpts, 0);
  EXPECT_DOUBLE_EQ(SpecDispState.Cursors[0].dblFrequency, 1234.54);
  EXPECT_DOUBLE_EQ(SpecDispState.Cursors[0].dblAmplitude, -42);
  // The peak detector's frequency goes along with cursor 1, and again when the cursor is fixed at
  // 800 Hz.
  EXPECT_DOUBLE_EQ(PeakDetCursorFreq, 1234.54);
  Item("MI_Crs_Off")->trigger();
  EXPECT_EQ(UConfig.ReadCursorMode, 0);
  form->dblClickedFreq = 800;
  Item("PWMenu_FixCrs1")->trigger();
  // Bit 0 of the flags marks the cursor as fixed; the unlock item clears it.
  EXPECT_EQ(SpecDispState.Cursors[0].iFlags & 1, 1);
  EXPECT_DOUBLE_EQ(PeakDetCursorFreq, 800);
  Item("PWMenu_UnlockCrs")->trigger();
  EXPECT_EQ(SpecDispState.Cursors[0].iFlags & 1, 0);
}

// The Options menu's item and the graph and waterfall popups' items open the cursor popup.
TEST_F(ScaleAndCursor, TheCursorPopupOpensFromTheOptionsMenuAndTheDisplayPopups) {
  EXPECT_EQ(form->Grp_Cursor->title(), "Cursor  [M]") << "before any read-out";
  QAction* settings = Item("SGMenu_ReadoutCrs");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(form->MI_Options->actions().contains(settings));
  EXPECT_EQ(settings->text(), "Readout cursor settings");
  const struct {
    QMenu* menu;
    const char* caption;
  } popups[] = {{form->MI_Options, "Readout cursor settings"},
                {form->PopupSpectrum, "Readout cursor options ..."},
                {form->Popup_Waterfall, "Readout cursor options ..."}};
  for (const auto& p : popups) {
    // The item is looked up by its caption in each menu, which also proves that the entry belongs
    // to that menu and not just to the window.
    QAction* item = nullptr;
    for (QAction* a : p.menu->actions())
      if (a->text() == p.caption) item = a;
    ASSERT_NE(item, nullptr) << p.caption;
    // The previous round leaves the popup open, and the visibility check would then pass without
    // the click having done anything.
    form->PopupCursor->hide();
    item->trigger();
    EXPECT_TRUE(form->PopupCursor->isVisible()) << p.caption;
  }
  form->PopupCursor->hide();
}

TEST_F(ScaleAndCursor, TheCursorEditorWorksAfterAnotherEditDeletedTheForm) {
  char other[9] = "x";
  // Registered before the dialog is run, because the call below returns when the dialog has been
  // closed, and this handler is what closes it.
  WhenShown("StringEditForm", [](QWidget* f) { f->findChild<QPushButton*>("Btn_Ok")->click(); });
  ASSERT_TRUE(RunStringEditDialog("Edit", "name", other, 8, 0));
  // The precondition of this test: the first edit leaves no form behind, so the menu item has to
  // work without an existing one.
  ASSERT_EQ(StringEditForm, nullptr);
  std::strcpy(UConfig.UserCursorExpr1, "str(\"#0.0\",peak_f(900,1100))");
  QString caption, label, shown;
  // The handler may write to local variables by reference because the item's trigger returns after
  // the dialog has closed; the checks then read what was captured.
  WhenShown("StringEditForm", [&](QWidget* f) {
    caption = f->windowTitle();
    shown = f->findChild<QLineEdit*>("Edit")->text();
    f->findChild<QLineEdit*>("Edit")->setText("\"noise \"+str(\"#0\",noise)");
    f->findChild<QPushButton*>("Btn_Ok")->click();
  });
  Item("MI_EditCursorExpression")->trigger();
  EXPECT_EQ(caption, "Edit cursor display macro");
  EXPECT_EQ(shown, "str(\"#0.0\",peak_f(900,1100))");
  EXPECT_STREQ(UConfig.UserCursorExpr1, "\"noise \"+str(\"#0\",noise)");
}

}  // namespace
