// The spectrum and Radio DF pages' handlers driven off-screen: the colour dialogs of a two-colour
// panel, the font dialog of the 3D scale (in force at Apply only), a display width in force at
// once, the saturation track bar, the mirrored boxes and the nulling pattern.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "analyser/common/widgets/color_button.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/font_dialog.h"
#include "analyser/display/display_state.h"
#include "analyser/display/spectrum_average.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/user_config.h"

namespace {

// Drives the dialog through its own widgets and checks what the panels show as well as what
// reaches UConfig, RdfSettings and the display state. A modal dialog blocks the click that opens
// it, so a test first registers its answer with WhenShown and clicks afterwards. AnswerColours and
// NextColour chain such answers for panels that ask twice. captions collects the dialog titles in
// order, which shows how many colour dialogs ran and which.
struct SpectrumHandlersTest : ::testing::Test, ConfigDialogFixture {
  // Answers the next colour dialogs in turn: a colour picks it, an invalid one cancels.
  void AnswerColours(std::vector<QColor> answers) {
    // The answers are used later, when the dialogs appear, so the list needs shared ownership to
    // outlive this call.
    auto remaining = std::make_shared<std::vector<QColor>>(std::move(answers));
    NextColour(remaining);
  }
  // Registers one answer at a time, and an empty list ends the chain. A colour dialog beyond the
  // given answers would therefore find nobody to close it.
  void NextColour(std::shared_ptr<std::vector<QColor>> remaining) {
    if (remaining->empty()) return;
    WhenShown("QColorDialog", [this, remaining](QWidget* widget) {
      auto* chooser = static_cast<QColorDialog*>(widget);
      captions.push_back(chooser->windowTitle());
      const QColor answer = remaining->front();
      remaining->erase(remaining->begin());
      // The next answer has to be registered before accept() or reject(), because PickTwoColours
      // opens its second dialog as soon as the first one returns.
      NextColour(remaining);
      if (answer.isValid()) {
        chooser->setCurrentColor(answer);
        static_cast<QDialog*>(chooser)->accept();
      } else {
        static_cast<QDialog*>(chooser)->reject();
      }
    });
  }
  QStringList captions;
};

// Covers the contrast rule of PickTwoColours: the picked text equals the background, so the
// background moves to black, and cancelling the second dialog keeps that result.
TEST_F(SpectrumHandlersTest, WhiteTextOnWhiteTurnsTheBackgroundBlack) {
  auto* panel = Find<TColorButton>("Pnl_WaterLabelTextColor");
  panel->SetBackColor(0xFFFFFF);
  AnswerColours({QColor(255, 255, 255), QColor()});  // white text, background cancelled
  panel->click();
  EXPECT_EQ(captions, QStringList({"Colour of LABEL TEXT", "Colour of LABEL BACKGND"}));
  EXPECT_EQ(panel->ForeColor(), 0xFFFFFFu);
  EXPECT_EQ(panel->BackColor(), 0x000000u);
}

// Two captions prove that a cancel in the first dialog doesn't end the sequence.
TEST_F(SpectrumHandlersTest, ACancelledTextColourStillAsksForTheBackground) {
  auto* panel = Find<TColorButton>("Pnl_CursorTextColor");
  AnswerColours({QColor(), QColor(0, 0, 255)});
  panel->click();
  EXPECT_EQ(captions, QStringList({"Colour of CURSOR TEXT", "Colour of CURSOR BACKGND"}));
  EXPECT_EQ(panel->BackColor(), 0xFF0000u);  // blue, red in the low byte
}

// PickFont returns before its ApplySettings call for this panel, so the record keeps "Courier New"
// until Apply() runs.
TEST_F(SpectrumHandlersTest, The3DScaleFontWaitsForApply) {
  std::strcpy(UConfig.Display[0].TDFontName, "Courier New");
  UConfig.Display[0].TDFontSize = 8;
  // Loads the values just written to UConfig into the page, so that the panel and the picker start
  // on them.
  dialog->UpdateControls(0, 0);
  WhenShown("FontDialog1", [](QWidget* widget) {
    auto* picker = static_cast<TFontDialog*>(widget);
    picker->Chooser->setCurrentFont(QFont("Liberation Sans", 12));
    picker->accept();
  });
  Find<TColorButton>("Pnl_3DScaleFont")->click();
  // This is the form PickFont writes. The form with "size=" comes back only when ShowFonts fills
  // the panel again, which tells the two writers apart.
  EXPECT_EQ(Find<TColorButton>("Pnl_3DScaleFont")->text(), "Liberation Sans, 12 pt");
  EXPECT_STREQ(UConfig.Display[0].TDFontName, "Courier New");
  Apply();
  EXPECT_STREQ(UConfig.Display[0].TDFontName, "Liberation Sans");
  EXPECT_EQ(UConfig.Display[0].TDFontSize, 12);
  // The page shows the stored 3D font in its own form.
  EXPECT_EQ(Find<TColorButton>("Pnl_3DScaleFont")->text(), "Liberation Sans, size=12");
}

// The waterfall font's colour is the labels' text colour at once; the graph's scale font starts
// on black whatever its panel shows; a colour outside the basic 16 is offered as it is.
TEST_F(SpectrumHandlersTest, TheWaterfallFontsColourIsTheLabelTextColour) {
  // 0x123456 has no name in the picker's list and must appear as "Custom". The grid colour
  // 0x00FFFF is set so that the second half can show it isn't offered as the grid font's start
  // colour.
  UConfig.Display[0].WaterLabelTextColor = 0x123456;
  UConfig.Display[0].SpectrumGridColor = 0x00FFFF;
  dialog->UpdateControls(0, 0);
  QString startName;
  QStringList colours;
  WhenShown("FontDialog1", [&](QWidget* widget) {
    auto* picker = static_cast<TFontDialog*>(widget);
    // The font chooser is embedded in the picker, so it has to be visible without being a window
    // of its own.
    EXPECT_FALSE(picker->Chooser->isWindow());
    EXPECT_TRUE(picker->Chooser->isVisible());
    startName = picker->Colour->currentText();
    for (int i = 0; i < picker->Colour->count(); ++i) colours << picker->Colour->itemText(i);
    picker->Chooser->setCurrentFont(QFont("Liberation Serif", 11));
    picker->Colour->setCurrentIndex(picker->Colour->findText("Red"));
    picker->accept();
  });
  Find<TColorButton>("Pnl_WaterFont")->click();
  EXPECT_EQ(startName, "Custom");
  // The 16 basic colours plus one entry for the custom colour.
  EXPECT_EQ(colours.size(), 17);
  EXPECT_EQ(colours.front(), "Black");
  EXPECT_EQ(UConfig.Display[0].WaterLabelTextColor, 0x0000FF);
  EXPECT_EQ(Find<TColorButton>("Pnl_WaterLabelTextColor")->ForeColor(), 0x0000FFu);
  EXPECT_EQ(Find<TColorButton>("Pnl_WaterFont")->ForeColor(), 0x0000FFu);
  // Name and size arrive without an Apply() in this test, because PickFont ends with ApplySettings
  // for this panel, unlike for the 3D font.
  EXPECT_STREQ(UConfig.Display[0].WaterLabelFontName, "Liberation Serif");
  EXPECT_EQ(UConfig.Display[0].WaterLabelFontSize, 11);

  auto* grid = Find<TColorButton>("Pnl_SpecGraphGrid");
  const QString gridCaption = grid->text();
  WhenShown("FontDialog1", [&](QWidget* widget) {
    auto* picker = static_cast<TFontDialog*>(widget);
    startName = picker->Colour->currentText();
    picker->Chooser->setCurrentFont(QFont("Liberation Mono", 14));
    SavePicture(picker->grab().toImage(), "configdialog_FontDialog1");
    picker->reject();
  });
  grid->click();
  EXPECT_EQ(startName, "Black");
  EXPECT_EQ(grid->text(), gridCaption) << "a cancelled font changes nothing";
  // The dialog began on black, yet the panel must keep the grid colour, since a cancel writes
  // nothing back.
  EXPECT_EQ(grid->ForeColor(), 0x00FFFFu);
}

TEST_F(SpectrumHandlersTest, AWidthAndTheSaturationAreInForceAtOnce) {
  // Cleared first, so that a true value afterwards can only come from the edit that follows.
  SpecDispState.fDisplaysOutdated = false;
  Type("Ed_Ch2Width", "40");
  EXPECT_EQ(UConfig.Display[0].SplitFreqPercent[1], 40);
  EXPECT_TRUE(SpecDispState.fDisplaysOutdated) << "the displays are drawn again";
  // The fifth width belongs to the correlogram, and text that isn't a number is stored as 0.
  Type("Ed_Ch5Width", "x");
  EXPECT_EQ(UConfig.Display[0].CorrelogramWidthPercent, 0);
  Find<QSlider>("TB_CDF_ExtraSaturation")->setValue(37);
  EXPECT_FLOAT_EQ(RdfSettings.ExtraColourSat, 0.37f);
}

TEST_F(SpectrumHandlersTest, MirroredBoxesFollowEachOther) {
  auto* bar = Find<QAbstractButton>("Chk_AmplBarVis");
  auto* bar2 = Find<QAbstractButton>("Chk_AmplBarVis2");
  // The boxes are flipped from whatever state they have, so the test doesn't depend on the initial
  // configuration and a toggled signal is sure to fire.
  bar->setChecked(!bar->isChecked());
  EXPECT_EQ(bar2->isChecked(), bar->isChecked());
  bar2->setChecked(!bar2->isChecked());
  EXPECT_EQ(bar->isChecked(), bar2->isChecked());
  Find<QAbstractButton>("Chk_TimeGridAuto")->setChecked(true);
  EXPECT_FALSE(Find<QLineEdit>("Ed_TimeGridInterval")->isEnabled());
}

// Index 1 enables the first direction alone; index 3 needs the third field too.
TEST_F(SpectrumHandlersTest, TheNullingPatternEnablesItsDirections) {
  auto* pattern = Find<QComboBox>("CB_CDF_NullingPattern");
  pattern->setCurrentIndex(1);  // single, sharp cardioid
  EXPECT_TRUE(Find<QLineEdit>("Ed_CDF_NullDir")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>("Ed_CDF_NullDir2")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>("Ed_CDF_NullDir3")->isEnabled());
  pattern->setCurrentIndex(3);
  EXPECT_TRUE(Find<QLineEdit>("Ed_CDF_NullDir3")->isEnabled());
}

// At namespace scope the lambda in the test can count without a capture. The value outlives a
// test, so it is set to 0 at the start.
int CdfReloads = 0;

// The direction finder's calibration file: picked from its folder, in the edit, and the finder
// asked to read it again; "Enable/Disable..." leads to the FFT output type, whose list opens.
TEST_F(SpectrumHandlersTest, TheCalibrationFileIsPickedAndReloadedAndTheOutputTypeOpens) {
  CdfReloads = 0;
  ConfigDlg_Peers.RequestCdfReload = [] { ++CdfReloads; };
  const std::string file = settings.File("cal/antenna.fre");
  // The folder and an empty file have to exist, because the picker runs in ExistingFile mode and
  // wouldn't accept an unknown name.
  std::filesystem::create_directories(settings.File("cal"));
  std::fclose(std::fopen(file.c_str(), "w"));
  // The old file itself isn't created: only its parent folder matters, as the place where the
  // picker opens.
  Type("Ed_CDF_CalFile", QString::fromStdString(settings.File("cal/old.fre")));
  QString folder, title;
  WhenShown("OpenDialog1", [&](QWidget* widget) {
    auto* picker = static_cast<QFileDialog*>(widget);
    folder = picker->directory().absolutePath();
    title = picker->windowTitle();
    picker->selectFile(QString::fromStdString(file));
    // QFileDialog declares accept() protected, so the call goes through QDialog, where it is
    // public and still virtual.
    static_cast<QDialog*>(picker)->accept();
  });
  Find<QPushButton>("Btn_SelCdfCalFile")->click();
  EXPECT_EQ(title, "Select Amplitude + Phase Calibation File");
  EXPECT_EQ(folder.toStdString(), settings.File("cal"));
  EXPECT_EQ(TextOf("Ed_CDF_CalFile").toStdString(), file);
  EXPECT_EQ(CdfReloads, 1);

  WhenShown("OpenDialog1", [](QWidget* picker) { static_cast<QDialog*>(picker)->reject(); });
  Find<QPushButton>("Btn_SelCdfCalFile")->click();
  EXPECT_EQ(TextOf("Ed_CDF_CalFile").toStdString(), file) << "a cancelled picker changes nothing";
  EXPECT_EQ(CdfReloads, 1);

  Find<QPushButton>("Btn_EnableCDF")->click();
  auto* type = Find<QComboBox>("CB_FftOutType");
  EXPECT_TRUE(Find<QWidget>("TS_FFT_Settings")->isVisible());
  EXPECT_TRUE(type->view()->isVisible()) << "the output type's list is dropped down";
  EXPECT_TRUE(Find<QPushButton>("Btn_Apply")->font().bold()) << "Apply is pending";
  // The list is a popup window of its own and would otherwise stay open after the last check.
  type->hidePopup();
}

// "clr" empties the long-term averages of both rows; "Reset" the triggered spectrogram's per-line
// averages of both rows, so the next spectrum on a line is its own average.
TEST_F(SpectrumHandlersTest, TheResetButtonsClearBothRowsOfTheirAverages) {
  const float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (int row : {0, 1}) {
    CLI_UpdateLongTermAverage(row, ones, 8, CLI_LTA_REAL_VALUES, nullptr);
    // Without something to clear, the zero after the click would prove nothing.
    ASSERT_GT(CLI_LtaRows[row].count, 0.0) << row;
  }
  Find<QPushButton>("Btn_ClearLongTermAvrg")->click();
  for (int row : {0, 1}) EXPECT_EQ(CLI_LtaRows[row].count, 0.0) << row;
  CLI_ReleaseLongTermAverages();

  // The waterfall size is shared by the whole program, so it is kept here and put back at the end.
  const int width = SpecDispState.iWaterfallWidth, height = SpecDispState.iWaterfallHeight;
  SpecDispState.iWaterfallWidth = 400;  // a waterfall of 50 lines
  SpecDispState.iWaterfallHeight = 50;
  T_SPECTRUM* one = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 8);
  T_SPECTRUM* three = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 8);
  T_SPECTRUM* average = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 8);
  for (int i = 0; i < 8; ++i) {
    SpectrumFloats(one)[i] = 1;
    SpectrumFloats(three)[i] = 3;
  }
  for (int row : {0, 1}) {
    ASSERT_EQ(AccumulateSpectrumAverage(row, 0, one, average), 1) << row;
    ASSERT_EQ(AccumulateSpectrumAverage(row, 0, three, average), 1) << row;
    ASSERT_FLOAT_EQ(SpectrumFloats(average)[0], 2.0f) << "the line averages both";
  }
  Find<QPushButton>("Btn_ResetTrigAverages")->click();
  for (int row : {0, 1}) {
    ASSERT_EQ(AccumulateSpectrumAverage(row, 0, three, average), 1) << row;
    // Had the click left the old lines in place, the earlier 1 would pull this average below 3.
    EXPECT_FLOAT_EQ(SpectrumFloats(average)[0], 3.0f) << row;
  }
  for (T_SPECTRUM* s : {one, three, average}) DeleteSpectrum(&s);
  SpecDispState.iWaterfallWidth = width;
  SpecDispState.iWaterfallHeight = height;
}

}  // namespace
