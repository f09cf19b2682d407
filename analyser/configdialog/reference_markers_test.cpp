// The Freq-Resp and Markers pages' handlers: a reference saved and loaded back is the same curve
// and loading it shows it; a marker row shows the marker in the sample panel, whose colour
// dialog gives the marker its colour at once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <sys/stat.h>
#include <unistd.h>

#include <QMessageBox>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "analyser/common/widgets/color_button.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/scripting/plotmorph_launch.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// Stands in for the display's reference. It is at file scope so that the plain function below can
// hand out its address to the handlers.
T_SPECTRUM* reference = nullptr;
T_SPECTRUM** Reference() { return &reference; }

// Connects the dialog's handlers to the test's own reference and frees whatever reference a test
// leaves behind. DeleteSpectrum gets the address of the pointer, and the tests count on finding
// null there afterwards.
struct ReferenceMarkersTest : ::testing::Test, ConfigDialogFixture {
  ReferenceMarkersTest() { ConfigDlg_Peers.ReferenceSpectrum = Reference; }
  ~ReferenceMarkersTest() { DeleteSpectrum(&reference); }
  // Has to be called before the click that opens the picker, because that click returns only after
  // the dialog has closed.
  void PickFile(const char* picker, const std::string& file) {
    WhenShown(picker, [file](QWidget* widget) {
      auto* dialog = static_cast<QFileDialog*>(widget);
      dialog->selectFile(QString::fromStdString(file));
      // QFileDialog declares accept as protected, so the call goes through the public one of
      // QDialog; it is virtual and still runs the file dialog's version.
      static_cast<QDialog*>(dialog)->accept();
    });
  }
};

TEST_F(ReferenceMarkersTest, ASavedReferenceLoadsBackEqualAndIsShown) {
  reference = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 64);
  ASSERT_NE(reference, nullptr);
  float* bins = SpectrumFloats(reference);
  // A ramp from -100 to -68.5 in steps of a half, so that bins that are shifted or swapped show up
  // in the comparison.
  for (int i = 0; i < 64; ++i) bins[i] = -100.0f + 0.5f * i;
  const std::string file = settings.File("curve.ref");
  PickFile("SaveDialog1", file);
  Find<QPushButton>("Btn_SaveSpectrumRef")->click();
  // Nothing was applied up to here: the save button itself stores the name.
  EXPECT_STREQ(UConfig.SpectrumRefFileName, file.c_str());
  EXPECT_EQ(Find<QLabel>("Lab_SpecRefFilename")->toolTip().toStdString(), file)
      << "the label names the whole file (shortened to its room)";

  // The first curve is kept aside, since bins points into it and is compared below. With no
  // reference left, the load has to create one.
  T_SPECTRUM* saved = reference;
  reference = nullptr;
  // Both the setting and the box are cleared, so that the checks at the end can only pass if the
  // load has set them.
  UConfig.SpectrumRefVisible = 0;
  Find<QAbstractButton>("Chk_RefVisible")->setChecked(false);
  PickFile("OpenDialog1", file);
  Find<QPushButton>("Btn_LoadSpectrumRef")->click();
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(reference->iNrOfBins, 64);
  for (int i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(SpectrumFloats(reference)[i], bins[i]) << i;
  EXPECT_EQ(UConfig.SpectrumRefVisible, 1);
  EXPECT_TRUE(Find<QAbstractButton>("Chk_RefVisible")->isChecked());
  // The fixture frees the loaded reference but does not know of this one.
  DeleteSpectrum(&saved);
}

// The display's current, long-term average and peak-holding spectra, each of its own size.
T_SPECTRUM* sources[3] = {};
// Any other number gets null, as from a display that lacks the spectrum.
const T_SPECTRUM* Source(int which) { return which >= 0 && which < 3 ? sources[which] : nullptr; }

TEST_F(ReferenceMarkersTest, EachCopyButtonTakesItsSpectrumOfTheDisplay) {
  const char* buttons[] = {"Btn_DefineRef", "Btn_DefineRefFromLTA",
                           "Btn_DefineRefFromPeakSpectrum"};
  for (int which = 0; which < 3; ++which) {
    // The sizes are 16, 32 and 64 bins and the values start at 0, 10 and 20, so a button that
    // takes the wrong spectrum fails on both.
    sources[which] = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 16 << which);
    float* bins = SpectrumFloats(sources[which]);
    for (int i = 0; i < sources[which]->iNrOfBins; ++i) bins[i] = 10.0f * which + i;
  }
  ConfigDlg_Peers.SourceSpectrum = Source;
  reference = NewDefaultSpectrum();
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(buttons[which]);
    Find<QPushButton>(buttons[which])->click();
    ASSERT_EQ(reference->iNrOfBins, sources[which]->iNrOfBins);
    for (int i = 0; i < reference->iNrOfBins; ++i) {
      ASSERT_FLOAT_EQ(SpectrumFloats(reference)[i], 10.0f * which + i) << i;
    }
  }
  // A display without that spectrum: the reference stays as it was.
  DeleteSpectrum(&sources[0]);
  // Source now returns null for number 0.
  Find<QPushButton>("Btn_DefineRef")->click();
  // 64 is the size of the peak spectrum, the last one copied in the loop above.
  EXPECT_EQ(reference->iNrOfBins, 64);
  // The first pointer was already deleted above, so this relies on DeleteSpectrum accepting a null
  // pointer.
  for (T_SPECTRUM*& source : sources) DeleteSpectrum(&source);
}

TEST_F(ReferenceMarkersTest, AMarkerRowShowsTheMarkerAndItsColourIsPickedAtOnce) {
  std::strcpy(UConfig.FreqMarkers[0].Name, "beacon");
  // Colours are stored with red in the lowest byte: 0x0000FF is red, and the green picked below
  // becomes 0x00FF00.
  UConfig.FreqMarkers[0].Color = 0x0000FF;
  FreqMarkerState[0].CurrentPosition = 1234.5;
  dialog->UpdateControls(0, 0);
  // Before any row was chosen the sample panel works on marker 0.
  WhenShown("QColorDialog", [](QWidget* widget) {
    auto* chooser = static_cast<QColorDialog*>(widget);
    chooser->setCurrentColor(QColor(0, 255, 0));
    static_cast<QDialog*>(chooser)->accept();
  });
  Find<TColorButton>("Pnl_MarkerSample")->click();
  // There is no Apply before these checks: the colour has to be in the settings and in the table
  // as soon as the dialog closes.
  EXPECT_EQ(UConfig.FreqMarkers[0].Color, 0x00FF00);
  EXPECT_EQ(FreqMarkerState[0].Changed, 1);
  EXPECT_EQ(Find<QTableWidget>("Sg_Markers")->item(1, 3)->text(), ",0x00FF00");

  // Marker 0 is in table row 1, and the panel calls it "Marker1".
  Find<QTableWidget>("Sg_Markers")->setCurrentCell(1, 1);
  EXPECT_EQ(Find<TColorButton>("Pnl_MarkerSample")->text(), "Marker1");
  EXPECT_EQ(Find<TColorButton>("Pnl_MarkerSample")->BackColor(), 0x00FF00u);
  EXPECT_EQ(Find<QLabel>("Lab_MarkerInfo")->text(), "beacon: 1234.5 Hz");
}

// The reference's colour panel takes the picked colour with a text colour readable on it; the
// colour reaches the settings at Apply.
TEST_F(ReferenceMarkersTest, TheReferenceColourKeepsItsCaptionReadable) {
  auto* panel = Find<TColorButton>("Pnl_SpectrumRef");
  const struct {
    QColor picked;
    // Red is in the lowest byte, so yellow is 0x00FFFF and the dark blue of 128 is 0x800000. The
    // light colour expects black text and the dark one white.
    uint32_t back, fore;
  } cases[] = {{QColor(255, 255, 0), 0x00FFFF, 0x000000}, {QColor(0, 0, 128), 0x800000, 0xFFFFFF}};
  for (const auto& c : cases) {
    QString caption;
    // The references to caption and c hold because the click below returns only after the dialog
    // has been answered, within the same turn of the loop.
    WhenShown("QColorDialog", [&](QWidget* widget) {
      auto* chooser = static_cast<QColorDialog*>(widget);
      caption = chooser->windowTitle();
      chooser->setCurrentColor(c.picked);
      static_cast<QDialog*>(chooser)->accept();
    });
    panel->click();
    EXPECT_EQ(caption, "Spectrum Reference Color");
    EXPECT_EQ(panel->BackColor(), c.back);
    EXPECT_EQ(panel->ForeColor(), c.fore);
  }
  // The last colour picked, the dark blue, is the one that gets stored.
  Apply();
  EXPECT_EQ(UConfig.SpectrumRefColor, 0x800000);
}

// "Edit reference curve" hands the reference to a stand-in "plotmorph" found on PATH, which
// rewrites the file; the edited curve becomes the reference once the user confirms.
TEST_F(ReferenceMarkersTest, AStandInPlotmorphOnThePathEditsTheReference) {
  platform::files::TempFolder programs;
  const std::string editor = programs.file("plotmorph");
  // The script overwrites the file named by its first argument with a spectrum of three bins, -7,
  // -8 and -9, in lines that end in CR LF.
  WriteWholeFile(
      editor,
      "#!/bin/sh\n"
      "printf 'type=float_array\\r\\nnr_of_bins=3\\r\\narray=\\r\\n-7\\r\\n-8\\r\\n-9\\r\\n"
      "end\\r\\n' > \"$1\"\n"
      "touch \"$1.done\"\n");
  // Without the execute permission the script could not be started as a program.
  chmod(editor.c_str(), 0755);
  // Copied into a string, because the text getenv points to may not survive the setenv below.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The search path is replaced and not extended, so an installed program of the same name cannot
  // be started instead.
  setenv("PATH", programs.path().c_str(), 1);
  const int startTime = Plotmorph_StartTime_ms;
  Plotmorph_StartTime_ms = 0;
  // Eight bins before the edit, so that three afterwards show that the reference was replaced.
  reference = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 8);
  const std::string done = std::string(DataFilesFolder) + "/edit_spectrum.ref.done";
  WhenShown("PlotmorphDone", [done](QWidget* widget) {
    // Waits for the marker file for at most 500 times 10 ms, about 5 seconds, and then confirms in
    // any case, so the test cannot hang here.
    for (int i = 0; i < 500 && access(done.c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto* box = static_cast<QMessageBox*>(widget);
    box->button(QMessageBox::Ok)->click();
  });
  Find<QPushButton>("Btn_EditRefCurve")->click();
  // The path and the start time are put back before the assertions, since a failing ASSERT leaves
  // the test at once and would pass the changed values on to later tests.
  setenv("PATH", path.c_str(), 1);
  Plotmorph_StartTime_ms = startTime;
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(reference->iNrOfBins, 3);
  EXPECT_FLOAT_EQ(SpectrumFloats(reference)[0], -7.0f);
  EXPECT_FLOAT_EQ(SpectrumFloats(reference)[2], -9.0f);
}

}  // namespace
